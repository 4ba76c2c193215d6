// The battle input record and the battle statistics as the scripts use them: the keep-largest and
// keep-smallest rules, the camp prop bags, the introduced bosses through the preferences file, the
// gem list, and the answers outside a battle.
#include "battle/EndlessController.h"
#include "engine/runtime/PlayerPrefs.h"
#include "tests/battle/BattleFieldFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Does not pack a battle, since nearly all the tests here need the record and the input to work
// with no battle running; the last test packs its own.
class BattleFieldRecordTest : public BattleFieldTest {};

TEST_F(BattleFieldRecordTest, TheRecordKeepsExtremesByItsRules) {
  struct Case {
    const char* calls;
    const char* field;
    double expected;
  };
  // A smallest value of 0 counts as not set yet. In the second row 50 is stored, 0 replaces it as
  // smaller, and then 80 replaces the 0, although 80 is more than the 50 seen first. Largest
  // values start at 0, so the attacks -5 and -1 leave 0. OnCalcMonsterDamage feeds two fields, the
  // smallest of its first argument and the largest of its second.
  const std::vector<Case> cases = {
      {"r:OnCalcMonsterAttack(50) r:OnCalcMonsterAttack(80) r:OnCalcMonsterAttack(30)", "monsterMinAttack", 30},
      {"r:OnCalcMonsterAttack(50) r:OnCalcMonsterAttack(0) r:OnCalcMonsterAttack(80)", "monsterMinAttack", 80},
      {"r:OnCalcHeroSkillCd(4.5) r:OnCalcHeroSkillCd(6)", "heroMinSkillCd", 4.5},
      {"r:OnCalcHeroAttack(1, -5) r:OnCalcHeroAttack(2, -1)", "heroMaxAttack", 0},
      {"r:OnCalcHeroAttackSpeed(120) r:OnCalcHeroAttackSpeed(90)", "heroMaxAttackSpeed", 120},
      {"r:OnCalcMonsterDamage(40, 7) r:OnCalcMonsterDamage(25, 3)", "monsterMinDamage", 25},
      {"r:OnCalcMonsterDamage(40, 7) r:OnCalcMonsterDamage(25, 3)", "wallMaxDefense", 7},
      {"r:OnMonsterAttack() r:OnMonsterAttack()", "monsterAttackTimes", 2},
      {"r:OnWallHurt(12) r:OnWallHurt(30)", "monsterTotalDamageToWall", 42},
      {"r:OnWaveStart()", "wallMaxHp", 0},  // no battle: nothing to read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calls);
    // The record is one shared object, so OnFightStart clears it before each case; otherwise the
    // extremes of one row would decide the next.
    Run(std::string("local r = BattleFieldRecord.ins r:OnFightStart() ") + c.calls);
    EXPECT_DOUBLE_EQ(Lua<double>(std::string("BattleFieldRecord.ins.") + c.field), c.expected);
  }
  Run("BattleFieldRecord.ins.heroMaxFightLevel = 4 BattleFieldRecord.ins:OnFightStart()");
  EXPECT_DOUBLE_EQ(Lua<double>("BattleFieldRecord.ins.heroMaxFightLevel"), 0);
}

TEST_F(BattleFieldRecordTest, PropBagsSumOverHeroTypes) {
  BattleFieldPropsManager bags;
  EXPECT_DOUBLE_EQ(bags.GetValueDouble(102), 0);
  bags.SetValue(3, 102, 10.0);
  bags.ChangeValue(5, 102, 2.5);  // a type and key never seen: created
  EXPECT_DOUBLE_EQ(bags.GetValueDouble(102), 12.5);
  EXPECT_EQ(bags.GetValueInt(102), 12);
  // Removing a type takes out its whole share: the 10 of type 3 goes and the 2.5 of type 5 stays.
  bags.RemoveValue(3);
  EXPECT_DOUBLE_EQ(bags.GetValueDouble(102), 2.5);
  EXPECT_EQ(bags.GetValueInt(102), 2);
}

