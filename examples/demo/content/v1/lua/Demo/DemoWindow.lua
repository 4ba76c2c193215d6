-- The sample game's one window.
DemoWindow = class("DemoWindow", LuaWindowModule)

function DemoWindow:TriggerModuleAwake()
  Log("window " .. self.moduleIns.winId .. " awake")
end

function DemoWindow:Show(data)
  Log("window " .. self.moduleIns.winId .. " shown: " .. tostring(data))
end

function DemoWindow:Close()
  Log("window " .. self.moduleIns.winId .. " closed")
end
