// The monster hp bar from its packed template: full at Init, hp / max in single precision, kept
// within 0..1.
#include <gtest/gtest.h>

#include "assets/AssetsManager.h"
#include "battle/actors/CharacterHpView.h"
#include "tests/battle/actors/AvatarControllerFixture.h"

using namespace avatartest;

namespace {

class CharacterHpViewTest : public AvatarTest {};

TEST_F(CharacterHpViewTest, BarFollowsTheHitPoints) {
  Hold(kModuleUrl);
  auto tmpl = AssetsManager::LoadPrefab(kModuleUrl, "BattleFieldMonsterHp");
  ASSERT_TRUE(tmpl);
  engine::GameObject* bar = engine::Instantiate(*tmpl);
  auto* view = bar->GetComponentInChildren<CharacterHpView>(true);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->hpProgressBar);
  // Starts from a value other than full, so that the 1.0 afterwards must come from Init.
  view->hpProgressBar->SetValue(0.3f);
  view->Init();
  EXPECT_EQ(view->hpProgressBar->value(), 1.0f);
  struct Case {
    int hp, maxHp;
    float value;
  };
  // Above the maximum, 150 / 100 = 1.5 is cut to 1, and -5 becomes 0. A zero maximum gives a full
  // bar for 7 hp but an empty one for 0. The last pair differs by one as integers, yet both round
  // to the same float, so the ratio is exactly 1.
  const Case cases[] = {
      {50, 100, 0.5f},  {0, 100, 0.0f},  {150, 100, 1.0f}, {1, 3, 1.0f / 3.0f},
      {-5, 100, 0.0f},  {7, 0, 1.0f},    {0, 0, 0.0f},
      {2147483647, 2147483646, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hp) + "/" + std::to_string(c.maxHp));
    view->ShowHpProgress(c.hp, c.maxHp);
    EXPECT_EQ(view->hpProgressBar->value(), c.value);
  }
}

}  // namespace
