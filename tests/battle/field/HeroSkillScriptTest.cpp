// A hero skill in a battle the scripts drive: the hero's controller releases it on its cooldown,
// its effects reach the scripts' notification callback (coins and the refresh cost as whole
// numbers) and its execution wins the stage.
#include <string>

#include "assets/BaseLoader.h"
#include "battle/actors/HeroCharacter.h"
#include "tests/battle/BattleFieldFixture.h"

namespace {

const char* kHeroSkillScripts = R"LUA(
DB.heroBaseCfg = { [11] = { name = "H11", quality = 3, camp = 2, type = 1, model_id = 1, icon = "", cd_skill_base_id = 0 } }
DB.heroStarLevelCfg = { [11] = { [1] = { skill_ids = { 601 }, props = { [101] = 10, [121] = 100 } } } }
DB.heroFightLevelCfg = { [1] = { attack_multi = 1, attack_speed_multi = 1 } }
DB.heroManualCfg = {}
DB.fetterCfg = {}
DB.fetterEffectCfg = {}
DB.battleFieldSoundCfg = { [11] = { skill_sounds = { { release_sound = "", hit_sound = "" } } } }
DB.heroSkillConfig = {
  [601] = { base_id = 601, type = 2, cd = 1, common_cd = 0, ani_action = "Attack", effect_target_type = 6,
            hit_effect_id = 0, skill_effect_ids = { 1, 2, 3 } },
}
DB.heroSkillEffectCfg = {
  [1] = { base_id = 1, effect_type = 10, param_value1 = 12.7 },
  [2] = { base_id = 2, effect_type = 19, param_value1 = 7.9 },
  [3] = { base_id = 3, effect_type = 17, param_key = 900, param_value1 = 100 },
}
DB.effectCfg = DB.effectCfg or {}
DB.effectCfg[900] = { name = "Fight" }
Whole = {}
local base = LuaFacade.fnNotification
LuaFacade.fnNotification = function(name, body, kind)
  if name == "BATTLE_FIELD_COIN_ADD" or name == "BATTLE_FIELD_REFRESH_COST_RATE_CHANGE" then
    Whole[#Whole + 1] = tostring(type(body) == "number" and math.floor(body) == body)
  end
  base(name, body, kind)
end
)LUA";

class HeroSkillScriptTest : public BattleFieldTest {
 public:
  void SetUp() override {
    BattleFieldTest::SetUp();
    LoadUtil::AssetBundleLoader::AddAutoDecodeUrl("Effect");
    Source("Effect/Fight.tavno3d/Fight.prefab",
           R"({"name": "Fight", "components": [{"type": "ParticleSystem", "fields": {"duration": 1, "startLifetime": 1}}]})");
    PackBattle();
    Run(kHeroSkillScripts);
  }
};

TEST_F(HeroSkillScriptTest, TheSkillsEffectsReachTheScriptsAndItsExecutionWinsTheStage) {
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntil([&] { return field() && field()->wallCharacter; }, 300));
  Run("BattleFieldManager.ins:InitHeroPool(11):SetStar(1) BattleFieldManager.ins:OnSelectHero(11)");
  ASSERT_NE(field()->GetHeroCharacter(11), nullptr);
  ClearNotes();
  ASSERT_TRUE(RunUntil([&] { return CountNotes("BATTLE_FIELD_GAME_END") > 0; }, 600)) << BattleNotes();
  const std::string notes = BattleNotes();
  // The monster comes at 2 s; the skill fires every second from 1 s on, and the release after the
  // monster's birth executes it.
  EXPECT_EQ(CountNotes("BATTLE_FIELD_COIN_ADD(12)@"), CountNotes("BATTLE_FIELD_REFRESH_COST_RATE_CHANGE(7)@")) << notes;
  EXPECT_GE(CountNotes("BATTLE_FIELD_COIN_ADD(12)@"), 2) << notes;
  EXPECT_EQ(CountNotes("BATTLE_FIELD_KILL_MONSTER_EXP_ADD(5)"), 1) << notes;
  EXPECT_EQ(CountNotes("BATTLE_FIELD_GAME_END(true)"), 1) << notes;
  EXPECT_EQ(Lua<std::string>("table.concat(Whole, ',')").find("false"), std::string::npos);
  EXPECT_EQ(Lua<int32_t>("BattleFieldManager.ins:GetKillMonsterCount()"), 1);
  EXPECT_EQ(Faults(), 0);
}

}  // namespace
