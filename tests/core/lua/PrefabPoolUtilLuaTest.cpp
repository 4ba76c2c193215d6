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
POOL:RecoverObj(A)
assert(not A.activeSelf)
B = POOL:LoadGameObject('UI/Box.bundle.tavno3d', 'Hero')
SAME = (A == B)
OK, ERR = pcall(POOL.LoadGameObject, POOL, 'UI/Nope.tavno3d')
POOL:RecoverObj(B)
POOL:Clear()
)");
  EXPECT_TRUE(Eval<bool>("SAME"));
  EXPECT_FALSE(Eval<bool>("OK"));
  engine::Application::RunFrame();  // the parked object goes at the end of the frame
  EXPECT_TRUE(Eval<bool>("B == nil or not pcall(function() return B.name end)"));
}

// A holder keeps the token of its hand-out: once the object went back and out again to another
// holder, the first holder's return is ignored with a warning and the object stays out.
TEST_F(PrefabPoolUtilLuaTest, AReturnWithAnEarlierHandOutsTokenIsIgnored) {
  state.DoString(R"(
POOL = PrefabPoolUtil('HeroPool')
A = POOL:LoadGameObject('UI/Box.bundle.tavno3d', 'Hero')
TA = POOL:TokenOf(A)
POOL:RecoverObj(A, TA)
B = POOL:LoadGameObject('UI/Box.bundle.tavno3d', 'Hero')
TB = POOL:TokenOf(B)
SAME = (A == B)
POOL:RecoverObj(A, TA)        -- the first holder, late
STILL_OUT = B.activeSelf
POOL:RecoverObj(B, 1.5)       -- no hand-out's token
POOL:RecoverObj(B, 0 / 0)
STILL_OUT2 = B.activeSelf
POOL:RecoverObj(B, TB)
PARKED = not B.activeSelf
TB_AFTER = POOL:TokenOf(B)
POOL:RecoverObj(B, TB)        -- a second return
POOL:RecoverObj(B)
C = POOL:LoadGameObject('UI/Box.bundle.tavno3d', 'Hero')
D = POOL:LoadGameObject('UI/Box.bundle.tavno3d', 'Hero')
ONE_HOLDER = (C == B) and (D ~= B)
)");
  EXPECT_TRUE(Eval<bool>("TA > 0 and TB > TA"));
  EXPECT_TRUE(Eval<bool>("SAME"));
  EXPECT_TRUE(Eval<bool>("STILL_OUT"));
  EXPECT_TRUE(Eval<bool>("STILL_OUT2"));
  EXPECT_TRUE(Eval<bool>("PARKED"));
  EXPECT_TRUE(Eval<bool>("TB_AFTER == 0"));
  EXPECT_EQ(CountLogs(engine::LogType::Warning, "stale token"), 3);
  EXPECT_EQ(CountLogs(engine::LogType::Warning, "returned while parked"), 2);
  EXPECT_TRUE(Eval<bool>("ONE_HOLDER"));
}

}  // namespace
