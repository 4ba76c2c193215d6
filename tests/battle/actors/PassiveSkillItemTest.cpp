#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/HeroActiveChildSkillManager.h"
#include "battle/HeroPassiveSkillItem.h"
#include "battle/MonsterBirthLogic.h"
#include "battle/SkillConditionManager.h"
#include "battle/actors/AvatarController.h"
#include "battle/actors/BuffController.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/HeroPassiveSkillController.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/bonus/FetterInfo.h"
#include "battle/config/BuffConfig.h"
#include "battle/config/CharacterPropsId.h"
#include "tests/battle/actors/ActorFixture.h"

namespace {

using Id = CharacterPropsId;

constexpr const char* kPassives = R"(
  local function skill(id, t)
    t.base_id = id
    t.type = t.type or 3
    t.cd = t.cd or 0
    return t
  end
  DB.heroSkillConfig = {
    [311] = skill(311, { cd = 10, conditions = { 32 } }),                          -- two kills
    [312] = skill(312, { conditions = { 61 }, ani_action = "CastA" }),            -- each monster death
    [313] = skill(313, { conditions = { 61 }, ani_action = "CastB" }),
    [314] = skill(314, { effect_target_type = 5, buff_ids = { 41 } }),            -- the highest attack
    [321] = skill(321, { child_skills = { 401, 999, 314 } }),                     -- a missing id, a passive
    [322] = skill(322, { child_skills = { 402, 403 } }),
    [323] = skill(323, { child_skills = { 404 } }),
    [324] = skill(324, { child_skills = { 405 } }),
    [401] = skill(401, { type = 4, conditions = { 71 }, skill_effect_ids = { 911, 915 } }),
    [402] = skill(402, { type = 4, skill_effect_ids = { 912 } }),
    [403] = skill(403, { type = 4, skill_effect_ids = { 913 } }),
    [404] = skill(404, { type = 4, skill_effect_ids = { 914 } }),
    [405] = skill(405, { type = 4, skill_effect_ids = { 915 } }),
  }
  DB.heroSkillEffectCfg = {
    [911] = { base_id = 911, effect_type = 9, param_key = 103, param_value1 = 15 },
    [912] = { base_id = 912, effect_type = 9, param_key = 103, param_value1 = 10 },
    [913] = { base_id = 913, effect_type = 9, param_key = 103, param_value1 = 20 },
    [914] = { base_id = 914, effect_type = 9, param_key = 103, param_value1 = 1 },
    [915] = { base_id = 915, effect_type = 9, param_key = 103, param_value1 = 2 },
  }
  DB.skillConditionCfg = {
    [32] = { base_id = 32, condition_key = 3, val1 = 2 },
    [61] = { base_id = 61, condition_key = 6, val1 = 1 },
    [71] = { base_id = 71, condition_key = 1, val1 = 7, val2 = 3 },  -- bond 7 with three heroes
  }
  DB.buffCfg = { [41] = { base_id = 41, group_id = 41, state = 0, replace_type = 1, loop_time = 0, life_time = 100,
                          buff_damage = 0, props = {} } }
  DB.heroFightLevelCfg = { [1] = { attack_multi = 1, attack_speed_multi = 1 } }
  for _, t in ipairs({ 12, 13 }) do
    DB.heroBaseCfg[t] = { name = "H" .. t, quality = 3, camp = 2, type = 1, model_id = 2, icon = "",
                          cd_skill_base_id = 0 }
  end
)";

