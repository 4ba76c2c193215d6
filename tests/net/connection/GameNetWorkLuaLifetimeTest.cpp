// The connection's bindings when the native side goes first: callbacks handed to the scripts
// outlive their connection, and script tables whose lookups raise.
#include <gtest/gtest.h>

#include "engine/lua/Lua.h"
#include "engine/lua/MessageBinding.h"
#include "engine/runtime/Application.h"
#include "engine/scene/GameObject.h"
#include "net/GameNetWork.h"
#include "net/GameNetWorkLua.h"
#include "net/ProtoMsgManager.h"

namespace {

class GameNetWorkLuaLifetimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::UseVirtualClock();
    engine::lua::MessageBinding::BindGenerated(lua);
    BindGameNetWork(lua);
    BindProtoMsgManager(lua);
    // GetInstance hands back the existing connection for a known key, so each test takes a new key
    // to start with a fresh one.
    static int run = 0;
    key = "LUA_LIFETIME_" + std::to_string(++run);
    lua.DoString("KEY = '" + key + "'");
  }
  // Gives the script error's text, or an empty string if the chunk ran through, so a call that
  // wrongly succeeds fails the caller's search for the message.
  std::string ErrorOf(const std::string& chunk) {
    try {
      lua.DoString(chunk);
    } catch (const engine::lua::LuaException& e) {
      return e.message();
    }
    return "";
  }

  engine::lua::State lua;
  std::string key;
};

TEST_F(GameNetWorkLuaLifetimeTest, ACallbackReadFromAConnectionFailsOnceTheConnectionIsGone) {
  // The four callbacks are read back from the connection and kept in a global table, so the
  // scripts still hold them after it is destroyed. Calling the first one now proves that it works
  // while the connection lives.
  lua.DoString(R"(
    local net = GameNetWork.GetInstance(KEY)
    Fired = 0
    net.onConnect = function() Fired = Fired + 1 end
    Callbacks = { net.onConnect, net.onClose, net.onIOError, net.onConnectFailed }
    Callbacks[1]()
    assert(Fired == 1)
  )");
  GameNetWork* net = GameNetWork::GetInstance(key);
  engine::DestroyImmediate(net->gameObject());
  engine::Application::RunFrame();  // the destroyed objects are freed
  for (int i = 1; i <= 4; ++i) {
    std::string error = ErrorOf("Callbacks[" + std::to_string(i) + "]()");
    EXPECT_NE(error.find("the NetWork object has been destroyed"), std::string::npos) << i << ": " << error;
  }
}

TEST_F(GameNetWorkLuaLifetimeTest, AMessageClassTableWhoseLookupRaisesIsAScriptError) {
  // Watch has weak keys, so it notes the table without keeping it alive. The class table raises on
  // a missing member, so the lookup of New fails inside the native call, and pcall must receive
  // that as an ordinary error.
  lua.DoString(R"(
    Watch = setmetatable({}, { __mode = "k" })
    local strict = setmetatable({}, { __index = function(_, k) error("no member " .. k) end })
    Watch[strict] = true
    local ok, err = pcall(ProtoMsgManager.RegisterMsgType, 9001, strict)
    assert(not ok)
    Error = err
    strict = nil
  )");
  EXPECT_NE(lua.GetTable("_G").Get<std::string>("Error").find("no member New"), std::string::npos);
  // Nothing of the failed call holds the table any more.
  lua_gc(lua.L(), LUA_GCCOLLECT, 0);
  lua.DoString("Count = 0 for _ in pairs(Watch) do Count = Count + 1 end");
  // A reference left behind by the failed call would keep the entry alive and make this 1.
  EXPECT_EQ(lua.GetTable("_G").Get<int>("Count"), 0);
}

}  // namespace
