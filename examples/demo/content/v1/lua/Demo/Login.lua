-- The login with the game server named by the app record's first login server.
Login = {}

local LOGIN_SUBMIT = 1001
local LOGIN_SUBMIT_RET = 1002

function Login.Address()
  local help = GameVars.updateAssetHelp
  local record = help and help.currVersion
  if record == nil then return nil, "no app record" end
  local servers = record.loginServers
  if servers == nil or servers.Count == 0 then return nil, "the app record names no login server" end
  local s = servers[1]
  return "ws://" .. s.loginIp .. ":" .. s.loginPort .. "/", nil
end

function Login.Start(onDone)
  local address, why = Login.Address()
  if address == nil then
    Log("no login: " .. why)
    onDone(false)
    return
  end
  local net = GameNetWork.GetInstance(GameNetWork.NormalKey)
  Login.net = net
  net.funcOnConnect = function()
    Log("connected to the game server")
    local m = login.LoginSubmit()
    m.version = "v" .. DemoVersion
    m.channel = "demo"
    m.userName = "demo-player"
    m.password = "demo-password"
    m.subChannel = ""
    m.isPhoneLogin = false
    net:Cs_Send(LOGIN_SUBMIT, m, true)
    Log("login.LoginSubmit sent")
  end
  local function failed(what)
    return function()
      Log("the game server connection " .. what)
      onDone(false)
    end
  end
  net.funcOnConnectFailed = failed("failed")
  net.funcOnIOError = failed("broke")
  net.funcOnClose = failed("closed")
  net:AddCallBack(LOGIN_SUBMIT_RET, function(e)
    local ret = e.data.data
    Log("login.LoginSubmitRet received: returnCode " .. ret.returnCode .. ", userID " .. ret.userID ..
        ", " .. ret.serverList.Count .. " server(s), first \"" .. (ret.serverList.Count > 0 and ret.serverList[1].serverName or "") .. "\"")
    net.funcOnClose = nil
    net:Dispose()
    onDone(ret.returnCode == 0)
  end, "login.LoginSubmitRet")
  Log("connecting to " .. address)
  net:Connect(address)
end
