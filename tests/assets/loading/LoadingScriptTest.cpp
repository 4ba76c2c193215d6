// The loading screen as the scripts drive it: its notifications sent from real Lua through the
// system's bindings, and the close sign the scripts' callback receives.
#include "core/startup/LuaBindings.h"
#include "engine/lua/Lua.h"
#include "tests/assets/loading/LoadingFixture.h"

namespace loadingtest {
namespace {

class LoadingScriptTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    SetUpLoading();
    LuaBindings::Bind(state);
    // Removes the fixture's recorder, so toScripts stays empty here and the notifications are
    // observed through the function the script assigns to LuaFacade.fnNotification.
    LuaFacade::callback = nullptr;
  }
  void TearDown() override {
    // The stored function belongs to the Lua state, so it is released while the state is still
    // open.
    LuaFacade::fnNotification.Dispose();
    state.Dispose();
    LoadingTest::TearDown();
  }
  // Goes through a global and tostring, so nil and numbers also come back as text. The string is
  // copied before the pop, because Lua owns the memory behind the pointer.
  std::string Eval(const std::string& expr) {
    state.DoString("__v = tostring(" + expr + ")");
    lua_getglobal(state.L(), "__v");
    std::string v = lua_tostring(state.L(), -1);
    lua_pop(state.L(), 1);
    return v;
  }
  engine::lua::State state;
};

TEST_F(LoadingScriptTest, ScriptsShowFeedAndCloseTheScreenAndHearTheCloseSign) {
  state.DoString(R"(
    seen = {}
    LuaFacade.fnNotification = function(name, body) seen[#seen + 1] = name .. "=" .. tostring(body) end
    local f = AppFacade.instance
    f:SendNotification("SHOW_LOADING_UI_FOR_LOAD_SCENE")
    f:SendNotification("LOADING_UPDATE_SCENE_PROGRESS", 0.505)
    f:SendNotification("LOADING_UPDATE_SCENE_DOWNLOAD", 1000)
  )");
  ASSERT_NE(screen(), nullptr);
  LoadingObserver::Screen s = LoadingObserver::CurrentScreen();
  EXPECT_TRUE(s.open);
  EXPECT_EQ(s.progressLabel, "50%");
  // 1000 bytes are 1000 / 1024 = 0.98 KB, and the progress of 0.505 makes 505 / 1024 = 0.49 KB of
  // them.
  EXPECT_EQ(s.downloadLabel, "0.49KB/0.98KB");
  EXPECT_TRUE(s.downloadShown);
  EXPECT_FALSE(s.stateShown);

  // A body the screen cannot read is ignored.
  state.DoString(R"(AppFacade.instance:SendNotification("LOADING_UPDATE_SCENE_PROGRESS", "most"))");
  EXPECT_EQ(LoadingObserver::CurrentScreen().progressLabel, "50%");

  state.DoString(R"(AppFacade.instance:SendNotification("updateFinish"))");
  EXPECT_EQ(screen(), nullptr);
  // One entry: neither opening nor feeding the screen told the scripts anything, only closing it
  // did.
  EXPECT_EQ(Eval("#seen"), "1");
  EXPECT_EQ(Eval("seen[1]"), "LOADING_UI_CLOSE_SIGN=true");

  state.DoString(R"(
    AppFacade.instance:SendNotification("SHOW_LOADING_UI_FOR_LOAD_SCENE")
    AppFacade.instance:SendNotification("HIDE_LOADING_UI")
  )");
  EXPECT_EQ(screen(), nullptr);
  // HIDE_LOADING_UI gives one more notification, just as "updateFinish" did.
  EXPECT_EQ(Eval("#seen"), "2");
}

}  // namespace
}  // namespace loadingtest
