-- The road after "START_UP": a window through "HANDLE_MODULE", the login, "updateFinish", one short
-- battle after a login that went well, quit.
Flow = { step = "wait", pending = 0, ok = true }

local function Send(name, body)
  AppFacade.instance:SendNotification(name, body)
end

local function Quit()
  Log(Flow.ok and "all done, quitting" or "quitting after a fault")
  PluginsBridge.BridgeControl.Instance:Quit(false)
end

function Flow.OnNotification(name, body, kind)
  if name == "START_UP" then
    Log("\"START_UP\" received")
    Flow.step = "open"
  elseif name == "WINDOW_OPEN_OR_CLOSE_START" then
    Log("WINDOW_OPEN_OR_CLOSE_START (" .. body:ToString() .. ")")
    Flow.pending = Flow.pending + 1
  elseif name == "WINDOW_OPEN_OR_CLOSE_FINISH" then
    Log("WINDOW_OPEN_OR_CLOSE_FINISH (" .. body:ToString() .. ")")
    Flow.pending = Flow.pending - 1
    if Flow.step == "opening" and Flow.pending == 0 then Flow.step = "login" end
  elseif name == "LOADING_UI_CLOSE_SIGN" then
    Log("the loading screen closed")
    if Flow.step == "closing" then Flow.step = "battle" end
  elseif name == "BATTLE_FIELD_GAME_END" then
    Battle.OnGameEnd(body)
    Flow.step, Flow.wait = "ending", 0
  end
end

function Flow.Update(dt, unscaledDt)
  if Flow.step == "open" then
    Flow.step = "opening"
    Send("HANDLE_MODULE", ModuleParams("DemoWindow", 0, "hello from version " .. DemoVersion, false))
  elseif Flow.step == "login" then
    Flow.step = "logging in"
    Login.Start(function(ok)
      Flow.ok = ok
      Flow.step = "finish"
    end)
  elseif Flow.step == "finish" then
    Flow.step = "closing"
    Log("sending \"updateFinish\"")
    Flow.wait = 0
    Send("updateFinish")
  elseif Flow.step == "closing" then
    -- No loading screen to close: go on after a while.
    Flow.wait = Flow.wait + 1
    if Flow.wait > 90 then
      Log("no loading screen closed")
      Flow.step = "battle"
    end
  elseif Flow.step == "battle" then
    if Flow.ok then
      Flow.step, Flow.wait = "fighting", 0
      Battle.Start()
    else
      Flow.step = "quit"
    end
  elseif Flow.step == "fighting" then
    Battle.Update()
    Flow.wait = Flow.wait + 1
    if Flow.wait > 3600 then
      Log("the battle did not end")
      Flow.ok = false
      Flow.step = "quit"
    end
  elseif Flow.step == "ending" then
    -- The last windows finish opening before the host goes.
    Flow.wait = Flow.wait + 1
    if Flow.wait > 10 then Flow.step = "quit" end
  elseif Flow.step == "quit" then
    Flow.step = "done"
    Quit()
  end
end
