// Passive child skills and monster skills in a started battle driven from the scripts: the camp
// bonus of a child skill read through the battle manager while its bond holds, and a monster
// skill's coin reaching the scripts' notification callback as a number with its fraction.
#include <string>

#include "assets/BaseLoader.h"
#include "battle/bonus/FetterInfo.h"
#include "tests/battle/BattleFieldFixture.h"

namespace {

// Types 11, 12 and 13 of camp 2 in bond 1. Hero 11's passive owns child skill 401, which grants
// its camp 15 points of prop 103 while bond 1 counts three heroes. Monster 1 releases a coin of
// 5.5 every second from its birth.
const char* kSkillTables = R"LUA(
DB.heroBaseCfg = {}
DB.heroStarLevelCfg = {}
for t = 11, 13 do
  DB.heroBaseCfg[t] = { name = "H" .. t, quality = 3, camp = 2, type = 1, model_id = 1, icon = "", cd_skill_base_id = 0 }
  DB.heroStarLevelCfg[t] = { [1] = { skill_ids = {}, props = {} } }
end
DB.heroStarLevelCfg[11][1].skill_ids = { 321 }
DB.heroFightLevelCfg = {}
for l = 1, 5 do DB.heroFightLevelCfg[l] = { attack_multi = 1, attack_speed_multi = 1 } end
DB.heroManualCfg = { [1] = { desc = "trio", type_ids = { { 11 }, { 12 }, { 13 } } } }
DB.fetterCfg = { [1] = { effect_list = {} } }
DB.heroSkillConfig = {
  [321] = { base_id = 321, type = 3, cd = 0, child_skills = { 401 } },
  [401] = { base_id = 401, type = 4, conditions = { 71 }, skill_effect_ids = { 911 } },
}
DB.heroSkillEffectCfg = { [911] = { base_id = 911, effect_type = 9, param_key = 103, param_value1 = 15 } }
DB.skillConditionCfg = { [71] = { base_id = 71, condition_key = 1, val1 = 1, val2 = 3 } }
DB.monsterSkillConfig = {
  [801] = { base_id = 801, type = 2, cd = 1, effect_target_type = 11, skill_effect_ids = { 901 } },
}
DB.monsterSkillEffectCfg = { [901] = { base_id = 901, effect_type = 10, param_value1 = 5.5 } }
DB.monsterBaseCfg[1].skill_ids = { 801 }
DB.battleFieldSoundCfg = { [1] = { skill_sounds = { { release_sound = "", hit_sound = "" } } } }
for t = 11, 13 do DB.battleFieldSoundCfg[t] = { skill_sounds = {} } end
function Field() return BattleFieldManager.ins end
function Pool(...)
  for _, t in ipairs({ ... }) do Field():InitHeroPool(t):SetStar(1) end
end
function CampBonus() return Field():GetCampHeroProp(2, 103) end
)LUA";

class SkillScriptTest : public BattleFieldTest {
 public:
  void SetUp() override {
    BattleFieldTest::SetUp();
    LoadUtil::AssetBundleLoader::AddAutoDecodeUrl("Effect");
    Source("Effect/Fight.tavno3d/Fight.prefab",
           R"({"name": "Fight", "components": [{"type": "ParticleSystem", "fields": {"duration": 1, "startLifetime": 1}}]})");
    PackBattle();
    Run(kSkillTables);
  }

  bool Started() {
    if (!(StartBattle() && RunUntil([&] { return field() && field()->wallCharacter; }, 300))) return false;
    Run("Pool(11, 12, 13)");
    return true;
  }
};

TEST_F(SkillScriptTest, AChildSkillsCampBonusFollowsItsBond) {
  ASSERT_TRUE(Started());
  struct Step {
    const char* script;
    double bonus;
  };
  const Step steps[] = {
      {"Field():OnSelectHero(11)", 0},   // the child's contribution is handed over, the bond counts 1
      {"Field():OnSelectHero(12)", 0},   // 2
      {"Field():OnSelectHero(13)", 15},  // 3: the bond holds
      {"Field():OnRemoveHero(12)", 0},   // it breaks
      {"Field():OnSelectHero(12)", 15},  // and holds again, without a second hand-over
      {"Field():OnRemoveHero(11)", 0},   // the child's hero goes with its entries
      {"Field():OnSelectHero(11)", 15},  // a new hero of the type hands over again, once
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.script);
    Run(s.script);
    EXPECT_DOUBLE_EQ(Lua<double>("CampBonus()"), s.bonus);
  }
  EXPECT_EQ(Faults(), 0);
}

TEST_F(SkillScriptTest, AMonsterSkillsCoinReachesTheScriptsWithItsFraction) {
  ASSERT_TRUE(Started());
  ASSERT_TRUE(RunToBattleTime(4.6f));  // the monster comes at 2 and releases at 3 and 4
  EXPECT_EQ(CountNotes("BATTLE_FIELD_COIN_ADD(5.5)"), 2) << BattleNotes();
  Run("Coin = 0 local base = LuaFacade.fnNotification "
      "LuaFacade.fnNotification = function(name, body, kind) "
      "  if name == 'BATTLE_FIELD_COIN_ADD' then Coin = Coin + body end base(name, body, kind) end");
  ASSERT_TRUE(RunToBattleTime(6.6f));
  EXPECT_DOUBLE_EQ(Lua<double>("Coin"), 11);
  EXPECT_EQ(Faults(), 0);
}

}  // namespace
