// The waves of a battle on a real map: wave starts at a wave's first spawn, spawn intervals from
// the previous actual spawn, endless waves cycling the stage's waves and the win past the last
// endless wave, summons, and the kill handling with its counters and experience.
#include <cmath>

#include "battle/EndlessController.h"
#include "battle/TalentController.h"
#include "tests/battle/BattleFieldFixture.h"

namespace {

// Each test writes its wave rows with Run, adds the stage that lists them with Stage, and only
// then starts the battle. The helpers read the live monsters from the battle itself, so SpawnTimes
// needs a battle already started.
class MonsterBirthLogicTest : public BattleFieldTest {
 public:
  void SetUp() override {
    BattleFieldTest::SetUp();
    PackBattle();
  }
  // The waves text is pasted into the Lua source as it is, so it has to be a complete table
  // expression. Stage(4, "{ 401, 402 }") assigns DB.stageBaseCfg[4], while a raidTable of 3 turns
  // the same row into one of DB.endlessStageBaseCfg, which is created first if it is nil. A row
  // already under that id is replaced whole.
  void Stage(int id, const std::string& waves, int raidTable = 1) {
    const char* table = raidTable == 3 ? "endlessStageBaseCfg" : "stageBaseCfg";
    Run(std::string("DB.") + table + " = DB." + table + " or {} DB." + table + "[" + std::to_string(id) +
        "] = { name = 'S', hero_plane = 'p', map_res = 'BattleMap@BattleMap', waves = " + waves +
        ", tip_waves = {}, tip_boss_wave = 0, tip_boss_id = 0 }");
  }
  // Battle times at which the live monster count grew, frame by frame, until time t.
  std::vector<float> SpawnTimes(float t) {
    std::vector<float> times;
    // Monsters standing before the call are the baseline and give no entry.
    std::size_t n = Monsters().size();
    while (field()->GetCurFightTime() < t) {
      engine::Application::RunFrame();
      // Two spawns within one frame push the same time twice. The baseline n never falls, so a
      // death during the run would hide the next spawn: call this only while nothing dies.
      for (std::size_t m = Monsters().size(); n < m; ++n) times.push_back(field()->GetCurFightTime());
    }
    return times;
  }
};

TEST_F(MonsterBirthLogicTest, AWaveStartsOnceAtItsFirstSpawn) {
  Run(R"(
    DB.stageWaveCfg[401] = { start_time = 0, boss_group = {}, monster_group = {
      { birth_time = 2, monster_id = 1, number = 1, interval = 1 }, { birth_time = 5, monster_id = 1, number = 1, interval = 1 } } }
    DB.stageWaveCfg[402] = { start_time = 0, boss_group = {}, monster_group = {
      { birth_time = 20, monster_id = 1, number = 1, interval = 1 } } }
  )");
  Stage(4, "{ 401, 402 }");
  ASSERT_TRUE(StartBattle(1, 4));
  ASSERT_TRUE(RunToBattleTime(21));
  const std::string notes = BattleNotes();
  // Wave 0 has two groups, at 2 s and 5 s, yet it sends one start; the other start belongs to wave
  // 1.
  EXPECT_EQ(CountNotes("BATTLE_FIELD_WAVE_START"), 2) << notes;
  const auto first = notes.find("BATTLE_FIELD_WAVE_START(0)@");
  const auto second = notes.find("BATTLE_FIELD_WAVE_START(1)@");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  // A note carries its time after a colon. The search begins at the note's own position so that it
  // can't pick up the time of an earlier note, and stof stops at the first character that isn't
  // part of the number.
  const float t0 = std::stof(notes.substr(notes.find(':', first) + 1));
  const float t1 = std::stof(notes.substr(notes.find(':', second) + 1));
  // Both rows have a start_time of 0, so the 2 s come from the first group's birth_time. The
  // tolerance allows for a spawn being seen only at a frame's edge.
  EXPECT_NEAR(t0, 2.0f, 0.04f);
  EXPECT_NEAR(t1, 20.0f, 0.04f);
  EXPECT_EQ(field()->waveIndex, 1);
  // One monster from each group: 2 s, 5 s and 20 s.
  EXPECT_EQ(Monsters().size(), 3u);
}

TEST_F(MonsterBirthLogicTest, IntervalsCountFromThePreviousActualSpawn) {
  Run(R"(DB.stageWaveCfg[411] = { start_time = 0, boss_group = {}, monster_group = {
           { birth_time = 10, monster_id = 1, number = 3, interval = 1.5 } } })");
  Stage(5, "{ 411 }");
  // Frames of 0.25 s meet every spawn time exactly.
  engine::Application::UseVirtualClock(0.25);
  ASSERT_TRUE(StartBattle(1, 5));
  // The first spawn is at 10, then 10 + 1.5 = 11.5 and 11.5 + 1.5 = 13. Sums of 0.25 have exact
  // float values, which is what allows comparing with plain equality here.
  EXPECT_EQ(SpawnTimes(15), (std::vector<float>{10, 11.5f, 13}));
}

