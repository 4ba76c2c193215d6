// GameVars and the facade as the scripts reach them, through every subsystem's bindings.
#include <gtest/gtest.h>

#include "assets/GameLoader.h"
#include "core/base/AppFacade.h"
#include "core/base/GameVars.h"
#include "core/base/TickUtils.h"
#include "core/startup/LuaBindings.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/Lua.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/core/CoreTestFixture.h"

namespace {

// Each test gets its own Lua state with the engine bindings and the game's bindings registered.
// gtest builds a new fixture per test, so globals such as COMMON or RAN don't leak into the next
// one.
class GameVarsLuaTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    engine::lua::RegisterEngineBindings(state);
    LuaBindings::Bind(state);
  }
  void TearDown() override {
    state.Dispose();
    CoreTest::TearDown();
  }
  template <class T>
  T Eval(const std::string& expr) {
    // expr is pasted in as the right side of an assignment, so it must be an expression and not a
    // statement. Eval<int>("GameVars.defaultFrameRate") runs "__v = GameVars.defaultFrameRate".
    state.DoString("__v = " + expr);
    lua_getglobal(state.L(), "__v");
    // Converted before the pop, while the value still sits on the stack; the pop then restores the
    // stack height.
    T v = engine::lua::Stack<T>::Get(state.L(), -1);
    lua_pop(state.L(), 1);
    return v;
  }
  engine::lua::State state;
};

TEST_F(GameVarsLuaTest, EveryFieldIsReadAndWritten) {
  struct Case {
    const char* field;
    const char* value;  // a Lua expression
  };
  // String values carry their own Lua quotes, because the same text goes into both the assignment
  // and the comparison.
  const Case cases[] = {
      {"isInit", "true"},           {"isDebug", "false"},          {"isSplitAsset", "false"},
      {"isHotUpdate", "true"},      {"isUseSdkLogin", "true"},     {"isPreUpdate", "true"},
      {"isIntranetRes", "true"},    {"isMinPackage", "true"},      {"isAssetBundleEncrypt", "true"},
      {"isLoadRawRes", "true"},     {"isShieldStory", "true"},     {"isOpenLog", "true"},
      {"rawAssetsPath", "'raw/'"},  {"streamingAssetUrl", "'s/'"}, {"localCacheAssetPath", "'c/'"},
      {"fileStr", "'file://'"},     {"streamAssetType", "'X'"},    {"screenW", "640"},
      {"screenH", "960"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    state.DoString(std::string("GameVars.") + c.field + " = " + c.value);
    EXPECT_TRUE(Eval<bool>(std::string("GameVars.") + c.field + " == " + c.value));
  }
  // The loop would also pass if the writes stayed on the Lua side; these checks show that they
  // reached the C++ statics. isDebug starts as true, so its false comes from the script.
  EXPECT_TRUE(GameVars::isInit);
  EXPECT_FALSE(GameVars::isDebug);
  EXPECT_EQ(GameVars::localCacheAssetPath, "c/");
  EXPECT_EQ(GameVars::screenH, 960.0f);
  EXPECT_EQ(Eval<std::string>("GameVars.commonKey"), "GameVars_common");
  EXPECT_EQ(Eval<int>("GameVars.defaultFrameRate"), 30);
  EXPECT_EQ(Eval<int>("GameVars.csharpVersion"), 1);
  // A function in C++, but scripts read it like a field, without a call.
  EXPECT_FALSE(Eval<bool>("GameVars.isSyncLuaShare"));
}

TEST_F(GameVarsLuaTest, ObjectFieldsInitAndTheCommonObject) {
  EXPECT_TRUE(Eval<bool>("GameVars.loader == nil and GameVars.tickUtils == nil"));
  state.DoString("COMMON = GameVars.getCommonObj()");
  EXPECT_EQ(Eval<std::string>("COMMON.name"), "GameVars_common");
  // Holds only if two separate pushes of one native object compare equal in Lua.
  EXPECT_TRUE(Eval<bool>("GameVars.commonObj == COMMON"));

  // init from the scripts runs the one-time set-up: the shared instances appear.
  state.DoString("GameVars.init()");
  EXPECT_TRUE(GameVars::isInit);
  ASSERT_TRUE(GameVars::loader);
  EXPECT_TRUE(Eval<bool>("GameVars.loader ~= nil and GameVars.loader.maxConnect == 4"));
  EXPECT_TRUE(Eval<bool>("GameVars.tickUtils ~= nil"));

  // Object fields are written too.
  engine::GameObject* top = engine::GameObject::Create("Top");
  // Push leaves the transform on the stack and lua_setglobal takes it off again.
  engine::lua::Push(state.L(), top->transform());
  lua_setglobal(state.L(), "TOP");
  // Two Lua statements in one chunk; assigning nil must empty the native reference.
  state.DoString("GameVars.topLayer = TOP GameVars.loader = nil");
  EXPECT_EQ(GameVars::topLayer.get(), top->transform());
  EXPECT_FALSE(GameVars::loader);
}

TEST_F(GameVarsLuaTest, TheFacadeConstructorGivesTheOneFacade) {
  EXPECT_TRUE(Eval<bool>("AppFacade() == AppFacade.instance"));
  EXPECT_TRUE(Eval<bool>("AppFacade.New() == AppFacade.instance"));
  // The command is a plain Lua table. Its Execute leaves the note's name in a global, the only
  // trace the test can read back.
  state.DoString(R"(
Cmd = { Execute = function(self, n) RAN = n.name end }
AppFacade():RegisterMultiCommand(Cmd, { 'A_NOTE' })
)");
  // Sent from C++, so the call has to cross from the native facade into the script's command.
  AppFacade::instance()->SendNotification("A_NOTE");
  EXPECT_EQ(Eval<std::string>("RAN"), "A_NOTE");
}

}  // namespace
