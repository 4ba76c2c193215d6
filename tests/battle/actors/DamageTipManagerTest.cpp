// Damage numbers from the battle's module bundle packed by tools/assetpack: text and font by hit
// kind, the flight drawn from the presentation stream, the tip's life on frame time.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/actors/DamageTipItem.h"
#include "battle/actors/DamageTipManager.h"
#include "engine/runtime/Random.h"
#include "engine/tween/Tween.h"
#include "tests/battle/actors/AvatarControllerFixture.h"

using namespace avatartest;

namespace {

// The fixture does not hold the module bundle itself. Each test that needs tips calls Hold before
// Init, which leaves the first test free to run without it.
class DamageTipManagerTest : public AvatarTest {
 protected:
  void SetUp() override {
    AvatarTest::SetUp();
    tipRoot = engine::GameObject::Create("DamageTip");
  }
  engine::GameObject* tipRoot = nullptr;
  DamageTipManager tips;
};

TEST_F(DamageTipManagerTest, WithoutTheBundleNoTipIsShown) {
  tips.Init(tipRoot);
  EXPECT_FALSE(tips.tipPrefab);
  EXPECT_EQ(tips.ShowTip(10, false, false, engine::Vector3()), nullptr);
  EXPECT_EQ(tipRoot->transform()->childCount(), 0);
}

TEST_F(DamageTipManagerTest, TextAndFontByHitKind) {
  Hold(kModuleUrl);
  tips.Init(tipRoot);
  ASSERT_TRUE(tips.tipPrefab);
  struct Case {
    int damage;
    bool crit, wall;
    const char* text;
    const char* font;
  };
  // Off the wall a crit changes only the font. On the wall the text always gets a minus sign, even
  // for 0, and the font is red with or without a crit.
  const Case cases[] = {
      {120, false, false, "120", "NormalNumber"},
      {120, true, false, "120", "RedNumber"},
      {0, false, false, "0", "NormalNumber"},  // fully absorbed by a shield
      {0, false, true, "-0", "RedNumber"},
      {35, true, true, "-35", "RedNumber"},    // the crit makes no difference on the wall
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::GameObject* tip = tips.ShowTip(c.damage, c.crit, c.wall, engine::Vector3(10, 20, 0));
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->activeInHierarchy());
    EXPECT_EQ(tip->transform()->parent(), tipRoot->transform());
    EXPECT_EQ(tip->transform()->localPosition, engine::Vector3(10, 20, 0));
    EXPECT_EQ(tip->transform()->localScale, engine::Vector3(1, 1, 1));
    auto* item = tip->GetComponent<DamageTipItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->textDamage->text(), c.text);
    ASSERT_TRUE(item->textDamage->bitmapFont());
    EXPECT_EQ(item->textDamage->bitmapFont()->name, c.font);
  }
}

TEST_F(DamageTipManagerTest, FlightIsDrawnFromThePresentationStreamAndLastsSixTenths) {
  Hold(kModuleUrl);
  tips.Init(tipRoot);
  engine::Random::InitState(5);
  engine::Random::InitPresentationState(99);
  // Twins of the two global streams with the same seeds. The presentation twin replays the draws
  // that ShowTip made, and the shared twin shows where the battle's stream should still stand.
  engine::RandomStream shared(5), presentation(99);
  engine::Vector3 pos(0, -300, 0);
  engine::Ref<engine::GameObject> tip(tips.ShowTip(42, false, true, pos));
  ASSERT_TRUE(tip);
  // The same draws, in the order written: x, y, distance.
  float x = -1 + 2 * presentation.value();
  // Drawn from 0 upward, unlike x, which runs from -1 to 1, so the direction always lies in the
  // upper half.
  float y = presentation.value();
  float len = std::sqrt(x * x + y * y);
  float distance = 60 + 40 * presentation.value();
  // Dividing by the length leaves a direction of length 1, so the distance alone, between 60 and
  // 100, sets how far the tip flies.
  engine::Vector3 to = pos + engine::Vector3(x / len, y / len, 0) * distance;
  EXPECT_EQ(engine::Random::shared().NextUInt(), shared.NextUInt());  // the battle's stream untouched
  // Flies out in 0.2 s (6 frames), then stands for 0.4 s, then goes.
  engine::Application::RunFrames(7);
  // The seventh frame lies just past the 0.2 s flight, so the tip has reached its target and only
  // stands there.
  EXPECT_NEAR(tip->transform()->localPosition.x, to.x, 1e-3);
  EXPECT_NEAR(tip->transform()->localPosition.y, to.y, 1e-3);
  EXPECT_GE(tip->transform()->localPosition.y, pos.y);  // never downward
  float flown = std::sqrt(std::pow(to.x - pos.x, 2.0f) + std::pow(to.y - pos.y, 2.0f));
  EXPECT_GE(flown, 60 - 1e-3);
  EXPECT_LE(flown, 100 + 1e-3);
  // This makes 17 frames, about 0.57 s, just short of the 0.6 s life. Three more make 20, about
  // 0.67 s, and the tip is gone.
  engine::Application::RunFrames(10);
  EXPECT_TRUE(tip);
  engine::Application::RunFrames(3);
  EXPECT_FALSE(tip);
}

TEST_F(DamageTipManagerTest, FightSpeedDoesNotChangeTheTip) {
  Hold(kModuleUrl);
  tips.Init(tipRoot);
  SetFightSpeed(3);
  engine::Ref<engine::GameObject> tip(tips.ShowTip(1, false, false, engine::Vector3()));
  // If the tip followed the fight speed of 3, its 0.6 s would be over after about 6 frames. It is
  // still there after 17, as at normal speed.
  engine::Application::RunFrames(17);
  EXPECT_TRUE(tip);
  engine::Application::RunFrames(3);
  EXPECT_FALSE(tip);
}

TEST_F(DamageTipManagerTest, DirectionVariantScalesUpAndLivesNineTenths) {
  Hold(kModuleUrl);
  tips.Init(tipRoot);
  // This overload takes a position and a direction instead of the hit flags. A zero direction has
  // no length to divide by, so the tip must stay where it was put.
  engine::Ref<engine::GameObject> tip(tips.ShowTip(77, engine::Vector3(5, 5, 0), engine::Vector3(0, 0, 0)));
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->transform()->localScale, engine::Vector3(0.2f, 0.2f, 0.2f));
  EXPECT_EQ(tip->GetComponent<engine::UILabel>()->text(), "77");
  engine::Application::RunFrames(7);
  EXPECT_EQ(tip->transform()->localPosition, engine::Vector3(5, 5, 0));  // a zero direction stays put
  EXPECT_EQ(tip->transform()->localScale, engine::Vector3(1, 1, 1));
  // Frame 26 of the 27 that make 0.9 s: the tip still exists but is already shrinking. Frame 28 is
  // past the end.
  engine::Application::RunFrames(19);
  ASSERT_TRUE(tip);
  EXPECT_LT(tip->transform()->localScale.x, 1.0f);
  engine::Application::RunFrames(2);
  EXPECT_FALSE(tip);
}

}  // namespace
