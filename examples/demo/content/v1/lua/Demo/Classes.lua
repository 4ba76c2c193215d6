-- A small class helper and the functions the module framework calls by name.
Classes = {}

function class(name, base, moduleType)
  local c = { __cname = name, moduleType = moduleType or (base and base.moduleType) }
  c.__index = c
  if base then setmetatable(c, { __index = base }) end
  Classes[name] = c
  return c
end

-- Module type codes: 1 a window on the pop-up stack, 2 a module shown in place, 3 a top window.
LuaModule = class("LuaModule", nil, 2)
function LuaModule:Show(data) end
function LuaModule:Close() end
function LuaModule:TriggerDispose() end
function LuaModule:TriggerModuleAwake() end
function LuaModule:EnterScene(id, t) end
function LuaModule:OutScene(id, t) end
LuaWindowModule = class("LuaWindowModule", LuaModule, 1)

function AddLuaComponent(go, name)
  local cls = Classes[name]
  if cls == nil then error("no Lua class " .. tostring(name)) end
  local o = setmetatable({ gameObject = go }, cls)
  LuaBehaviourProxy.AddLuaBehavior(go, o)
  return o
end

function LuaPort_CheckModuleType(name)
  local c = Classes[name]
  return c and c.moduleType or 0
end
