// The player data group from a real script: the logged-in state follows the scripts'
// notifications while the group is registered, and nothing once it is disposed.
#include "core/base/AppFacade.h"
#include "core/base/CoreBaseBindings.h"
#include "core/base/GameDataManager.h"
#include "core/module/GameDataManagerCommand.h"
#include "core/module/GameDataManagerGroup.h"
#include "core/module/GameDataManagerProxy.h"
#include "engine/lua/Lua.h"
#include "engine/mvc/Notification.h"
#include "net/GameNetWork.h"
#include "tests/core/CoreTestFixture.h"

namespace {

// Notifications sent through the facade reach the group's handlers, which change the login flag in
// the GameDataManager singleton. The tests read that flag natively and from scripts. Because the
// singleton outlives a test, it is cleared both before and after each one. The last test runs the
// command directly, without a group or the facade.
class GameDataManagerGroupTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    RegisterCoreBaseBindings(lua);
    BindGameDataManagerGroup(lua);
    GameDataManager::Inst()->Clear();
  }
  void TearDown() override {
    GameDataManager::Inst()->Clear();
    CoreTest::TearDown();
  }
  // lua_toboolean turns nil into false as well, so a missing field looks like a false one unless
  // the expression itself compares with false.
  bool Eval(const std::string& expr) {
    lua.DoString("__r = " + expr);
    lua_getglobal(lua.L(), "__r");
    bool r = lua_toboolean(lua.L(), -1);
    lua_pop(lua.L(), 1);
    return r;
  }
  // As a member it is destroyed after TearDown has run, so the state is still open while the base
  // fixture cleans up.
  engine::lua::State lua;
};

TEST_F(GameDataManagerGroupTest, ScriptsLogInAndOutThroughTheGroup) {
  lua.DoString("g = GameDataManagerGroup.New(); g:Init(); d = GameDataManager.Inst.playerBaseData");
  EXPECT_TRUE(AppFacade::instance()->RetrieveProxy(GameDataManagerProxy::ProxyName) != nullptr);
  // The comparison with false is made in Lua so that a nil field fails here.
  EXPECT_TRUE(Eval("d.isLoginIn == false"));

  struct Step {
    const char* name;
    bool loggedIn;
  };
  // The steps build on each other: a repeated login and the test notice must leave the flag true,
  // and only the clearing notice resets it.
  for (Step step : {Step{"LOGIN_GAME_UPDATE_ROLE_ALL_VALUES", true}, Step{"LOGIN_GAME_UPDATE_ROLE_ALL_VALUES", true},
                    Step{"TEST_NOTICE_CONST1", true}, Step{"PLAYER_CLEAR_ALL_GAME_DATA", false}}) {
    std::string body = std::string(step.name) == "TEST_NOTICE_CONST1" ? ", {}" : "";
    lua.DoString(std::string("AppFacade.instance:SendNotification('") + step.name + "'" + body + ")");
    EXPECT_EQ(GameDataManager::Inst()->playerBaseData.isLoginIn, step.loggedIn) << step.name;
    // d was fetched before the first login, so it must show the live data and not a snapshot.
    EXPECT_EQ(Eval("d.isLoginIn"), step.loggedIn) << step.name;
  }

  lua.DoString("g:Dispose()");
  EXPECT_TRUE(AppFacade::instance()->RetrieveProxy(GameDataManagerProxy::ProxyName) == nullptr);
  // The last step left the flag false, so a handler still registered would show up by setting it
  // to true.
  lua.DoString("AppFacade.instance:SendNotification('LOGIN_GAME_UPDATE_ROLE_ALL_VALUES')");
  EXPECT_FALSE(GameDataManager::Inst()->playerBaseData.isLoginIn);
}

TEST_F(GameDataManagerGroupTest, ATestBodyThatIsNoTableFailsToTheSender) {
  GameDataManagerGroup group;
  group.Init();
  // The handler's error travels back through the script's send call to the native caller. The next
  // line shows that the group still answers afterwards.
  EXPECT_THROW(lua.DoString("AppFacade.instance:SendNotification('TEST_NOTICE_CONST1', 5)"), engine::lua::LuaException);
  EXPECT_NO_THROW(lua.DoString("AppFacade.instance:SendNotification('TEST_NOTICE_CONST1', {})"));
  group.Dispose();
}

TEST_F(GameDataManagerGroupTest, CommandIgnoresNamesWithoutHandler) {
  GameDataManagerCommand command;
  EXPECT_EQ(command.m_dicRegHandle.size(), 3u);
  // A name without a handler must pass silently; the known name after it shows that the command
  // still works.
  command.Execute(engine::mvc::Notification("SOMETHING_ELSE"));
  command.Execute(engine::mvc::Notification("LOGIN_GAME_UPDATE_ROLE_ALL_VALUES"));
  EXPECT_TRUE(GameDataManager::Inst()->playerBaseData.isLoginIn);
}

}  // namespace
