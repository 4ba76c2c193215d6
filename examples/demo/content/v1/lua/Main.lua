-- The sample game's entry: the host runs this file, then calls Main.Start.
require("Demo.Version")
require("Demo.Log")
require("Demo.Classes")
require("Demo.DemoWindow")
require("Demo.Login")
require("Demo.Tables")
require("Demo.Battle")
require("Demo.Flow")

Main = {}

function Main.Start(isDebug)
  Log("Main.Start (scripts of version " .. DemoVersion .. ", debug " .. tostring(isDebug) .. ")")
  LuaFacade.fnNotification = Flow.OnNotification
end

GameHeartbeat = {}
function GameHeartbeat.Update(dt, unscaledDt) Flow.Update(dt, unscaledDt) end
function GameHeartbeat.LateUpdate() end
function GameHeartbeat.FixedUpdate(step) end
