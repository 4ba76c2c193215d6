-- The smallest game: open one window, print, play a sound, close the loading screen, quit.
Hello = { __cname = "Hello", moduleType = 1 } -- 1: a window on the pop-up stack
Hello.__index = Hello

function Hello:TriggerModuleAwake() print("[smallest] window " .. self.moduleIns.winId .. " awake") end
function Hello:Show(data) print("[smallest] window shown: " .. tostring(data)) end
function Hello:Close() print("[smallest] window closed") end

-- Which kind of module a row's luaName is: 1 pop-up window, 2 in place, 3 top window, 0 none.
function LuaPort_CheckModuleType(luaName)
  local class = _G[luaName]
  return type(class) == "table" and class.moduleType or 0
end

-- The script object of a module or a script-backed component: attached, then returned.
function AddLuaComponent(gameObject, luaName)
  local obj = setmetatable({ gameObject = gameObject }, _G[luaName])
  LuaBehaviourProxy.AddLuaBehavior(gameObject, obj)
  return obj
end

local function Quit()
  PluginsBridge.BridgeControl.Instance:Quit(false) -- false: not through the platform's SDK
end

local function OnNotification(name, body, kind)
  if name == "START_UP" then
    AppFacade.instance:SendNotification("HANDLE_MODULE", ModuleParams("Hello", ModuleParams.act_Open, "hello", false))
  elseif name == "WINDOW_OPEN_OR_CLOSE_FINISH" then
    AppFacade.instance:SendNotification("updateFinish") -- closes the loading screen
    SoundManager.ins:PlaySound(UrlManager.GetEffectSoundUrl("Ding"), function()
      print("[smallest] sound played")
      Quit()
    end, function()
      print("[smallest] no sound")
      Quit()
    end)
  end
end

Main = {}
function Main.Start(isDebug) LuaFacade.fnNotification = OnNotification end
