// Scene switching's layer containers.
#include "core/base/GameScene.h"
#include "core/base/LuaMainState.h"
#include "core/scene/CoreSceneBindings.h"
#include "engine/lua/EngineBindings.h"
#include "engine/scene/GameObject.h"
#include "tests/core/CoreTestFixture.h"

namespace {

class GameSceneTest : public CoreTest {
 public:
  void TearDown() override {
    GameScene::instance()->dicLayerContainer.clear();
    CoreTest::TearDown();
  }
};

TEST_F(GameSceneTest, AContainerIsRecordedOncePerLayer) {
  LuaMainState state;
  engine::lua::RegisterEngineBindings(state);
  RegisterCoreSceneBindings(state);
  auto* a = engine::GameObject::Create("A");
  auto* b = engine::GameObject::Create("B");
  GameScene* scene = GameScene::instance();
  scene->AddContainerToLayer(0, a);
  scene->AddContainerToLayer(0, a);
  state.DoString("GameScene.instance:AddContainerToLayer(0, GameObject.Find('B'))");
  state.DoString("GameScene.instance:AddContainerToLayer(2, GameObject.Find('A'))");
  scene->AddContainerToLayer(1, nullptr);
  ASSERT_EQ(scene->dicLayerContainer.at(0).size(), 2u);
  EXPECT_EQ(scene->dicLayerContainer.at(0)[0].get(), a);
  EXPECT_EQ(scene->dicLayerContainer.at(0)[1].get(), b);
  EXPECT_EQ(scene->dicLayerContainer.at(2).size(), 1u);
  EXPECT_FALSE(scene->dicLayerContainer.count(1));
  state.DoString("assert(GameScene.instance.isBusy == false)");
}

}  // namespace
