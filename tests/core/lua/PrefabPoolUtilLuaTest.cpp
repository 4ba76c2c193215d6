// The prefab pool as the scripts use it: constructor, LoadGameObject, RecoverObj and Clear.
#include <gtest/gtest.h>

#include "assets/AssetContainer.h"
#include "assets/AssetReference.h"
#include "assets/GameLoader.h"
#include "core/base/GameVars.h"
#include "core/lua/CoreLuaBindings.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/Lua.h"
#include "engine/scene/Template.h"
#include "tests/core/CoreTestFixture.h"

namespace {

class PrefabPoolUtilLuaTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    loader = LoadUtil::LoaderTools::CreateLoader<LoadUtil::GameLoader>();
    GameVars::loader = loader;
    auto box = std::make_shared<AssetContainer>();
    box->CreateAllAssets({std::make_shared<engine::Template>("Hero", nlohmann::json{{"name", "Hero"}})},
                         "ui/box.bundle.tavno3d");
    loader->GetDataCache()[LoadUtil::LoaderTools::ConvertUrl("UI/Box.bundle.tavno3d")] =
        LoadUtil::AssetReference::Create(box);
    engine::lua::RegisterEngineBindings(state);
    RegisterCoreLuaBindings(state);
  }
  void TearDown() override {
    state.Dispose();
    CoreTest::TearDown();
  }
  template <class T>
  T Eval(const std::string& expr) {
    state.DoString("__v = " + expr);
    lua_getglobal(state.L(), "__v");
    T v = engine::lua::Stack<T>::Get(state.L(), -1);
    lua_pop(state.L(), 1);
    return v;
  }
  engine::lua::State state;
  LoadUtil::GameLoader* loader = nullptr;
};

TEST_F(PrefabPoolUtilLuaTest, ScriptsPoolTheirObjects) {
  state.DoString(R"(
POOL = PrefabPoolUtil('HeroPool')
A = POOL:LoadGameObject('UI/Box.bundle.tavno3d', 'Hero')
assert(A.name == 'Hero(Clone)' and A.activeSelf)
ID = A:GetInstanceID()
CHILD = A.transform
POOL:RecoverObj(A)
assert(not CHILD.gameObject.activeSelf, "parked")
B = POOL:LoadGameObject('UI/Box.bundle.tavno3d', 'Hero')
SAME = (B:GetInstanceID() == ID) and B.activeSelf
OK, ERR = pcall(POOL.LoadGameObject, POOL, 'UI/Nope.tavno3d')
POOL:RecoverObj(B)
POOL:Clear()
)");
  EXPECT_TRUE(Eval<bool>("SAME")) << "the parked object is handed out again";
  EXPECT_FALSE(Eval<bool>("OK"));
  EXPECT_EQ(CountLogs(engine::LogType::Warning), 0);
  engine::Application::RunFrame();  // the parked object goes at the end of the frame
  EXPECT_TRUE(Eval<bool>("not pcall(function() return B.name end)"));
}

// The scripts' value of a pooled object is their hand-out's: once the object went back, the value
// is dead (a script error on use), and a late return by its holder, with the value alone or with
// the hand-out's token, is ignored with a warning while the object stays with its next holder.
TEST_F(PrefabPoolUtilLuaTest, ALateReturnNeverTakesTheObjectFromItsNextHolder) {
  state.DoString(R"(
POOL = PrefabPoolUtil('HeroPool')
A = POOL:LoadGameObject('UI/Box.bundle.tavno3d', 'Hero')
ID = A:GetInstanceID()
TA = POOL:TokenOf(A)
POOL:RecoverObj(A)
A_DEAD = not pcall(function() return A.activeSelf end)
B = POOL:LoadGameObject('UI/Box.bundle.tavno3d', 'Hero')
TB = POOL:TokenOf(B)
SAME = B:GetInstanceID() == ID
POOL:RecoverObj(A)             -- the first holder, late, with its value
POOL:RecoverObj(A, TA)         -- and with its token
STILL_OUT = B.activeSelf
C = POOL:LoadGameObject('UI/Box.bundle.tavno3d', 'Hero')
C_NEW = C:GetInstanceID() ~= ID
POOL:RecoverObj(B, 1.5)        -- no hand-out's token
POOL:RecoverObj(B, 0 / 0)
POOL:RecoverObj(B, TA)         -- an earlier hand-out's token
STILL_OUT2 = B.activeSelf
POOL:RecoverObj(B, TB)
B_DEAD = not pcall(function() return B.activeSelf end)
TB_AFTER = POOL:TokenOf(B)
POOL:RecoverObj(B)             -- a second return
D = POOL:LoadGameObject('UI/Box.bundle.tavno3d', 'Hero')
E = POOL:LoadGameObject('UI/Box.bundle.tavno3d', 'Hero')
ONE_HOLDER = D:GetInstanceID() == ID and E:GetInstanceID() ~= ID
)");
  EXPECT_TRUE(Eval<bool>("TA > 0 and TB > TA"));
  EXPECT_TRUE(Eval<bool>("A_DEAD")) << "a value of an ended hand-out";
  EXPECT_TRUE(Eval<bool>("SAME"));
  EXPECT_TRUE(Eval<bool>("STILL_OUT")) << "A's late return left B's object out";
  EXPECT_TRUE(Eval<bool>("C_NEW")) << "C did not get B's object";
  EXPECT_TRUE(Eval<bool>("STILL_OUT2"));
  EXPECT_TRUE(Eval<bool>("B_DEAD"));
  EXPECT_TRUE(Eval<bool>("TB_AFTER == 0"));
  EXPECT_EQ(CountLogs(engine::LogType::Warning, "no longer holds the object"), 3);
  EXPECT_EQ(CountLogs(engine::LogType::Warning, "stale token"), 3);
  EXPECT_TRUE(Eval<bool>("ONE_HOLDER"));
}

// A value of the object made while it was parked is no hand-out's: it dies when the object goes
// out again.
TEST_F(PrefabPoolUtilLuaTest, AValueFoundWhileParkedIsNotTheNextHoldersValue) {
  state.DoString(R"(
POOL = PrefabPoolUtil('HeroPool')
A = POOL:LoadGameObject('UI/Box.bundle.tavno3d', 'Hero')
CHILD = A.transform
POOL:RecoverObj(A)
FOUND = CHILD.gameObject       -- found through a kept part, while parked
B = POOL:LoadGameObject('UI/Box.bundle.tavno3d', 'Hero')
POOL:RecoverObj(FOUND)
STILL_OUT = B.activeSelf
)");
  EXPECT_TRUE(Eval<bool>("STILL_OUT"));
  EXPECT_EQ(CountLogs(engine::LogType::Warning, "no longer holds the object"), 1);
}

}  // namespace