TEST_F(BattleFieldRecordTest, IntroducedBossesSurviveARestartAndTheFightStart) {
  test::TempDir prefs;  // the preferences file of this test's own folder
  engine::Application::SetPersistentDataPath(prefs.path());
  // Puts the path back on every way out, including an ASSERT that returns early. It is declared
  // after the folder and so destroyed before it, which means the path never points at a folder
  // already removed.
  struct Unset {
    ~Unset() { engine::Application::SetPersistentDataPath(""); }
  } unset;
  EXPECT_EQ(Lua<int>("#BattleFieldCSData.ins.tipBossBaseIds"), 0);
  // OnFightStart comes last on purpose: it resets the input but must keep the introduced bosses.
  Run("local d = BattleFieldCSData.ins d:OnTipBoss(7) d:OnTipBoss(12) d:OnFightStart()");
  EXPECT_EQ(engine::PlayerPrefs::GetString("BattleFieldTipBossBaseId"), "7_12");
  // False means the boss was introduced before; true, as for 9 below, means it was not.
  EXPECT_FALSE(Lua<bool>("BattleFieldCSData.ins:CheckTipBossId(7)"));
  // The save has to come before Unload, because the fresh start below reads the ids back from the
  // file.
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  // A fresh process over the same preferences file.
  engine::PlayerPrefs::Unload();
  // The singleton holds the list as well, so both it and the preferences must be dropped, or the
  // ids could come from memory.
  BattleFieldCSData::ResetForTest();
  EXPECT_EQ(Lua<std::string>("table.concat(BattleFieldCSData.ins.tipBossBaseIds, ',')"), "7,12");
  EXPECT_FALSE(Lua<bool>("BattleFieldCSData.ins:CheckTipBossId(12)"));
  EXPECT_TRUE(Lua<bool>("BattleFieldCSData.ins:CheckTipBossId(9)"));
}

TEST_F(BattleFieldRecordTest, TheInputResetsAndReplacesTheGemList) {
  // The second list replaces the first instead of adding to it. All the fields get values above
  // zero so that the reset below has something to clear.
  Run("local d = BattleFieldCSData.ins d.raidType = 3 d.stageId = 4 d.talentIndex = 2 d.enhancementType = 1 "
      "d.reductionType = 6 d.waveIndex = 9 d:SetGemEffectIds({ 1, 2.9, 3 }) d:SetGemEffectIds({ 8, 9 })");
  EXPECT_EQ(Lua<std::string>("table.concat(BattleFieldCSData.ins:GetGemEffectIds(), ',')"), "8,9");
  Run("BattleFieldCSData.ins:SetGemEffectIds({ 4.7 })");
  // A fraction is cut off on the way in: 4.7 becomes 4.
  EXPECT_EQ(BattleFieldCSData::ins()->GetGemEffectIds(), std::vector<int32_t>{4});
  Run("BattleFieldCSData.ins:SetGemEffectIds({})");
  EXPECT_TRUE(BattleFieldCSData::ins()->GetGemEffectIds().empty());
  Run("BattleFieldCSData.ins:SetGemEffectIds({ 5 }) BattleFieldCSData.ins:OnFightStart()");
  // One sum checks six fields and the length of the list: a value left from the calls above would
  // make it more than zero.
  EXPECT_EQ(Lua<int>("BattleFieldCSData.ins.raidType + BattleFieldCSData.ins.stageId + BattleFieldCSData.ins.talentIndex"
                     " + BattleFieldCSData.ins.enhancementType + BattleFieldCSData.ins.reductionType"
                     " + BattleFieldCSData.ins.waveIndex + #BattleFieldCSData.ins:GetGemEffectIds()"),
            0);
}

TEST_F(BattleFieldRecordTest, WithoutABattleTheMaximumIsFiveAndEndlessEffectsAreIgnored) {
  EXPECT_EQ(Lua<int>("BattleFieldCSData.ins:GetMaxFightLevel(2)"), 5);
  EXPECT_EQ(Lua<int>("BattleFieldCSData.MaxFightLevel"), 5);
  // Endless effects belong to a running battle, so without one the call leaves a warning with the
  // id and raises no fault.
  Run("BattleFieldCSData.ins:AddEndlessEffect(31)");
  EXPECT_EQ(CountLogs(engine::LogType::Warning, "AddEndlessEffect 31 without a battle"), 1);
  EXPECT_EQ(Faults(), 0);
}

TEST_F(BattleFieldRecordTest, InABattleTheMaximumIsFiveAndEndlessEffectsKeepToEndlessMode) {
  PackBattle();
  ASSERT_TRUE(StartBattle());
  EXPECT_EQ(Lua<int>("BattleFieldCSData.ins:GetMaxFightLevel(1)"), 5);
  Run("BattleFieldCSData.ins:AddEndlessEffect(31)");  // a main stage: the controller ignores it
  EXPECT_TRUE(field()->endlessController->effectIds.empty());
  // No such warning here means that the call did find the battle, and that the effect was dropped
  // because of the stage's mode.
  EXPECT_EQ(CountLogs(engine::LogType::Warning, "without a battle"), 0);
}

}  // namespace
