// The connection as the scripts use it, through the bindings, against a loopback server.
#include <gtest/gtest.h>

#include "core/base/LogEnableVars.h"
#include "engine/lua/Lua.h"
#include "engine/lua/MessageBinding.h"
#include "engine/proto/ProtoCodec.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/websocket/WebSocket.h"
#include "login/login.pb.h"
#include "net/GameNetWork.h"
#include "net/GameNetWorkLua.h"
#include "net/ProtoMsgManager.h"
#include "tests/support/WsServer.h"

namespace {

// Joins a Lua state with the bindings to a loopback server, so the scripts drive a real socket.
// KEY and URL are passed to them as globals.
class GameNetWorkLuaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::UseVirtualClock();
    engine::lua::MessageBinding::BindGenerated(lua);
    BindGameNetWork(lua);
    BindProtoMsgManager(lua);
    static int run = 0;
    key = "LUA_TEST_" + std::to_string(++run);
    lua.DoString("KEY = '" + key + "'; URL = '" + server.url() + "'");
  }
  // Disposing closes the socket while the server still exists. TestNoNet is static, so a test that
  // failed with it on would silence the sends of the next one.
  void TearDown() override {
    if (auto* n = GameNetWork::GetInstance(key)) n->Dispose();
    GameNetWork::TestNoNet = false;
  }

  // Runs a frame before each check, because callbacks are delivered by frames. The deadline uses
  // the steady clock, since the engine's own clock is virtual here; after ten seconds the result
  // is false.
  bool Pump(const std::function<bool()>& pred) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      engine::Application::RunFrame();
      if (pred()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      engine::WebSocket::WaitForEvents(std::chrono::milliseconds(20));
    }
  }
  // Evaluates a Lua expression and returns it as text, so numbers and booleans are compared as
  // strings: three entries give "3", a missing value "nil".
  std::string Global(const std::string& name) {
    lua.DoString("__s = tostring(" + name + ")");
    return lua.GetTable("_G").Get<std::string>("__s");
  }

  testsupport::WsServer server;
  engine::lua::State lua;
  std::string key;
};

TEST_F(GameNetWorkLuaTest, ScriptsConnectSendAndReceive) {
  // Covers the three ways a script can listen: raw bytes through funcOnReadData for a registered
  // id, a method with its self and a class named by string, and a plain function with a class
  // table. The server echoes each frame, so what is sent comes back as received. In e.data.data
  // the first data is the holder and the second the decoded message.
  lua.DoString(R"(
    got = {}
    local net = GameNetWork.GetInstance(GameNetWork.NormalKey == "SOCKET_NORMAL" and KEY or "bad")
    net.funcOnConnect = function() table.insert(got, "connect") end
    net.funcOnReadData = function(id, data) table.insert(got, "read " .. id .. " " .. #data) end
    ProtoMsgManager.RegisterLuaMsg(1002)
    local owner = { name = "owner" }
    function owner.onReconnect(self, e)
      table.insert(got, self.name .. " " .. e.eventType .. " " .. e.data.data.userName)
    end
    net:AddCallBack(2075, owner.onReconnect, owner, "login.Reconnect")
    net:AddCallBack(2076, function(e) table.insert(got, "submit " .. e.data.data.userName) end, login.LoginSubmit)
    assert(net:HasCallBack(2075) and net:HasCallBack(2076) and not net:HasCallBack(2077))
    assert(not net.isConnected)
    net:Connect(URL)
    -- Sent before the socket opens: waits in the queue.
    net:Lua_SendByteBuffer(1002, "abc")
    local m = login.Reconnect()
    m.userName = "bob"
    net:Cs_Send(2075, m, true)
    local s = login.LoginSubmit()
    s.userName = "cat"
    net:Cs_Send(2076, s, false)
  )");
  // Four entries are the connect and one for each echoed frame, in the order sent.
  ASSERT_TRUE(Pump([&] { return Global("#got") == "4"; }));
  EXPECT_EQ(Global("got[1]"), "connect");
  // The 3 is the length of "abc", so the ten bytes of the frame's head are not handed to the
  // script.
  EXPECT_EQ(Global("got[2]"), "read 1002 3");
  EXPECT_EQ(Global("got[3]"), "owner 2075 bob");
  EXPECT_EQ(Global("got[4]"), "submit cat");
  EXPECT_EQ(Global("GameNetWork.GetInstance(KEY).address"), server.url());
  EXPECT_EQ(Global("GameNetWork.GetInstance(KEY).isConnected"), "true");
}

TEST_F(GameNetWorkLuaTest, RemoveCallBackFindsTheSameFunctionAndSelf) {
  // A listener is identified by function and self together. Since the second add is not kept, a
  // single removal is enough to leave the id without listeners; the empty table passed in between
  // is a different self, though it looks alike.
  lua.DoString(R"(
    local net = GameNetWork.GetInstance(KEY)
    owner = {}
    function handler(self, e) end
    net:AddCallBack(11, handler, owner, nil)
    net:AddCallBack(11, handler, owner, nil)  -- the same listener: kept once
    net:RemoveCallBack(11, handler, {})       -- another self: not that listener
    assert(net:HasCallBack(11))
    net:RemoveCallBack(11, handler, owner)
    assert(not net:HasCallBack(11))
  )");
}

TEST_F(GameNetWorkLuaTest, FieldsAndSwitches) {
  // The send happens with no socket open, so without the switch the frame would stay in the queue.
  lua.DoString(R"(
    local net = GameNetWork.GetInstance(KEY)
    net.maxSendCount = 3
    net.dicIgnoreLog = { [7] = true }
    GameNetWork.TestNoNet = true
    net:Lua_SendByteBuffer(1, "x")
    GameNetWork.TestNoNet = false
    fired = 0
    net.onConnect = function() fired = fired + 1 end
  )");
  auto* net = GameNetWork::GetInstance(key);
  EXPECT_EQ(net->maxSendCount, 3);
  // The script's table arrives as a native map that is looked up by message id.
  EXPECT_EQ(net->dicIgnoreLog.count(7), 1u);
  EXPECT_TRUE(net->cacheSendQueue.empty());
  EXPECT_EQ(Global("GameNetWork.GetInstance(KEY).key"), key);
  // The script replaced onConnect: its handler runs, funcOnConnect's built-in one no longer does.
  net->Connect(server.url());
  ASSERT_TRUE(Pump([&] { return Global("fired") == "1"; }));
  // A class name that the schema does not know is raised to the script at registration, not later
  // when a frame arrives.
  EXPECT_THROW(lua.DoString("GameNetWork.GetInstance(KEY):AddCallBack(1, function() end, 'no.Such')"),
               engine::lua::LuaException);
}

}  // namespace
