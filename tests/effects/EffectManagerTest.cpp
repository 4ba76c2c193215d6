// The effect pool: effects by name under their root, shown on the interface layer and started,
// parked for reuse up to 40 of one effect, a second return ignored, and the end callbacks.
#include <gtest/gtest.h>

#include "effects/EffectManager.h"
#include "effects/EffectThing.h"
#include "tests/support/EngineFixture.h"

namespace {

class EffectManagerTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    EffectManager::ins()->Reset();
    root = engine::GameObject::Create("root");
  }
  void TearDown() override {
    EffectManager::ins()->Reset();
    EngineTest::TearDown();
  }
  engine::GameObject* root = nullptr;
};

TEST_F(EffectManagerTest, ShowPlacesAndStartsTheEffect) {
  int ended = 0;
  root->transform()->localScale = engine::Vector3(3, 3, 3);
  EffectThing* e = EffectManager::ins()->ShowEffect(12, root, engine::Vector3(1, 2, 0), [&] { ++ended; });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->transform()->parent(), root->transform());
  EXPECT_EQ(e->transform()->localPosition, engine::Vector3(1, 2, 0));
  EXPECT_EQ(e->transform()->localScale, engine::Vector3(1, 1, 1));
  EXPECT_EQ(e->gameObject()->layer, 8);
  EXPECT_TRUE(e->isPlaying());
  EXPECT_TRUE(e->isLoaded);
  EXPECT_EQ(EffectManager::ins()->shownIds, std::vector<int>{12});
  e->Finish();
  e->Finish();
  EXPECT_EQ(ended, 1);
  // No root: a top-level effect.
  EXPECT_EQ(EffectManager::ins()->ShowEffect(3, nullptr, {}, nullptr)->transform()->parent(), nullptr);
}

TEST_F(EffectManagerTest, ParkedEffectsAreReusedWithoutTheirCallbacks) {
  EffectManager* m = EffectManager::ins();
  int ended = 0;
  EffectThing* e = m->ShowEffect(5, root, {}, [&] { ++ended; });
  e->fnLoaded.push_back([](EffectThing*) {});
  m->RecoverEffect(e);
  EXPECT_TRUE(e->isParked);
  EXPECT_FALSE(e->gameObject()->activeInHierarchy());
  EXPECT_TRUE(e->fnPlayEnd.empty());
  EXPECT_TRUE(e->fnLoaded.empty());
  EXPECT_EQ(m->parkedCount("Effect_5"), 1);
  m->RecoverEffect(e);  // a second return
  EXPECT_EQ(m->parkedCount("Effect_5"), 1);
  EffectThing* again = m->ShowEffect(5, root, {}, nullptr);
  EXPECT_EQ(again, e);
  EXPECT_FALSE(again->isParked);
  EXPECT_TRUE(again->gameObject()->activeInHierarchy());
  again->Finish();
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(m->parkedCount("Effect_5"), 0);
}

TEST_F(EffectManagerTest, AtMostFortyOfOneEffectAreParked) {
  EffectManager* m = EffectManager::ins();
  std::vector<EffectThing*> shown;
  for (int i = 0; i < 41; ++i) shown.push_back(m->ShowEffect(7, root, {}, nullptr));
  engine::Ref<engine::GameObject> last(shown.back()->gameObject());
  for (EffectThing* e : shown) m->RecoverEffect(e);
  EXPECT_EQ(m->parkedCount("Effect_7"), 40);
  engine::Application::RunFrames(1);
  EXPECT_FALSE(last);  // the 41st was destroyed
}

TEST_F(EffectManagerTest, AnEffectWithALifeTimeEndsOnFrameTime) {
  EffectThing* e = EffectManager::ins()->CreateEffect("Hit", root);
  e->lifeTime = 0.25f;
  int ended = 0;
  e->fnPlayEnd.push_back([&] { ++ended; });
  e->Play();
  engine::Application::RunFrames(2);  // 0.1 s a frame
  EXPECT_EQ(ended, 0);
  engine::Application::RunFrames(1);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(e->isPlaying());
}

}  // namespace