class PassiveSkillItemTest : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    Lua(kPassives);
    AddModel("m2", {{"Standby", 1}, {"CastA", 1}, {"CastB", 1}});
    field->fetterInfo = std::make_unique<FetterInfo>();
    MakeWall(1000, 1000);
  }

  void SetSkills(int32_t typeId, const std::string& list) {
    Lua("DB.heroStarLevelCfg[" + std::to_string(typeId) + "] = { [1] = { skill_ids = " + list + ", props = {} } }");
  }
  HeroCharacter* Hero(int32_t typeId, int32_t slot, double attack = 100, int32_t camp = 2) {
    auto info = std::make_shared<HeroCharacterInfo>();
    info->typeId = typeId;
    info->id = 1 + slot;
    info->posIndex = slot;
    info->SetValue(Id::Id, info->id);
    info->SetValue(Id::Hp, 1.0);
    info->SetValue(Id::FightLevel, 1);
    info->SetValue(Id::Camp, camp);
    info->SetValue(Id::ModelId, 2);
    info->SetValue(Id::AttackSpeed, 100.0);
    info->SetValue(Id::Attack, attack);
    HeroCharacter* hero = field->characterManager->CreateHeroCharacter(info);
    field->heroCharacters[slot] = hero;
    return hero;
  }
  MonsterCharacter* Monster() {
    MonsterCharacter* m = field->characterManager->CreateMonsterCharacter(MonsterInfo(501));
    m->transform()->localPosition = engine::Vector3(0, 200, 0);
    field->monsterBirthLogic->OnMonsterBirth(m);
    return m;
  }
  // A monster killed by the hero: trigger 3 to it, trigger 6 to every hero on the field.
  void KillBy(HeroCharacter* hero) {
    MonsterCharacter* m = Monster();
    m->info->SetValue(Id::Hp, 0.0);
    field->monsterBirthLogic->OnMonsterDead(m, hero);
  }
  static int Releases(HeroCharacter* hero, int32_t skillBaseId) {
    return hero->skillConditionManager->GetSkillReleaseTimes(skillBaseId);
  }
  static int BuffCount(BaseCharacter* actor, int32_t cfgId) {
    int n = 0;
    for (const BuffItem* b : actor->buffController()->buffs()) n += b->info && b->info->typeId == cfgId;
    return n;
  }
  float Now() const { return field->fightTickUtils->curTime; }
  void RunTo(float t) {
    while (Now() < t - 1e-4f) Tick(0.25f);
  }
};

// Kills every second: the condition (two kills) is checked before the cooldown (10 s), so its
// stored value advances also when the cooldown then blocks the release.
TEST_F(PassiveSkillItemTest, AKillConditionAdvancesEvenWhenTheCooldownBlocks) {
  SetSkills(11, "{ 311 }");
  HeroCharacter* hero = Hero(11, 0);
  ASSERT_TRUE(hero->passiveSkillController->skillList()[0]->isActive());
  struct Step {
    float time;
    int releases;  // after the kill at that time
  };
  const std::vector<Step> steps = {
      {11, 0}, {12, 1},  // released at 12
      {13, 1}, {14, 1},  // the condition holds again at 14, the cooldown (until 22) blocks
      {23, 1},           // one kill since 14: not yet
      {24, 2},           // two since 14
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.time);
    RunTo(s.time);
    KillBy(hero);
    EXPECT_EQ(Releases(hero, 311), s.releases);
  }
  EXPECT_FLOAT_EQ(hero->passiveSkillController->skillList()[0]->lastReleaseTime(), 24);
}

// Every passive ready for one trigger is released in the same call, in list order.
TEST_F(PassiveSkillItemTest, TwoPassivesOnOneMonsterDeathBothReleaseInListOrder) {
  struct Case {
    int32_t heroType;
    const char* list;
    const char* lastAction;
  };
  const std::vector<Case> cases = {{11, "{ 312, 313 }", "CastB"}, {12, "{ 313, 312 }", "CastA"}};
  std::vector<HeroCharacter*> heroes;
  for (size_t i = 0; i < cases.size(); ++i) {
    SetSkills(cases[i].heroType, cases[i].list);
    heroes.push_back(Hero(cases[i].heroType, static_cast<int32_t>(i)));
  }
  RunTo(0.5f);
  KillBy(heroes[0]);  // every hero hears the death
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].list);
    EXPECT_EQ(Releases(heroes[i], 312), 1);
    EXPECT_EQ(Releases(heroes[i], 313), 1);
    ASSERT_TRUE(heroes[i]->avatarController);
    EXPECT_EQ(heroes[i]->avatarController->curAnimationName(), cases[i].lastAction);
  }
}

