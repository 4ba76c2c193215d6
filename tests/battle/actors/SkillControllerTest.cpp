/*
 * Runs hero and monster skills on a simulated battle field and checks when each one fires, by
 * comparing release counts per skill id. Lua tables supply the skill, condition and monster rows;
 * a test picks the hero's skill list, creates the actors, then advances time with Tick or calls
 * the kill, level and target functions directly. Active skills are paced by their own cooldown and
 * by a common one that holds back the actor's other skills, while passives answer triggers from
 * creation, ticks, releases and kills. The skill list has to be written before the hero is
 * created, because its skill items already exist when creation returns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/config/BattleConstants.h"
#include "battle/BattleFieldUtils.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/FightTickUtils.h"
#include "battle/MonsterBirthLogic.h"
#include "battle/SkillConditionManager.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/HeroPassiveSkillController.h"
#include "battle/actors/HeroSkillController.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/actors/MonsterMoveController.h"
#include "battle/actors/MonsterSkillController.h"
#include "battle/actors/StateController.h"
#include "battle/config/HeroSkillConfig.h"
#include "tests/battle/actors/ActorFixture.h"

namespace {

using Id = CharacterPropsId;

// Skill rows: id = { type, cd, common_cd, active_fight_lv, need_target, release_target_type, conditions }.
constexpr const char* kSkills = R"(
  local function rows(t)
    local out = {}
    for id, r in pairs(t) do
      out[id] = { base_id = id, type = r[1], cd = r[2], common_cd = r[3], active_fight_lv = r[4] or 0,
                  need_target = r[5] or 0, release_target_type = r[6] or 0, conditions = r[7],
                  ani_action = "Attack", attack_distance = 100 }
    end
    return out
  end
  DB.heroSkillConfig = rows({
    [101] = { 1, 0, 0.8 },              -- normal attack
    [201] = { 2, 1, 0.5 }, [202] = { 2, 1, 0.5 },
    [203] = { 2, 0, 0, 0, 1, 2 },       -- needs a monster in range
    [301] = { 3, 2, 0, 2, 0, 0, { 1 } },  -- passive from fight level 2, on ActiveSkill
    [302] = { 3, 0, 0, 0, 0, 0, { 21 } }, -- passive on each release of skill 201
    [303] = { 3, 0, 0, 0, 0, 0, { 31 } }, -- passive on each kill
    [304] = { 3, 0, 0, 0, 0, 0, { 81 } }, -- passive on each kill of an elite or boss
    [305] = { 3, 0, 0, 0, 0, 0, {} },     -- passive without conditions or cooldown
  })
  DB.monsterSkillConfig = rows({
    [601] = { 1, 0, 0, 0, 1, 6 },       -- normal attack on the wall
    [602] = { 2, 2, 1 },                -- a skill every 2 s, common cooldown 1
    [701] = { 3, 1, 0, 0, 0, 0, { 1 } }, [702] = { 3, 0, 0, 0, 0, 0, { 1 } },
    [703] = { 3, 0, 0, 0, 0, 0, {} },   -- passive without conditions or cooldown
  })
  DB.skillConditionCfg = { [1] = { base_id = 1, condition_key = 1 },
                           [21] = { base_id = 21, condition_key = 2, val1 = 201, val2 = 1 },
                           [31] = { base_id = 31, condition_key = 3, val1 = 1 },
                           [81] = { base_id = 81, condition_key = 8, val1 = 1 } }
  DB.heroFightLevelCfg = { [1] = { attack_multi = 1, attack_speed_multi = 1 },
                           [2] = { attack_multi = 1, attack_speed_multi = 1 } }
  DB.monsterBaseCfg[504] = { base_id = 8, name = "walker", desc = "", fight_icon = "", quality = 1, model_id = 1,
                             skill_ids = { 601 } }
  DB.monsterBaseCfg[505] = { base_id = 9, name = "caster", desc = "", fight_icon = "", quality = 1, model_id = 1,
                             skill_ids = { 602, 601 } }
  DB.monsterBaseCfg[507] = { base_id = 11, name = "restless", desc = "", fight_icon = "", quality = 1, model_id = 1,
                             skill_ids = { 602, 601, 703 } }
  DB.monsterBaseCfg[506] = { base_id = 10, name = "passive", desc = "", fight_icon = "", quality = 1, model_id = 1,
                             skill_ids = { 701, 702 } }
)";

class SkillControllerTest : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    // The script adds rows to DB.monsterBaseCfg without creating that table, so it can only run
    // after the base SetUp.
    Lua(kSkills);
    MakeWall(1000, 1000);
  }
  // Replaces the whole star level table, leaving one row for hero type 11, the type that Hero()
  // creates. The list is Lua source text, so "{}" gives a hero without skills.
  void SetSkills(const std::string& list) { Lua("DB.heroStarLevelCfg = { [11] = { [1] = { skill_ids = " + list + " } } }"); }

  // Attack speed is a rate per 100 seconds: 100 means an attack every 1 s, 200 every 0.5 s. The id
  // is the slot plus one, so heroes in different slots get different ids. kSkills has fight level
  // rows for 1 and 2 only.
  HeroCharacter* Hero(int32_t slot = 0, double attackSpeed = 100, int32_t level = 1) {
    auto info = std::make_shared<HeroCharacterInfo>();
    info->typeId = 11;
    info->id = 1 + slot;
    info->posIndex = slot;
    info->SetValue(Id::Id, info->id);
    info->SetValue(Id::Hp, 1.0);
    info->SetValue(Id::FightLevel, level);
    info->SetValue(Id::Camp, 2);
    info->SetValue(Id::ModelId, 2);
    info->SetValue(Id::AttackSpeed, attackSpeed);
    HeroCharacter* hero = field->characterManager->CreateHeroCharacter(info);
    // The slot is filled by hand and uses the same index as posIndex above.
    field->heroCharacters[slot] = hero;
    return hero;
  }
  MonsterCharacter* Monster(int32_t typeId, engine::Vector3 pos, double attackSpeed = 100) {
    auto info = MonsterInfo(typeId);
    info->SetValue(Id::AttackSpeed, attackSpeed);
    MonsterCharacter* m = field->characterManager->CreateMonsterCharacter(info);
    // The position is set between creation and birth, so the birth step already finds the monster
    // where the test wants it.
    m->transform()->localPosition = pos;
    field->monsterBirthLogic->OnMonsterBirth(m);
    return m;
  }
  // The condition manager is reached through the concrete class, hence the casts. The actor must
  // be a hero or a monster, as the second cast is used without a check.
  static int Releases(BaseCharacter* actor, int32_t skillBaseId) {
    if (auto* h = dynamic_cast<HeroCharacter*>(actor)) return h->skillConditionManager->GetSkillReleaseTimes(skillBaseId);
    auto* m = dynamic_cast<MonsterCharacter*>(actor);
    return m->skillConditionManager->GetSkillReleaseTimes(skillBaseId);
  }
  float Now() const { return field->fightTickUtils->curTime; }
};

// Both skills have a cooldown of 1 and a common cooldown of 0.5. They become ready together at
// 1.0, list order lets 201 go first, and 202 follows when the common cooldown ends at 1.0 + 0.5 =
// 1.5.
TEST_F(SkillControllerTest, TheEarlierReadyItemFiresAndTheOtherWaitsForTheCommonCooldown) {
  SetSkills("{ 999, 201, 202 }");  // a missing record is skipped
  HeroCharacter* hero = Hero();
  ASSERT_EQ(hero->skillController->skillList().size(), 2u);
  EXPECT_EQ(hero->skillController->skillList()[0]->idx(), 1);  // positions count the skipped id
  std::vector<std::pair<float, int32_t>> releases;
  int seen201 = 0, seen202 = 0;
  for (int i = 0; i < 8; ++i) {
    Tick(0.25f);
    // The counts only grow, so a count above the last seen one marks a release in this tick,
    // logged with the time after the tick.
    if (Releases(hero, 201) > seen201) releases.emplace_back(Now(), 201), seen201 = Releases(hero, 201);
    if (Releases(hero, 202) > seen202) releases.emplace_back(Now(), 202), seen202 = Releases(hero, 202);
  }
  // Only the first two entries are checked, since 201 is ready again at 2.0, which is the last
  // tick of the loop.
  ASSERT_GE(releases.size(), 2u);
  EXPECT_FLOAT_EQ(releases[0].first, 1.0f);
  EXPECT_EQ(releases[0].second, 201);
  EXPECT_FLOAT_EQ(releases[1].first, 1.5f);
  EXPECT_EQ(releases[1].second, 202);
}

TEST_F(SkillControllerTest, AFastAttackShrinksTheCommonCooldown) {
  SetSkills("{ 101 }");
  HeroCharacter* hero = Hero(0, 200);  // an attack every 0.5 s
  // Stops at 0.75, between the first attack at 0.5 and the next one at 1.0, so exactly one release
  // is counted.
  for (int i = 0; i < 3; ++i) Tick(0.25f);
  EXPECT_EQ(Releases(hero, 101), 1);
  EXPECT_FLOAT_EQ(hero->skillController->commonCd, 0.4f);  // 0.5 x 0.8
}

TEST_F(SkillControllerTest, TheFirstAttackWaitsOneCooldownFromPlacement) {
  SetSkills("{ 101 }");
  // Ten seconds pass before the hero exists. A cooldown measured from the start of the battle
  // would have run out by then and the hero would attack at once.
  for (int i = 0; i < 100; ++i) Tick(0.1f);
  const float placed = Now();
  // 100 / (1000 / 12) = 1.2 s between attacks.
  HeroCharacter* hero = Hero(0, 1000.0 / 12);  // 1.2 s
  float first = -1;
  for (int i = 0; i < 20 && first < 0; ++i) {
    Tick(0.1f);
    if (Releases(hero, 101) > 0) first = Now();
  }
  // If no attack comes within the 20 ticks, first stays -1 and this check fails. The upper bound
  // allows one more tick of 0.1, and 1e-4 absorbs the rounding of the summed float times.
  EXPECT_GE(first, placed + 1.2f - 1e-4f);
  EXPECT_LT(first, placed + 1.3f + 1e-4f);
}

TEST_F(SkillControllerTest, AnEmptyListNeverReleases) {
  SetSkills("{}");
  HeroCharacter* hero = Hero();
  for (int i = 0; i < 40; ++i) Tick(0.25f);
  EXPECT_TRUE(hero->skillController->skillList().empty());
  EXPECT_TRUE(hero->passiveSkillController->skillList().empty());
  EXPECT_FLOAT_EQ(hero->skillController->lastReleaseTime(), 0);
}

TEST_F(SkillControllerTest, APassiveWaitsForItsFightLevelThenFiresAtOnce) {
  SetSkills("{ 301 }");
  HeroCharacter* hero = Hero(0, 100, 1);
  // Three seconds, longer than the passive's cooldown of 2, so only the missing fight level can
  // hold it back.
  for (int i = 0; i < 12; ++i) Tick(0.25f);
  EXPECT_FALSE(hero->passiveSkillController->skillList()[0]->isActive());
  EXPECT_EQ(Releases(hero, 301), 0);
  hero->SetFightLevel(2);
  EXPECT_TRUE(hero->passiveSkillController->skillList()[0]->isActive());
  // No tick runs after the level change, so the release happens inside SetFightLevel.
  EXPECT_EQ(Releases(hero, 301), 1);  // its cooldown of 2 ran since placement
  hero->SetFightLevel(2);
  EXPECT_EQ(Releases(hero, 301), 1);  // activation happens once
}

TEST_F(SkillControllerTest, AReleaseSendsTriggerTwoBeforeTheNextCheck) {
  SetSkills("{ 201, 302 }");
  HeroCharacter* hero = Hero();
  // Skill 201 has a cooldown of 1 and fires on the fourth tick, at 1.0.
  for (int i = 0; i < 4; ++i) Tick(0.25f);
  EXPECT_EQ(Releases(hero, 201), 1);
  EXPECT_EQ(Releases(hero, 302), 1);  // in the same tick
}

// A passive that holds on every trigger hears its own release (trigger 2): the release never
// re-enters itself, so each trigger releases it once, and another skill's release still does.
TEST_F(SkillControllerTest, APassiveWithoutConditionsIsNotReleasedAgainByItsOwnRelease) {
  SetSkills("{ 201, 305 }");
  HeroCharacter* hero = Hero();
  // Taken as a baseline, so that releases caused by the placement itself don't matter to the
  // counts below.
  const int placed = Releases(hero, 305);
  Tick(0.25f);  // trigger 5 only
  EXPECT_EQ(Releases(hero, 305), placed + 1);
  for (int i = 0; i < 3; ++i) Tick(0.25f);  // 1.0: skill 201 releases, its trigger 2 releases the passive
  EXPECT_EQ(Releases(hero, 201), 1);
  // Four ticks give four releases by trigger 5, and the release of 201 adds one by trigger 2: 4 +
  // 1 = 5. If the passive answered its own release, the count would be higher.
  EXPECT_EQ(Releases(hero, 305), placed + 5);

  MonsterCharacter* m = Monster(507, {0, 200, 0});
  const int born = Releases(m, 703);
  EXPECT_EQ(born, 1);  // the creation's trigger 1, without re-entering
  for (int i = 0; i < 8; ++i) Tick(0.25f);  // 2.0: skill 602 releases, its trigger 2 releases the passive
  EXPECT_EQ(Releases(m, 602), 1);
  // Eight ticks add only one release, so unlike the hero's passive this one is not released on
  // every tick.
  EXPECT_EQ(Releases(m, 703), born + 1);
}

// Skill 303 counts every kill, 304 only those of an elite or boss. Neither has a cooldown, so two
// kills at the same battle time can both count.
TEST_F(SkillControllerTest, TheKillersPassivesHearItsKills) {
  SetSkills("{ 303, 304 }");
  HeroCharacter* hero = Hero();
  MonsterCharacter* grunt = Monster(501, {0, 200, 0});
  grunt->info->SetValue(Id::Hp, 0.0);
  field->monsterBirthLogic->OnMonsterDead(grunt, hero);
  EXPECT_EQ(Releases(hero, 303), 1);
  EXPECT_EQ(Releases(hero, 304), 0);
  MonsterCharacter* chief = Monster(502, {0, 200, 0});  // quality 3
  chief->info->SetValue(Id::Hp, 0.0);
  field->monsterBirthLogic->OnMonsterDead(chief, hero);
  EXPECT_EQ(Releases(hero, 303), 2);
  EXPECT_EQ(Releases(hero, 304), 1);
}

TEST_F(SkillControllerTest, HeroReleaseTargets) {
  SetSkills("{}");
  HeroCharacter* hero = Hero();
  const SkillItemConfig& needsMonster = HeroSkillConfig::GetSkillItemConfig(203);
  EXPECT_FALSE(BattleFieldUtils::CheckHeroSkillReleaseTarget(hero, needsMonster));
  Monster(501, {0, 110, 0});  // straight ahead, out of reach
  EXPECT_FALSE(BattleFieldUtils::CheckHeroSkillReleaseTarget(hero, needsMonster));
  // An x offset of 180 counts as 90, inside the attack distance of 100, while 110 along y counts
  // in full and is outside.
  MonsterCharacter* side = Monster(501, {180, 0, 0});  // to the side, the x distance at half
  EXPECT_TRUE(BattleFieldUtils::CheckHeroSkillReleaseTarget(hero, needsMonster));
  auto inRange = BattleFieldUtils::GetHeroAttackRangeMonsterList(hero, needsMonster);
  ASSERT_EQ(inRange.size(), 1u);
  EXPECT_EQ(inRange[0], side);

  // Works on a copy, so the changed target type does not reach the shared config record.
  SkillItemConfig cfg = needsMonster;
  cfg.releaseTargetType = SkillReleaseTargetType::Wall;
  EXPECT_FALSE(BattleFieldUtils::CheckHeroSkillReleaseTarget(hero, cfg));
  cfg.releaseTargetType = SkillReleaseTargetType::SameCampHero;
  EXPECT_TRUE(BattleFieldUtils::CheckHeroSkillReleaseTarget(hero, cfg));  // the caster alone counts
  EXPECT_EQ(BattleFieldUtils::RotationZ({0, 1, 0}, 0), engine::Vector3(0, 1, 0));
  // A negative angle turns counterclockwise: up (0, 1) becomes left (-1, 0). The sine and cosine
  // are inexact, hence the tolerance.
  engine::Vector3 left = BattleFieldUtils::RotationZ({0, 1, 0}, -90);
  EXPECT_NEAR(left.x, -1, 1e-6);
  EXPECT_NEAR(left.y, 0, 1e-6);
}

TEST_F(SkillControllerTest, MonsterWallReach) {
  MonsterCharacter* m = Monster(501, {0, -250, 0});  // the wall at -300, attack distance 50
  EXPECT_TRUE(BattleFieldUtils::CheckMonsterSkillReleaseTarget(m, SkillReleaseTargetType::Wall));
  m->transform()->localPosition.y = -249.9f;
  EXPECT_FALSE(BattleFieldUtils::CheckMonsterSkillReleaseTarget(m, SkillReleaseTargetType::Wall));
  EXPECT_TRUE(BattleFieldUtils::CheckMonsterSkillReleaseTarget(m, SkillReleaseTargetType::Self));
  EXPECT_FALSE(BattleFieldUtils::CheckMonsterSkillReleaseTarget(m, SkillReleaseTargetType::Hero));
}

TEST_F(SkillControllerTest, AMonsterAttacksOneIntervalAfterArriving) {
  MonsterCharacter* m = Monster(504, {0, -150, 0});  // one second of walking
  float arrived = -1, first = -1;
  for (int i = 0; i < 60 && first < 0; ++i) {
    Tick(0.1f);
    // Arrival needs both a stopped move and a position at the reach limit, with 0.1 of slack for
    // float rounding. Only the first such tick is recorded.
    if (arrived < 0 && !m->moveController->isMoveing && m->transform()->localPosition.y <= -249.9f) arrived = Now();
    if (Releases(m, 601) > 0) first = Now();
  }
  // An attack made before arrival would end the loop with arrived still at -1, so this also
  // catches an attack while walking.
  ASSERT_GT(arrived, 0);
  // Both times are seen only at tick ends, so the one second interval may look a tick shorter or
  // two ticks longer; the extra 0.01 covers rounding.
  EXPECT_GE(first, arrived + 1.0f - 0.11f);
  EXPECT_LE(first, arrived + 1.0f + 0.21f);
}

TEST_F(SkillControllerTest, AWalkingMonsterReleasesStopsForTheCommonCooldownAndWalksOn) {
  MonsterCharacter* m = Monster(505, {0, 200, 0});
  // Up to 1.75, one tick before the cooldown of 2 ends.
  for (int i = 0; i < 7; ++i) Tick(0.25f);
  const float walked = m->transform()->localPosition.y;
  EXPECT_LT(walked, 200);
  Tick(0.25f);  // 2.0: the skill is ready
  EXPECT_EQ(Releases(m, 602), 1);
  // Measured after the tick of the release, so any step made in that tick is not taken for walking
  // during the cooldown.
  const float y = m->transform()->localPosition.y;
  for (int i = 0; i < 3; ++i) Tick(0.25f);  // within the common cooldown of 1
  EXPECT_FLOAT_EQ(m->transform()->localPosition.y, y);
  for (int i = 0; i < 2; ++i) Tick(0.25f);  // 3.25: walking on
  EXPECT_LT(m->transform()->localPosition.y, y);
}

// The cooldown of 2 goes on during the stun. The skill is ready at 2.0 but held back, and it fires
// on the first tick after the stun, at 2.25, not a full cooldown later.
TEST_F(SkillControllerTest, AStunnedMonsterReleasesNothingWhileItsCommonCooldownRuns) {
  MonsterCharacter* m = Monster(505, {0, 200, 0});
  m->stateController()->AddState(CharacterStateType::Vertigo, 1);
  for (int i = 0; i < 8; ++i) Tick(0.25f);
  EXPECT_EQ(Releases(m, 602), 0);
  m->stateController()->RemoveState(CharacterStateType::Vertigo, 1);
  Tick(0.25f);
  EXPECT_EQ(Releases(m, 602), 1);
}

// Both passives share the same condition and no tick runs. 701 has a cooldown of 1 that has not
// yet passed, so it misses the trigger, while 702 has none and fires.
TEST_F(SkillControllerTest, MonsterPassivesOnActiveSkillFireAtCreationOnlyWithoutCooldown) {
  MonsterCharacter* m = Monster(506, {0, 200, 0});
  EXPECT_EQ(Releases(m, 701), 0);
  EXPECT_EQ(Releases(m, 702), 1);
}

}  // namespace
