// The end of a battle: won when the last monster's death ends, lost when the wall falls, either
// once per battle; the tick that ends it still runs to its end; a stage without monsters never
// ends; a battle the scripts paused can still be won by a death that ends.
#include "battle/TalentController.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/WallCharacter.h"
#include "tests/battle/BattleFieldFixture.h"

namespace {

using Id = CharacterPropsId;

// On "FightUpdate" runs its action (once); counts both broadcasts.
class TickProbe : public engine::Component {
 public:
  TickProbe() {
    DeclareMessage("FightUpdate", [this](const std::any&) {
      ++fightUpdates;
      if (action) {
        auto a = std::move(action);
        action = nullptr;
        a();
      }
    });
    DeclareMessage("AniUpdate", [this](const std::any&) { ++aniUpdates; });
    DeclareMessage("FightPause", [this](const std::any&) { ++pauses; });
  }
  std::function<void()> action;
  int fightUpdates = 0, aniUpdates = 0, pauses = 0;
};

class BattleFieldEndTest : public BattleFieldTest {
 public:
  void SetUp() override {
    BattleFieldTest::SetUp();
    PackBattle();
  }
};

TEST_F(BattleFieldEndTest, TheLastDeathWinsOnce) {
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntil([&] { return Monsters().size() == 1; }));
  auto* probe = field()->monsterRoot()->AddComponent<TickProbe>();
  HeroCharacter* hero = MakeHero(4);
  ClearNotes();
  KillAll(hero);
  EXPECT_EQ(CountNotes("BATTLE_FIELD_GAME_END(true)"), 1) << BattleNotes();
  EXPECT_TRUE(field()->isPause);
  EXPECT_EQ(probe->pauses, 1);
  // Later ends, from the scripts or the win path, send nothing.
  Run("BattleFieldManager.ins:GameEnd(false) BattleFieldManager.ins:GameEnd(true)");
  field()->monsterBirthLogic->OnAllWaveEnd();
  const int updates = probe->fightUpdates;
  RunFrames(10);
  EXPECT_EQ(probe->fightUpdates, updates);
  EXPECT_EQ(CountNotes("BATTLE_FIELD_GAME_END"), 1);
  EXPECT_EQ(probe->pauses, 1);
  EXPECT_EQ(Faults(), 0);
}

// The map's monsters have no skeleton, so the last death ends at once: the kill's own hooks (the
// killer's and the talents' kill counts and triggers) still run before the battle is won.
HeroCharacter* gKiller = nullptr;
int KillCountsNow(lua_State* L) {
  BattleFieldManager* field = BattleFieldManager::ins;
  lua_pushinteger(L, gKiller && gKiller->skillConditionManager ? gKiller->skillConditionManager->killCount : -1);
  lua_pushinteger(L, field && field->talentController ? field->talentController->conditionManager.killCount : -1);
  return 2;
}

TEST_F(BattleFieldEndTest, ADeathThatEndsAtOnceWinsOnlyAfterTheKillsOwnHooks) {
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntil([&] { return Monsters().size() == 1; }));
  gKiller = MakeHero(4);
  lua_register(state->L(), "KillCountsNow", &KillCountsNow);
  Run(R"(
    local base = LuaFacade.fnNotification
    LuaFacade.fnNotification = function(name, body, kind)
      if name == "BATTLE_FIELD_GAME_END" then AtEnd = { KillCountsNow() } end
      base(name, body, kind)
    end
  )");
  KillAll(gKiller);
  EXPECT_EQ(CountNotes("BATTLE_FIELD_GAME_END(true)"), 1) << BattleNotes();
  EXPECT_EQ(Lua<int>("AtEnd[1]"), 1) << "the killer's kill count and trigger 3 come first";
  EXPECT_EQ(Lua<int>("AtEnd[2]"), 1) << "the talents' kill count and trigger 3 come first";
  EXPECT_TRUE(Monsters().empty());
  gKiller = nullptr;
  EXPECT_EQ(Faults(), 0);
}

TEST_F(BattleFieldEndTest, TheWallFallsOnceAndTheTickRunsToItsEnd) {
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntil([&] { return Monsters().size() == 1; }));
  MonsterCharacter* m = Monsters()[0];
  m->info->SetValue(Id::Attack, 100000.0);
  auto* probe = field()->monsterRoot()->AddComponent<TickProbe>();
  DamageLogic* logic = field()->damageLogic.get();
  // Two hits in one tick: the second finds the wall dead.
  probe->action = [logic, m] {
    logic->OnHandlerMonsterAttackDamage(m, 100);
    logic->OnHandlerMonsterAttackDamage(m, 100);
  };
  ClearNotes();
  const int ani = probe->aniUpdates;
  RunFrames(1);
  EXPECT_TRUE(field()->wallCharacter->isDead());
  EXPECT_EQ(CountNotes("BATTLE_FIELD_GAME_END(false)"), 1) << BattleNotes();
  EXPECT_EQ(CountLogs(engine::LogType::Log, "Game Over"), 1);
  EXPECT_EQ(probe->aniUpdates, ani + 1) << "the rest of the ending tick still runs";
  EXPECT_EQ(probe->pauses, 1);
  const int updates = probe->fightUpdates;
  RunFrames(5);
  EXPECT_EQ(probe->fightUpdates, updates);
  Run("BattleFieldManager.ins:GameEnd(true)");
  KillAll(MakeHero(4));
  EXPECT_EQ(CountNotes("BATTLE_FIELD_GAME_END"), 1);
}

TEST_F(BattleFieldEndTest, AStageWithoutMonstersNeverEnds) {
  Run("DB.stageBaseCfg[8] = { name = 'E', hero_plane = 'p', map_res = 'BattleMap@BattleMap', waves = {},"
      " tip_waves = {}, tip_boss_wave = 0, tip_boss_id = 0 }");
  ASSERT_TRUE(StartBattle(1, 8));
  RunFrames(300);
  EXPECT_EQ(CountNotes("BATTLE_FIELD_GAME_END"), 0);
  EXPECT_FALSE(field()->isPause);
}

TEST_F(BattleFieldEndTest, APausedBattleIsStillWonByAFinishingDeath) {
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntil([&] { return Monsters().size() == 1; }));
  Run("BattleFieldManager.ins.isPause = true");
  KillAll(MakeHero(4));
  EXPECT_EQ(CountNotes("BATTLE_FIELD_GAME_END(true)"), 1);
}

}  // namespace
