// A started battle hands the wave-end trigger to its talents from the third wave's start on.
#include "battle/TalentController.h"
#include "battle/config/CharacterPropsId.h"
#include "tests/battle/BattleFieldFixture.h"

namespace {

// The fixture only packs the battle. The test builds its own tables and session, so each value it
// expects comes from its own script.
class WaveTalentTest : public BattleFieldTest {
 public:
  void SetUp() override {
    BattleFieldTest::SetUp();
    PackBattle();
  }
};

TEST_F(WaveTalentTest, WaveEndFiresFromTheThirdWaveOn) {
  // Talent 1: on trigger 9 (condition 9), +5 attack rate (effect 14).
  Run(R"(
    DB.skillConditionCfg = { [9] = { base_id = 9, condition_key = 9 } }
    DB.talentEffectCfg = { [14] = { effect_type = 14, param_key = 103, param_value1 = 5 } }
    DB.talentCfg = { [1] = { base_id = 1, level = 1, condition_id = 9, effect_id = 14 } }
    DB.specialTalentCfg = { { talent_cfg_id = 1 } }
    local d = BattleFieldCSData.ins d:OnFightStart() d.raidType = 1 d.stageId = 1 d.waveIndex = 0 d.talentIndex = 1
    BattleFieldRecord.ins:OnFightStart()
  )");
  // The tables and the session data, talentIndex included, are in place before the window opens.
  // The manager appears some frames later, hence the wait before field() is used.
  Open("BattleFieldUI");
  ASSERT_TRUE(RunUntil([] { return BattleFieldManager::ins != nullptr; }));
  ASSERT_TRUE(field()->talentController);
  std::vector<double> after;
  for (int32_t w = 0; w < 5; ++w) {
    // Waves are started by hand with no frames run between them, and the index is set before the
    // handler is called.
    field()->waveIndex = w;
    field()->OnWaveStart(w);
    after.push_back(field()->talentController->GetHeroPropValueDouble(CharacterPropsId::AttackRate));
  }
  // Indexes 0 and 1 add nothing. Index 2, the third wave, adds the first 5, and the bonus then
  // stacks to 10 and 15.
  EXPECT_EQ(after, (std::vector<double>{0, 0, 5, 10, 15}));
}

}  // namespace