// Endless waves cycle the stage's waves A, B, C from endless wave 7; past MaxWaveId (10) the
// battle is won. Each stage wave spawns its own monster type, so the type tells the wave.
TEST_F(MonsterBirthLogicTest, EndlessWavesCycleTheStageWavesAndEndPastTheLast) {
  Run(R"(
    DB.endlessStageWaveCfg = {}
    for i, id in ipairs({ 501, 502, 503 }) do
      DB.endlessStageWaveCfg[id] = { start_time = 0, boss_group = {},
        monster_group = { { birth_time = 1, monster_id = i, number = 1, interval = 1 } } }
    end
    DB.endlessWaveMonsterCfg = {}
    for e = 1, 10 do DB.endlessWaveMonsterCfg[e] = { monster_id = {} } end
  )");
  Stage(1, "{ 501, 502, 503 }", 3);
  // Beginning at 7 leaves the endless waves 7, 8, 9 and 10, hence the four rounds of the loop
  // below.
  ASSERT_TRUE(StartBattle(3, 1, 7));
  EXPECT_EQ(field()->endlessController->beginWaveIndex, 7);
  HeroCharacter* hero = MakeHero(4);
  std::vector<int32_t> types;
  for (int wave = 0; wave < 4; ++wave) {
    // The next wave's monster is awaited only after the last one was killed, so exactly one is
    // alive when its type is read.
    ASSERT_TRUE(RunUntil([&] { return Monsters().size() == 1; })) << wave;
    types.push_back(Monsters()[0]->info->typeId);
    // waveIndex counts from 0 within this battle: endless wave 7 is index 0 and endless wave 10 is
    // index 3.
    EXPECT_EQ(field()->waveIndex, wave);
    KillAll(hero);
  }
  // Three stage waves serve four endless ones, so the fourth wraps round to type 1.
  EXPECT_EQ(types, (std::vector<int32_t>{1, 2, 3, 1}));
  EXPECT_EQ(CountNotes("BATTLE_FIELD_GAME_END(true)"), 1);
  EXPECT_EQ(CountNotes("BATTLE_FIELD_WAVE_START"), 4);
  EXPECT_TRUE(field()->isPause);
}

TEST_F(MonsterBirthLogicTest, AnEndlessStageWithoutWavesLogsAndSpawnsNothing) {
  Run("DB.endlessWaveMonsterCfg = { { monster_id = {} } }");
  Stage(2, "{}", 3);
  ASSERT_TRUE(StartBattle(3, 2, 1));
  RunFrames(60);
  // Sixty frames give one error, so the message isn't repeated on every frame.
  EXPECT_EQ(CountLogs(engine::LogType::Error, "has no waves"), 1);
  EXPECT_TRUE(field()->monsterBirthLogic->monsterBirths().empty());
  EXPECT_TRUE(Monsters().empty());
  // Having no waves to clear doesn't count as a win.
  EXPECT_FALSE(field()->isGameEnd());
}

// Starts a battle and waits for one monster to act as the summoner. The group due at 30 s keeps
// the wave unfinished, so the battle goes on even when the summoner is killed.
class SummonTest : public MonsterBirthLogicTest {
 public:
  void SetUp() override {
    MonsterBirthLogicTest::SetUp();
    Run(R"(
      DB.stageWaveCfg[421] = { start_time = 0, boss_group = {}, monster_group = {
        { birth_time = 0, monster_id = 1, number = 1, interval = 1 }, { birth_time = 30, monster_id = 1, number = 1, interval = 1 } } }
      DB.monsterSummonCfg = { [7] = { monster_id = 2, number = 3, interval = 1 } }
    )");
    Stage(6, "{ 421 }");
    ASSERT_TRUE(StartBattle(1, 6));
    ASSERT_TRUE(RunUntil([&] { return Monsters().size() == 1; }));
    owner = Monsters()[0];
  }
  // Points at a monster the battle holds; don't use it once that monster has been killed.
  MonsterCharacter* owner = nullptr;
};

TEST_F(SummonTest, SummonsComeAnIntervalApartInsideTheHalfDisc) {
  owner->transform()->localPosition = engine::Vector3(0, 200, 0);
  field()->monsterBirthLogic->OnSummonMonster(owner->info->id, 7, 50);
  // Four seconds cover three summons one second apart. The owner already stands, so it isn't among
  // the times.
  std::vector<float> times = SpawnTimes(field()->GetCurFightTime() + 4);
  ASSERT_EQ(times.size(), 3u);
  EXPECT_NEAR(times[1] - times[0], 1.0f, 0.04f);
  for (MonsterCharacter* m : Monsters()) {
    if (m == owner) continue;
    const engine::Vector3 p = m->transform()->localPosition;
    EXPECT_EQ(m->info->typeId, 2);
    EXPECT_GE(p.y, 200.0f);
    // The half disc is the upper one around the owner at y = 200, with the radius 50 passed to
    // OnSummonMonster; the small slack is for float rounding.
    EXPECT_LE(std::hypot(p.x, p.y - 200.0f), 50.0f + 1e-3f);
  }
  EXPECT_TRUE(field()->monsterBirthLogic->summonMonsterBirths()[0]->isDone());
}