// A highest-attack passive takes its buffs back from its last targets before its effect step
// gives them again, so they stay on one hero; OnRemove takes them back too.
TEST_F(PassiveSkillItemTest, AHighestAttackPassiveKeepsItsBuffsOnOneHero) {
  struct Case {
    const char* name;
    double secondAttackOfB;
    int firstHas, secondHas;  // buff 41 on A and on B after the second step
  };
  const std::vector<Case> cases = {
      {"the highest changes", 300, 0, 1},
      {"the same hero stays highest", 50, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetSkills(11, "{ 314 }");
    SetSkills(12, "{}");
    HeroCharacter* a = Hero(11, 0, 200);
    HeroCharacter* b = Hero(12, 1, 50);
    HeroPassiveSkillItem* item = a->passiveSkillController->skillList()[0].get();
    item->OnHandlerSkillEffect(nullptr, 0, true);
    EXPECT_EQ(BuffCount(a, 41), 1);
    EXPECT_EQ(BuffCount(b, 41), 0);
    b->info->SetValue(Id::Attack, c.secondAttackOfB);
    item->OnHandlerSkillEffect(nullptr, 0, true);
    EXPECT_EQ(BuffCount(a, 41), c.firstHas);
    EXPECT_EQ(BuffCount(b, 41), c.secondHas);
    item->OnRemove();
    EXPECT_EQ(BuffCount(a, 41), 0);
    EXPECT_EQ(BuffCount(b, 41), 0);
    for (int slot : {0, 1}) {
      field->characterManager->RemoveCharacter(1 + slot);
      field->heroCharacters[slot] = nullptr;
    }
  }
}

// A child skill whose bond needs three heroes counts for its camp only while the bond holds;
// its contribution is handed over once, when its parent becomes active.
TEST_F(PassiveSkillItemTest, AChildSkillCountsWhileItsBondHolds) {
  SetSkills(11, "{ 321 }");
  HeroCharacter* hero = Hero(11, 0);
  HeroPassiveSkillItem* parent = hero->passiveSkillController->skillList()[0].get();
  ASSERT_EQ(parent->childSkills().size(), 1u);  // the missing id and the passive are skipped
  const HeroChildSkillItem* child = parent->GetHeroChildSkillItem(401);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(parent->GetHeroChildSkillItem(402), nullptr);
  EXPECT_TRUE(child->isParentActive());
  EXPECT_EQ(hero->passiveSkillController->GetChildSkillItem(321, 401), child);
  struct Case {
    std::vector<std::pair<int32_t, int32_t>> bonds;
    double campBonus;
  };
  const std::vector<Case> cases = {
      {{}, 0},
      {{{7, 2}}, 0},
      {{{7, 3}}, 17},  // 15 + 2, the two effects of the child
      {{{5, 3}, {7, 4}}, 17},
      {{{7, 2}}, 0},   // the bond breaks again
  };
  for (const Case& c : cases) {
    field->fetterInfo->fetterDic = c.bonds;
    EXPECT_DOUBLE_EQ(field->GetCampHeroProp(2, 103), c.campBonus);
    EXPECT_EQ(child->CheckActive(), c.campBonus > 0);
    EXPECT_DOUBLE_EQ(field->GetCampHeroProp(3, 103), 0);  // another camp
  }
  field->fetterInfo->fetterDic = {{7, 3}};
  hero->SetFightLevel(1);  // an activation happens once: nothing is added again
  EXPECT_DOUBLE_EQ(field->GetCampHeroProp(2, 103), 17);
  field->characterManager->RemoveCharacter(1);  // the hero gone: its entries count nothing
  EXPECT_DOUBLE_EQ(field->GetCampHeroProp(2, 103), 0);
}

// Removing a hero type drops all its entries, whichever hero made them; the others stay in order.
TEST_F(PassiveSkillItemTest, RemovingAHeroTypeLeavesTheOtherEntriesInOrder) {
  SetSkills(11, "{ 322 }");
  SetSkills(12, "{ 323 }");
  SetSkills(13, "{ 324 }");
  Hero(12, 0);
  Hero(11, 1);
  Hero(13, 2);
  EXPECT_DOUBLE_EQ(field->GetCampHeroProp(2, 103), 33);
  HeroActiveChildSkillManager camp;
  camp.AddSkill(1, 323, 404, 103, 1);
  camp.AddSkill(2, 322, 402, 103, 10);
  camp.AddSkill(3, 324, 405, 103, 2);
  camp.AddSkill(2, 322, 403, 103, 20);
  camp.AddSkill(99, 322, 402, 103, 100);  // no such hero: type 0, never counted
  EXPECT_DOUBLE_EQ(camp.GetPropValueDouble(103), 33);
  EXPECT_DOUBLE_EQ(camp.GetPropValueDouble(104), 0);
  camp.OnHeroRemove(11);
  std::vector<std::pair<int32_t, int32_t>> left;
  for (const HeroActiveChildSkillInfo& e : camp.skills()) left.emplace_back(e.heroTypeId, e.skillId);
  EXPECT_EQ(left, (std::vector<std::pair<int32_t, int32_t>>{{12, 404}, {13, 405}, {0, 402}}));
  EXPECT_DOUBLE_EQ(camp.GetPropValueDouble(103), 3);

  field->RemoveCampHeroPropsByChildSkill(11);
  EXPECT_DOUBLE_EQ(field->GetCampHeroProp(2, 103), 3);
}

}  // namespace
