// Message classes are bound for the scripts on their first use by full name, not all at start.
#include <gtest/gtest.h>

#include "engine/lua/Lua.h"
#include "engine/lua/MessageBinding.h"

using namespace engine::lua;

namespace {

class LazyMessageBindingTest : public ::testing::Test {
 protected:
  void SetUp() override { MessageBinding::BindGenerated(state); }

  // The result passes through the global __r. Any value but nil and false counts as true.
  bool Eval(const std::string& expr) {
    state.DoString("__r = " + expr);
    lua_getglobal(state.L(), "__r");
    bool r = lua_toboolean(state.L(), -1);
    lua_pop(state.L(), 1);
    return r;
  }

  State state;
};

TEST_F(LazyMessageBindingTest, NoClassIsBoundUntilUsedThenExactlyThatOne) {
  EXPECT_TRUE(Eval("type(login) == 'table'"));
  EXPECT_TRUE(Eval("rawget(login, 'LoginSubmitRet') == nil"));
  EXPECT_TRUE(Eval("rawget(login, 'LoginSubmit') == nil"));
  EXPECT_TRUE(Eval("rawget(treasureHunt, 'Info') == nil"));

  // This first use binds one class; its neighbours in login must stay absent.
  state.DoString("m = login.LoginSubmitRet(); m.returnCode = 3");
  EXPECT_TRUE(Eval("m.returnCode == 3"));
  EXPECT_TRUE(Eval("rawget(login, 'LoginSubmitRet') ~= nil"));
  EXPECT_TRUE(Eval("rawget(login, 'LoginSubmit') == nil"));
  EXPECT_TRUE(Eval("rawget(login, 'SelectServer') == nil"));
  EXPECT_TRUE(Eval("rawget(treasureHunt, 'Info') == nil"));
  // The same class table on every use.
  EXPECT_TRUE(Eval("login.LoginSubmitRet == rawget(login, 'LoginSubmitRet')"));
}

TEST_F(LazyMessageBindingTest, NestedClassesAndUnknownNames) {
  // Reaching treasureHunt.Info binds Info itself, but not the class nested in it.
  EXPECT_TRUE(Eval("rawget(treasureHunt.Info, 'MapPosInfo') == nil"));
  state.DoString("p = treasureHunt.Info.MapPosInfo.New()");
  EXPECT_TRUE(Eval("tostring(p):find('treasureHunt.Info.MapPosInfo', 1, true) == 1"));
  EXPECT_TRUE(Eval("rawget(treasureHunt.Info, 'MapPosInfo') ~= nil"));
  EXPECT_TRUE(Eval("login.NoSuchMessage == nil"));
  EXPECT_TRUE(Eval("login[1] == nil"));
  // The failed lookup above must not leave an entry behind.
  EXPECT_TRUE(Eval("rawget(login, 'NoSuchMessage') == nil"));
}

TEST_F(LazyMessageBindingTest, BindingTwiceKeepsBoundClasses) {
  state.DoString("c = login.LoginSubmit");
  // A second bind must neither replace the class table held in c nor stop unused classes from
  // binding later.
  MessageBinding::BindGenerated(state);
  EXPECT_TRUE(Eval("login.LoginSubmit == c"));
  EXPECT_TRUE(Eval("login.SelectServer ~= nil"));
}

}  // namespace
