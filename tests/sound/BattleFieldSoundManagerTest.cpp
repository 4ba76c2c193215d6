// The battle's sounds: every call recorded, a sound not started again within two frames.
#include <gtest/gtest.h>

#include "engine/runtime/Application.h"
#include "sound/BattleFieldSoundManager.h"
#include "tests/support/EngineFixture.h"

namespace {

class BattleFieldSoundManagerTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    BattleFieldSoundManager::ResetForTest();
  }
  void TearDown() override {
    BattleFieldSoundManager::ResetForTest();
    EngineTest::TearDown();
  }
};

TEST_F(BattleFieldSoundManagerTest, CallsAreRecordedAndStartsSpacedByTwoFrames) {
  BattleFieldSoundManager* s = BattleFieldSoundManager::ins();
  EXPECT_EQ(s, BattleFieldSoundManager::ins());
  engine::Application::RunFrames(1);     // frame 1
  s->PlayWallHurtEffect();
  s->PlayWallHurtEffect();               // the same frame
  s->PlayWallRecoverHpEffect();          // another sound
  engine::Application::RunFrames(2);     // frame 3
  s->PlayWallHurtEffect();
  engine::Application::RunFrames(1);     // frame 4
  s->PlayWallHurtEffect();
  EXPECT_EQ(s->calls, (std::vector<int>{1, 1, 2, 1, 1}));
  EXPECT_EQ(s->startedFrames[BattleFieldSoundManager::kWallHurt], (std::vector<int>{1, 4}));
  EXPECT_EQ(s->startedFrames[BattleFieldSoundManager::kWallRecoverHp], std::vector<int>{1});
}

}  // namespace
