// The effect widgets: the effect shown by id and replaced, the render queues applied to the
// materials below them.
#include <gtest/gtest.h>

#include "effects/EffectManager.h"
#include "effects/EffectThing.h"
#include "effects/MonsterEffectWidget.h"
#include "effects/UIEffectWidget.h"
#include "engine/render/Renderer.h"
#include "tests/support/EngineFixture.h"

namespace {

class UIEffectWidgetTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    EffectManager::ins()->Reset();
  }
  void TearDown() override {
    EffectManager::ins()->Reset();
    EngineTest::TearDown();
  }
};

TEST_F(UIEffectWidgetTest, EffIdReplacesTheShownEffect) {
  auto* w = engine::GameObject::Create("fx")->AddComponent<UIEffectWidget>();
  EXPECT_EQ(w->EffId(), -1);
  int loaded = 0, ended = 0;
  w->SetCallBack([&](EffectThing*) { ++loaded; }, [&] { ++ended; });
  w->SetEffId(4);
  ASSERT_NE(w->effect(), nullptr);
  engine::Ref<EffectThing> first(w->effect());
  EXPECT_EQ(first->transform()->parent(), w->transform());
  EXPECT_EQ(first->effectId, 4);
  w->SetEffId(4);  // the same id: nothing
  EXPECT_EQ(w->effect(), first.get());
  w->SetEffId(9);
  engine::Application::RunFrames(1);
  EXPECT_FALSE(first);
  ASSERT_NE(w->effect(), nullptr);
  EXPECT_EQ(w->effect()->effectId, 9);
  w->effect()->Finish();
  EXPECT_EQ(ended, 1);
  w->SetEffId(-1);
  EXPECT_EQ(w->effect(), nullptr);
  EXPECT_EQ(EffectManager::ins()->shownIds, (std::vector<int>{4, 9}));
  (void)loaded;
}

TEST_F(UIEffectWidgetTest, ResetCacheAppliesTheQueuesBelow) {
  engine::GameObject* go = engine::GameObject::Create("model");
  auto mat = std::make_shared<engine::Material>("m");
  engine::GameObject* child = engine::GameObject::Create("mesh");
  child->transform()->SetParent(go->transform(), false);
  child->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mat);
  auto* w = go->AddComponent<UIEffectWidget>();
  w->depth = 20;
  w->ResetCache();
  EXPECT_EQ(mat->renderQueue, UIEffectWidget::kBaseRenderQueue + 20);
  EXPECT_EQ(w->cachedMaterialCount(), 1);

  auto* mw = go->AddComponent<MonsterEffectWidget>();
  mw->renderQ = 3333;
  mw->ResetCache();
  EXPECT_EQ(mat->renderQueue, 3333);
  EXPECT_EQ(mw->resetCacheCount(), 1);
}

}  // namespace