// An owner far outside the field: the range is ordered and the root's argument clamped.
TEST_F(SummonTest, AnOwnerOutsideTheFieldStillSummonsInsideIt) {
  const float half = static_cast<float>(field()->uiWidth / 2);
  owner->transform()->localPosition = engine::Vector3(half + 200, 100, 0);
  field()->monsterBirthLogic->OnSummonMonster(owner->info->id, 7, 50);
  SpawnTimes(field()->GetCurFightTime() + 1.1f);
  // The owner and a single summon: 1.1 s is too short for the second.
  ASSERT_EQ(Monsters().size(), 2u);
  const engine::Vector3 p = Monsters()[1]->transform()->localPosition;
  EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y));
  // The left end of the range is half + 200 - 50 = half + 150, beyond the right limit of half -
  // 10, so the two ends swap places.
  EXPECT_GE(p.x, half - 10 - 1e-3f);
  EXPECT_LE(p.x, half + 150 + 1e-3f);
  // Every x in that range is at least 50 from the owner, so 50 * 50 - dx * dx is never above 0.
  // Clamped to 0 it gives no height, and y stays the owner's 100; unclamped, the root would be
  // NaN.
  EXPECT_FLOAT_EQ(p.y, 100.0f);
}

TEST_F(SummonTest, ASummonerDeadBeforeItsFirstSummonSummonsNothing) {
  field()->monsterBirthLogic->OnSummonMonster(owner->info->id, 7, 50);
  // No frame runs between the order and the kill, so not one summon has come yet.
  KillAll(MakeHero(4));
  RunFrames(60);
  EXPECT_TRUE(Monsters().empty());
  EXPECT_TRUE(field()->monsterBirthLogic->summonMonsterBirths()[0]->isDone());
  // The count still reads the configured 3, so a birth can be done without having made its
  // summons.
  EXPECT_EQ(field()->monsterBirthLogic->summonMonsterBirths()[0]->count(), 3);
}

TEST_F(MonsterBirthLogicTest, KillsCountByQualityAndSendTheExperience) {
  Run(R"(DB.stageWaveCfg[431] = { start_time = 0, boss_group = {}, monster_group = {
           { birth_time = 0, monster_id = 1, number = 1, interval = 1 }, { birth_time = 0, monster_id = 2, number = 1, interval = 1 },
           { birth_time = 50, monster_id = 1, number = 1, interval = 1 } } })");
  Stage(7, "{ 431 }");
  ASSERT_TRUE(StartBattle(1, 7));
  ASSERT_TRUE(RunUntil([&] { return Monsters().size() == 2; }));
  HeroCharacter* hero = MakeHero(4);
  TalentController& talents = *field()->talentController;
  ClearNotes();
  struct Step {
    int32_t type;
    int kills, special;
    const char* note;
  };
  // The expected counters are running totals: the second kill raises kills to 2 but is the first
  // special one. The experience is per kill, 5 and then 20.
  for (Step s : {Step{1, 1, 0, "BATTLE_FIELD_KILL_MONSTER_EXP_ADD(5)"}, Step{2, 2, 1, "BATTLE_FIELD_KILL_MONSTER_EXP_ADD(20)"}}) {
    SCOPED_TRACE(s.type);
    MonsterCharacter* m = nullptr;
    // Looked up afresh in each step, because the kill before it changed the list of monsters.
    for (MonsterCharacter* c : Monsters())
      if (c->info->typeId == s.type) m = c;
    ASSERT_NE(m, nullptr);
    field()->damageLogic->OnHandlerExecuteMonsterDamage(hero, m);
    EXPECT_EQ(hero->skillConditionManager->killCount, s.kills);
    EXPECT_EQ(hero->skillConditionManager->killSpecialMonsterCount, s.special);
    EXPECT_EQ(talents.conditionManager.killCount, s.kills);
    EXPECT_EQ(talents.conditionManager.killSpecialMonsterCount, s.special);
    EXPECT_EQ(CountNotes(s.note), 1) << BattleNotes();
  }
  EXPECT_EQ(Lua<int>("BattleFieldManager.ins:GetKillMonsterCount()"), 2);
  // The counts by quality, 1 + 1 + 0, add up to the total of 2 above.
  EXPECT_EQ(Lua<int>("BattleFieldManager.ins:GetKillMonsterCount(1)"), 1);
  EXPECT_EQ(Lua<int>("BattleFieldManager.ins:GetKillMonsterCount(2)"), 1);
  EXPECT_EQ(Lua<int>("BattleFieldManager.ins:GetKillMonsterCount(3)"), 0);
  EXPECT_EQ(field()->monsterBirthLogic->monsterCount, 0);
  // A group is still to come: no end yet.
  EXPECT_EQ(CountNotes("BATTLE_FIELD_GAME_END"), 0);
}

}  // namespace
