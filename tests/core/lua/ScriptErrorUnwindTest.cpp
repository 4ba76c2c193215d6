// Errors the scripts raise through the host's own functions (print, the table packer, lpeg and
// cjson) unwind the native frames they pass (nothing they hold leaks), and a script finalizer
// raising while the host pushes a frame call's arguments is a logged script error, not the end of
// the process.
#include "engine/runtime/FrameHooks.h"
#include "tests/core/lua/LuaHostFixture.h"

namespace {

class ScriptErrorUnwindTest : public LuaHostTest {
 protected:
  void Start(const std::string& main) {
    Script("Main.lua", main);
    HoldArchive(Pack());
    AddHost();
    RunUntilStarted();
    ASSERT_TRUE(luaMain->isStart);
  }
};

TEST_F(ScriptErrorUnwindTest, ARaisingToStringInPrintAndInThePackerIsAScriptErrorThatLeaksNothing) {
  Start("Main = {} function Main.Start() end");
  std::vector<std::string> printed;
  LuaMain::printLine = [&](const std::string& t) { printed.push_back(t); };
  // Under the sanitizer preset a leak of the native text or the packer's buffer fails the run.
  luaMain->luaState->DoString(R"(
    local bad = setmetatable({}, { __tostring = function() error('no text', 0) end })
    Errors = {}
    for i = 1, 200 do
      local ok, err = pcall(print, string.rep('x', 300), bad)
      assert(not ok) Errors.print = err
      ok, err = pcall(bits.packtableNoEncode, { a = string.rep('y', 300), [bad] = 1 })
      assert(not ok) Errors.pack = err
    end
    print('after', 1)
  )");
  EXPECT_EQ(Global<std::string>("Errors.print"), "no text");
  EXPECT_EQ(Global<std::string>("Errors.pack"), "no text");
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back(), "after\t1");
  LuaMain::printLine = nullptr;
  EXPECT_EQ(lua_gettop(luaMain->luaState->L()), 0);
}

TEST_F(ScriptErrorUnwindTest, LpegAndCjsonErrorsReachAScriptPcallAndTheNativeCaller) {
  Start("Main = {} function Main.Start() end");
  luaMain->luaState->DoString(R"(
    local cjson, lpeg = require('cjson'), require('lpeg')
    local ok, err = pcall(cjson.decode, '{"a": ')
    assert(not ok and err:find('Expected'), tostring(err))
    ok, err = pcall(lpeg.P, {})  -- a grammar without an initial rule
    assert(not ok, 'lpeg raised')
    LpegError = err
    assert(lpeg.match(lpeg.C(lpeg.P('a') ^ 1), 'aaab') == 'aaa')
    assert(cjson.decode('[1,2]')[2] == 2)
    local safe = require('cjson.safe')
    assert(safe.decode('{') == nil)
  )");
  EXPECT_FALSE(Global<std::string>("LpegError").empty());
  try {
    luaMain->luaState->DoString("require('cjson').decode('[1,')");
    ADD_FAILURE() << "no error";
  } catch (const engine::lua::LuaException& e) {
    EXPECT_NE(e.message().find("Expected"), std::string::npos) << e.message();
  }
  try {
    luaMain->luaState->DoString("local lpeg = require('lpeg') lpeg.match(lpeg.P(1) / function() error('in a capture', 0) end, 'x')");
    ADD_FAILURE() << "no error";
  } catch (const engine::lua::LuaException& e) {
    EXPECT_EQ(e.message(), "in a capture");
  }
  EXPECT_EQ(lua_gettop(luaMain->luaState->L()), 0);
}

TEST_F(ScriptErrorUnwindTest, AFinalizerRaisingInAFramesCallIsLoggedAndTheHostGoesOn) {
  Start(R"(
Main = {} function Main.Start() end
Updates = 0
GameHeartbeat = {}
function GameHeartbeat.Update(dt, udt) Updates = Updates + 1 end
Got = 0
function Main.Start() LuaFacade.fnNotification = function() Got = Got + 1 end end
collectgarbage('setpause', 100)
collectgarbage('setstepmul', 100000)
function Arm()
  local p = newproxy(true)
  getmetatable(p).__gc = function() error('finalizer in a frame', 0) end
end
)");
  luaMain->luaState->DoString(
      "LuaFacade.fnNotification = function() Got = Got + 1 end collectgarbage('collect') collectgarbage('stop') Arm()");
  logs.clear();
  // Native code of the frame hands the scripts a text with the collector started again: the
  // text's push runs the finalizer, outside any protected call.
  lua_State* L = luaMain->luaState->L();
  int hook = engine::FrameHooks::Add([L] {
    lua_gc(L, LUA_GCRESTART, 0);
    LuaFacade::SendNotification("Note", std::any(std::string("a body of the frame")));
  });
  engine::Application::RunFrame();
  EXPECT_EQ(CountLogs(engine::LogType::Exception, "finalizer in a frame"), 1);
  engine::Application::RunFrame();  // the next notification reaches the script
  engine::FrameHooks::Remove(hook);
  EXPECT_EQ(Global<int>("Got"), 1);
  int before = Global<int>("Updates");
  engine::Application::RunFrames(3);
  EXPECT_EQ(Global<int>("Updates"), before + 3);
  EXPECT_EQ(lua_gettop(luaMain->luaState->L()), 0);
}

}  // namespace
