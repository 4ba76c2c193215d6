// The wave banners of the battle field: the monster banner of listed waves, the boss banner by
// the stage's boss-wave rule (0 never, -1 every wave, n every n-th), both on one wave, and the
// endless boss banner 5 s of battle time later with the boss type current then.
#include "tests/battle/BattleFieldFixture.h"

namespace {

class BattleFieldBannerTest : public BattleFieldTest {
 public:
  void SetUp() override {
    BattleFieldTest::SetUp();
    PackBattle();
    // Six waves; wave i (0-based) spawns one monster at battle time 1 + 2i.
    Run(R"(
      local waves = {}
      for i = 0, 5 do
        DB.stageWaveCfg[201 + i] = { start_time = 0, boss_group = {},
          monster_group = { { birth_time = 1 + 2 * i, monster_id = 1, number = 1, interval = 1 } } }
        waves[#waves + 1] = 201 + i
      end
      SixWaves = waves
      -- the boss types the banners name
      DB.monsterBaseCfg[77] = DB.monsterBaseCfg[3]
      DB.monsterBaseCfg[55] = DB.monsterBaseCfg[2]
    )");
  }
  void Stage(int tipBossWave, const std::string& tipWaves) {
    Run("DB.stageBaseCfg[3] = { name = 'S3', hero_plane = 'p', map_res = 'BattleMap@BattleMap', waves = SixWaves,"
        " tip_waves = " + tipWaves + ", tip_boss_wave = " + std::to_string(tipBossWave) + ", tip_boss_id = 77 }");
  }
};

TEST_F(BattleFieldBannerTest, BannersByTheStageRules) {
  struct Case {
    int tipBossWave;
    std::string tipWaves;
    std::vector<std::string> boss, monster;
  };
  const std::vector<Case> cases = {
      {3, "{}", {"BattleFieldBossTipEffectUI(77)@5.0", "BattleFieldBossTipEffectUI(77)@11.0"}, {}},
      {0, "{}", {}, {}},
      {-1, "{}",
       {"BattleFieldBossTipEffectUI(77)@1.0", "BattleFieldBossTipEffectUI(77)@3.0", "BattleFieldBossTipEffectUI(77)@5.0",
        "BattleFieldBossTipEffectUI(77)@7.0", "BattleFieldBossTipEffectUI(77)@9.0", "BattleFieldBossTipEffectUI(77)@11.0"},
       {}},
      {0, "{1}", {}, {"BattleFieldMonsterTipEffectUI(nil)@1.0"}},
      {3, "{3}", {"BattleFieldBossTipEffectUI(77)@5.0", "BattleFieldBossTipEffectUI(77)@11.0"},
       {"BattleFieldMonsterTipEffectUI(nil)@5.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tipBossWave) + " " + c.tipWaves);
    BattleConfigs::ResetForTest();
    Stage(c.tipBossWave, c.tipWaves);
    ASSERT_TRUE(StartBattle(1, 3));
    ClearNotes();
    ASSERT_TRUE(RunToBattleTime(12));
    EXPECT_EQ(Requests("BossTip"), c.boss);
    EXPECT_EQ(Requests("MonsterTip"), c.monster);
    EXPECT_EQ(CountNotes("BATTLE_FIELD_WAVE_START"), 6);
    Close("BattleFieldUI");
    RunFrames(3);
  }
  EXPECT_EQ(Faults(), 0);
}

// Endless: stage waves A, B; the endless table maps placeholder 1 to monster 2 (wave 1) and 3 (wave 2).
TEST_F(BattleFieldBannerTest, TheEndlessBossBannerComesFiveSecondsLaterWithTheTypeCurrentThen) {
  Run(R"(
    DB.endlessStageBaseCfg = { [1] = { name = 'E', hero_plane = 'p', map_res = 'BattleMap@BattleMap', waves = { 301, 302 },
                                       tip_waves = {}, tip_boss_wave = 2, tip_boss_id = 0 } }
    DB.endlessStageWaveCfg = {
      [301] = { start_time = 1, monster_group = { { birth_time = 0, monster_id = 1, number = 1, interval = 1 } }, boss_group = {} },
      [302] = { start_time = 9, monster_group = { { birth_time = 1, monster_id = 1, number = 1, interval = 1 } },
                boss_group = { { birth_time = 2, monster_id = 9, number = 1, interval = 1 } } },
    }
    DB.endlessWaveMonsterCfg = { { monster_id = { [1] = 1 } }, { monster_id = { [1] = 2, [9] = 3 } }, { monster_id = { [1] = 1 } } }
  )");
  ASSERT_TRUE(StartBattle(3, 1, 1));
  HeroCharacter* hero = MakeHero(4);
  ASSERT_TRUE(RunUntil([&] { return Monsters().size() == 1; }));
  EXPECT_NEAR(field()->GetCurFightTime(), 1.0f, 0.05f);  // the first endless wave's start time
  EXPECT_EQ(Requests("BossTip"), std::vector<std::string>{}) << "the first endless wave is no boss wave";
  ClearNotes();
  KillAll(hero);
  // The second endless wave is built at once, with no start offset: monster at +1, boss at +2.
  EXPECT_EQ(field()->bossWaveTipTypeID, 3);
  const float built = field()->GetCurFightTime();
  ASSERT_TRUE(RunUntil([&] { return Monsters().size() == 1; }));
  EXPECT_NEAR(field()->GetCurFightTime(), built + 1, 0.05f);
  EXPECT_EQ(Monsters()[0]->info->typeId, 2);
  EXPECT_EQ(Requests("BossTip"), std::vector<std::string>{});
  Run("BattleFieldManager.ins.bossWaveTipTypeID = 55");
  ASSERT_TRUE(RunUntil([&] { return !Requests("BossTip").empty(); }));
  EXPECT_NEAR(field()->GetCurFightTime(), built + 1 + 5, 0.1f);
  EXPECT_EQ(Requests("BossTip").size(), 1u);
  EXPECT_EQ(Requests("BossTip")[0].substr(0, 31), "BattleFieldBossTipEffectUI(55)@");
  EXPECT_EQ(Monsters().size(), 2u);
  EXPECT_EQ(Monsters()[1]->info->typeId, 3);
  // The monster banner of endless waves after the first comes 5 s later too (not a boss wave: none here).
  EXPECT_EQ(Requests("MonsterTip"), std::vector<std::string>{});
  EXPECT_EQ(Faults(), 0);
}

}  // namespace
