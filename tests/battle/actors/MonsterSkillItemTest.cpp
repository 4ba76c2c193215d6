#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "battle/DamageLogic.h"
#include "battle/FightTickUtils.h"
#include "battle/MonsterBirthLogic.h"
#include "battle/SkillBaseItem.h"
#include "battle/actors/MonsterBulletCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/actors/MonsterMoveController.h"
#include "battle/actors/MonsterSkillController.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/field/BattleFieldRecord.h"
#include "effects/EffectManager.h"
#include "tests/battle/actors/ActorFixture.h"

namespace {

using Id = CharacterPropsId;

// Monster skills; cd 100 keeps the controller from releasing a skill the test releases itself.
constexpr const char* kMonsterSkills = R"(
  local function skill(id, t)
    t.base_id = id
    t.type = t.type or 2
    t.cd = t.cd or 100
    t.ani_action = "Attack"
    return t
  end
  DB.monsterSkillConfig = {
    [611] = skill(611, { type = 1, cd = 0, need_target = 1, release_target_type = 6, effect_target_type = 11,
                         damage_rate = 100 }),
    [612] = skill(612, { ani_bullet_id = 71, ani_bullet_count = 3, ani_bullet_times = 1, effect_target_type = 11,
                         skill_effect_ids = { 901 }, init_position = { type = 1, offset_x = 0, offset_y = -20 } }),
    [613] = skill(613, { effect_target_type = 1, skill_effect_ids = { 902 } }),
    [614] = skill(614, { effect_target_type = 1, damage_rate = 80, damage_times = 3, damage_interval = 0.5 }),
    [615] = skill(615, { effect_target_type = 6, damage_rate = 80, damage_times = 3, damage_interval = 0.5 }),
    [616] = skill(616, { ani_bullet_id = 72, ani_bullet_count = 1, ani_bullet_times = 3, ani_bullet_interval = 0.5,
                         effect_target_type = 11 }),
    [617] = skill(617, { delay_time = 0.5, ani_effect_id = 950, ani_effect_delay_time = 0.5, skill_effect_ids = { 901 } }),
    [618] = skill(618, { ani_bullet_id = 72, ani_bullet_count = 1, ani_bullet_times = 1, effect_target_type = 1,
                         damage_rate = 80, damage_times = 3, damage_interval = 0.5 }),
    [620] = skill(620, { type = 1, cd = 0, delay_time = 0.5, effect_target_type = 11, damage_rate = 100 }),
    [619] = skill(619, { effect_target_type = 11, skill_effect_ids = { 903, 904 }, buff_ids = {} }),
  }
  DB.monsterSkillEffectCfg = {
    [901] = { base_id = 901, effect_type = 10, param_value1 = 5.5 },  -- GetCoin
    [902] = { base_id = 902, effect_type = 32, param_value1 = 200 },  -- HorizontalJump
    [903] = { base_id = 903, effect_type = 6, param_key = 171, param_value1 = 4 },  -- CharacterPropsPlus
    [904] = { base_id = 904, effect_type = 31, param_value1 = 10 },  -- RecoverHp
  }
  DB.bulletConfig = { [71] = { model_id = 3, hit_times = 1, move_speed = 300, bullet_angle_id = 81 },
                      [72] = { model_id = 3, hit_times = 1, move_speed = 300 } }
  DB.bulletAngleCfg = { [81] = { angles = { -15, 0, 15 } } }
  local function monster(base, skills)
    return { base_id = base, name = "m" .. base, desc = "", fight_icon = "", quality = 1, model_id = 1,
             skill_ids = skills }
  end
  DB.monsterBaseCfg[521] = monster(21, { 611 })
  DB.monsterBaseCfg[523] = monster(23, { 620 })
  DB.monsterBaseCfg[522] = monster(22, { 612, 613, 614, 615, 616, 617, 618, 619 })
)";

class MonsterSkillItemTest : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    Lua(kMonsterSkills);
    field->damageLogic = std::make_unique<DamageLogic>();
    wall = MakeWall(1000, 1000);
    strikes0 = BattleFieldRecord::ins()->monsterAttackTimes;
  }

  MonsterCharacter* Monster(int32_t typeId, engine::Vector3 pos = {0, -250, 0}, double attackSpeed = 100) {
    auto info = MonsterInfo(typeId, 100);
    info->SetValue(Id::AttackSpeed, attackSpeed);
    info->SetValue(Id::Attack, 10.0);
    info->SetValue(Id::MoveSpeed, 0.0);  // no random share: exactly 100 a second
    info->SetValue(Id::MoveSpeedPlus, 100.0);
    MonsterCharacter* m = field->characterManager->CreateMonsterCharacter(info);
    m->transform()->localPosition = pos;
    field->monsterBirthLogic->OnMonsterBirth(m);
    return m;
  }
  static MonsterSkillItem* Skill(MonsterCharacter* m, int32_t skillId) {
    for (const auto& item : m->skillController->skillList())
      if (item->info->skillId == skillId) return item.get();
    return nullptr;
  }
  // The monster's death and removal: its object goes back to the pool.
  void Kill(MonsterCharacter* m) {
    const int32_t id = m->info->GetValueInt(Id::Id);
    m->info->SetValue(Id::Hp, 0.0);
    field->monsterBirthLogic->OnMonsterDead(m, nullptr);
    field->characterManager->RemoveCharacter(id);
  }
  double Strikes() const { return BattleFieldRecord::ins()->monsterAttackTimes - strikes0; }
  // Ticks for the given battle seconds; the battle times of the wall strikes since t0.
  std::vector<float> RunStrikes(float seconds, float t0, float dt = 0.125f) {
    std::vector<float> at;
    double seen = Strikes();
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) {
      Tick(dt);
      for (; seen < Strikes(); seen += 1) at.push_back(Now() - t0);
    }
    return at;
  }
  std::vector<MonsterBulletCharacter*> Bullets() const {
    std::vector<MonsterBulletCharacter*> out;
    for (int i = 0; i < monsterBulletRoot->transform()->childCount(); ++i)
      if (auto* b = monsterBulletRoot->transform()->GetChild(i)->gameObject()->GetComponent<MonsterBulletCharacter>())
        out.push_back(b);
    return out;
  }
  std::vector<double> Coins() const {
    std::vector<double> out;
    for (const auto& [name, body] : notes)
      if (name == "BATTLE_FIELD_COIN_ADD") out.push_back(std::any_cast<double>(body));
    return out;
  }
  float Now() const { return field->fightTickUtils->curTime; }

  WallCharacter* wall = nullptr;
  double strikes0 = 0;
};

// A monster walking down never attacks on the way; it stops at 20 s and strikes one attack cooldown
// of 1.5 s later, then every 1.5 s; pushed back while attacking it waits a full cooldown after it
// stands again.
TEST_F(MonsterSkillItemTest, TheNormalAttackIsArmedWhereTheMonsterStops) {
  MonsterCharacter* m = Monster(521, {0, 1750, 0}, 100 / 1.5);  // 2000 to walk at 100 a second
  MonsterSkillItem* attack = Skill(m, 611);
  ASSERT_NE(attack, nullptr);
  EXPECT_FLOAT_EQ(attack->cd(), 1.5f);
  float stopped = -1;
  std::vector<float> strikes;
  double seen = Strikes();
  for (int i = 0; i < 200; ++i) {  // to 25 s
    Tick(0.125f);
    if (stopped < 0 && !m->moveController->isMoveing && m->transform()->localPosition.y <= -249.9f) stopped = Now();
    for (; seen < Strikes(); seen += 1) strikes.push_back(Now());
  }
  EXPECT_NEAR(stopped, 20, 0.126f);
  ASSERT_GE(strikes.size(), 3u);
  EXPECT_GE(strikes[0], stopped + 1.5f - 1e-4f);  // never on the way, a full cooldown after it stops
  EXPECT_LE(strikes[0], stopped + 1.5f + 0.126f);
  EXPECT_NEAR(strikes[1] - strikes[0], 1.5f, 1e-4f);
  EXPECT_NEAR(strikes[2] - strikes[1], 1.5f, 1e-4f);
  EXPECT_FLOAT_EQ(m->transform()->localPosition.y, -250);

  const float pushed = Now();
  m->moveController->OnRepal(100);
  float standing = -1;
  std::vector<float> after;
  for (int i = 0; i < 80; ++i) {
    Tick(0.125f);
    if (standing < 0 && !m->moveController->isMoveing && !m->moveController->IsInRepalState() &&
        m->transform()->localPosition.y <= -249.9f && Now() > pushed + 0.2f)
      standing = Now();
    for (; seen < Strikes(); seen += 1) after.push_back(Now());
  }
  ASSERT_GT(standing, 0);
  ASSERT_FALSE(after.empty());
  EXPECT_GE(after[0], standing + 1.5f - 1e-4f);
  EXPECT_LE(after[0], standing + 1.5f + 0.126f);
}

// The damage series strikes the wall whatever the target list holds: at 0, 0.5 and 1.0 s after
// the hit step, once per live target.
TEST_F(MonsterSkillItemTest, DamageSeriesStrikeTheWallPerTarget) {
  struct Case {
    const char* name;
    int32_t skillId;
    int monsters;
    std::vector<float> strikes;
  };
  const std::vector<Case> cases = {
      {"self, three times every 0.5", 614, 1, {0, 0.5f, 1.0f}},
      {"all monsters, two of them", 615, 2, {0, 0, 0.5f, 0.5f, 1.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<MonsterCharacter*> ms;
    for (int i = 0; i < c.monsters; ++i) ms.push_back(Monster(522, {-100.0f + 200 * i, -250, 0}));
    const float t0 = Now();
    const double before = Strikes();
    Skill(ms[0], c.skillId)->ReleaseSkill();
    std::vector<float> at(static_cast<size_t>(Strikes() - before), 0.0f);
    for (float t : RunStrikes(3, t0)) at.push_back(t);
    ASSERT_EQ(at.size(), c.strikes.size());
    for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], c.strikes[i], 1e-4f) << i;
    EXPECT_TRUE(Skill(ms[0], c.skillId)->damageTimerIds().empty());  // run out, forgotten
    for (MonsterCharacter* m : ms) Kill(m);
  }
}

// OnRemove cancels every series, not only the last target's.
TEST_F(MonsterSkillItemTest, OnRemoveCancelsEveryDamageSeries) {
  MonsterCharacter* a = Monster(522, {-100, -250, 0});
  Monster(522, {100, -250, 0});
  MonsterSkillItem* item = Skill(a, 615);
  item->ReleaseSkill();
  EXPECT_EQ(Strikes(), 2);
  ASSERT_EQ(item->damageTimerIds().size(), 2u);
  const std::vector<uint32_t> ids = item->damageTimerIds();
  EXPECT_EQ(item->damageTimerId(), ids.back());
  item->OnRemove();
  EXPECT_TRUE(item->damageTimerIds().empty());
  EXPECT_EQ(item->damageTimerId(), 0u);
  EXPECT_TRUE(RunStrikes(2, Now()).empty());
}

// Three bullets fan downwards at -15, 0 and 15 degrees from the skill's release point; each
// arrival runs the effect step (a coin of 5.5, as a double), also after the monster is gone.
TEST_F(MonsterSkillItemTest, ABulletSkillFansDownAndTakesEffectAtEachArrival) {
  MonsterCharacter* m = Monster(522, {40, -250, 0});
  MonsterSkillItem* item = Skill(m, 612);
  item->ReleaseSkill();
  std::vector<MonsterBulletCharacter*> bullets = Bullets();
  ASSERT_EQ(bullets.size(), 3u);
  EXPECT_TRUE(Coins().empty());  // nothing before an arrival
  const float angles[] = {-15, 0, 15};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const float a = angles[i] * 0.017453292f;
    engine::Vector3 dir = bullets[i]->GetDirection();
    EXPECT_NEAR(dir.x, -std::sin(a), 1e-5f);
    EXPECT_NEAR(dir.y, -std::cos(a), 1e-5f);
    EXPECT_EQ(bullets[i]->ownerId, m->info->GetValueInt(Id::Id));
    EXPECT_EQ(bullets[i]->skillItem(), item);
    engine::Vector3 p = bullets[i]->transform()->localPosition;
    EXPECT_NEAR(p.x, 40, 1e-4f);
    EXPECT_NEAR(p.y, -270, 1e-4f);
  }
  EXPECT_FLOAT_EQ(bullets[0]->transform()->position().x, m->transform()->position().x);
  std::shared_ptr<MonsterSkillBaseItem> held = bullets[2]->monsterBulletInfo()->skillItem;
  bullets[0]->skillItem()->OnHandlerSkillBulletHitEffect();
  bullets[1]->skillItem()->OnHandlerSkillBulletHitEffect();
  Kill(m);
  Monster(521, {0, 400, 0});  // the object is reused
  held->OnHandlerSkillBulletHitEffect();
  EXPECT_EQ(Coins(), (std::vector<double>{5.5, 5.5, 5.5}));
}

// A jump of d draws x from [x - d, x + d] kept 10 inside the battle width; beyond the margin the
// range is ordered, so the monster lands between the margin and its reach, never outside both.
TEST_F(MonsterSkillItemTest, AHorizontalJumpLandsInsideItsOrderedRange) {
  struct Case {
    const char* name;
    float x;
    int32_t width;
    float lo, hi;
  };
  const std::vector<Case> cases = {
      {"x 300 in 720", 300, 720, 100, 350},
      {"x -300 in 720", -300, 720, -350, -100},
      {"x 600 in 720, beyond the margin", 600, 720, 350, 400},
      {"x 0 in 1280", 0, 1280, -200, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field->uiWidth = c.width;
    MonsterCharacter* m = Monster(522, {c.x, -250, 0});
    MonsterSkillItem* jump = Skill(m, 613);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 300; ++i) {
      m->transform()->localPosition = engine::Vector3(c.x, -250, 0);
      jump->ReleaseSkill();
      const engine::Vector3 p = m->transform()->localPosition;
      ASSERT_GE(p.x, c.lo);
      ASSERT_LE(p.x, c.hi);
      EXPECT_FLOAT_EQ(p.y, -250);
      lo = std::min(lo, p.x);
      hi = std::max(hi, p.x);
    }
    EXPECT_LT(lo, c.lo + (c.hi - c.lo) * 0.05f);
    EXPECT_GT(hi, c.hi - (c.hi - c.lo) * 0.05f);
    Kill(m);
  }
}

// A normal attack's start delay shrinks with an attack cooldown below 1 s.
TEST_F(MonsterSkillItemTest, TheAttackDelayScalesWithAShortCooldown) {
  struct Case {
    double attackSpeed;
    float strikeAfter;
  };
  for (const Case& c : std::vector<Case>{{250, 0.2f}, {100 / 1.5, 0.5f}, {100, 0.5f}}) {
    SCOPED_TRACE(c.attackSpeed);
    MonsterCharacter* m = Monster(523, {0, -250, 0}, c.attackSpeed);
    const float t0 = Now();
    Skill(m, 620)->ReleaseSkill();
    EXPECT_EQ(Strikes(), 0);
    const std::vector<float> at = RunStrikes(0.75f, t0, 0.05f);
    ASSERT_FALSE(at.empty());
    EXPECT_NEAR(at[0], c.strikeAfter, 0.051f);
    Kill(m);
    strikes0 = BattleFieldRecord::ins()->monsterAttackTimes;
  }
}

// Props and recovery on the wall, by the raw values.
TEST_F(MonsterSkillItemTest, PropsAndRecoveryTakeTheRawValues) {
  wall->info->SetValue(Id::Hp, 500.0);
  MonsterCharacter* m = Monster(522);
  Skill(m, 619)->ReleaseSkill();
  EXPECT_DOUBLE_EQ(wall->info->GetValueDouble(171), 4);
  EXPECT_DOUBLE_EQ(wall->info->GetValueDouble(Id::Hp), 600);  // 10 % of 1000
  EXPECT_EQ(CountNotes("BATTLE_FIELD_WALL_HP_CHANGE"), 1);
}

// Far above the wall: its bullets stay in flight for the whole test.
const engine::Vector3 kHigh{0, 2000, 0};

// A monster killed, its object taken again from the pool under a new id, while its volley, its
// damage series, its delayed start and its delayed animation effect are pending: none of them
// fires for the new monster.
TEST_F(MonsterSkillItemTest, PendingTimersOfAKilledMonsterStayQuietWhenItsObjectIsReused) {
  MonsterCharacter* m = Monster(522, kHigh);
  const int32_t oldId = m->info->GetValueInt(Id::Id);
  const size_t shown = EffectManager::ins()->shownIds.size();
  Skill(m, 616)->ReleaseSkill();  // volleys at 0, 0.5, 1.0
  Skill(m, 614)->ReleaseSkill();  // strikes at 0, 0.5, 1.0
  Skill(m, 617)->ReleaseSkill();  // its effect at 0.5, its coin at 0.5
  Skill(m, 618)->ReleaseSkill();  // a bullet; its arrival starts a series
  std::vector<MonsterBulletCharacter*> bullets = Bullets();
  ASSERT_EQ(bullets.size(), 2u);
  std::shared_ptr<MonsterSkillBaseItem> held = bullets[1]->monsterBulletInfo()->skillItem;
  held->OnHandlerSkillBulletHitEffect();
  EXPECT_EQ(Strikes(), 2);
  ASSERT_EQ(held->damageTimerIds().size(), 1u);

  Kill(m);
  MonsterCharacter* again = Monster(522, kHigh);
  ASSERT_EQ(again, m);  // the same object
  EXPECT_NE(again->info->GetValueInt(Id::Id), oldId);
  EXPECT_TRUE(RunStrikes(2, Now()).empty());
  EXPECT_EQ(Bullets().size(), 2u);
  EXPECT_TRUE(Coins().empty());
  EXPECT_EQ(EffectManager::ins()->shownIds.size(), shown);
  EXPECT_TRUE(held->damageTimerIds().empty());
}

// A monster killed while its skill's delayed start and delayed animation effect are pending, its
// death animation still playing: its object is neither removed nor taken again from the pool and
// its skill list is the same, so only looking the monster up again when the delay comes can tell
// that it died. Nothing is released.
TEST_F(MonsterSkillItemTest, ADelayedStartOfAMonsterThatDiedMeanwhileReleasesNothing) {
  MonsterCharacter* m = Monster(522, kHigh);
  const int32_t id = m->info->GetValueInt(Id::Id);
  const size_t shown = EffectManager::ins()->shownIds.size();
  MonsterSkillItem* skill = Skill(m, 617);
  skill->ReleaseSkill();  // its effect at 0.5, its coin at 0.5
  m->info->SetValue(Id::Hp, 0.0);  // dead: the death animation plays, the actor stays registered
  RunStrikes(1, Now());
  ASSERT_EQ(field->characterManager->GetMonsterCharacter(id), m) << "not removed";
  ASSERT_EQ(Skill(m, 617), skill) << "the same skill item";
  EXPECT_TRUE(Coins().empty());
  EXPECT_EQ(EffectManager::ins()->shownIds.size(), shown);
}

// Without the kill the same releases play out in full.
TEST_F(MonsterSkillItemTest, TheSameTimersFireForALiveMonster) {
  MonsterCharacter* m = Monster(522, kHigh);
  const size_t shown = EffectManager::ins()->shownIds.size();
  Skill(m, 616)->ReleaseSkill();
  Skill(m, 614)->ReleaseSkill();
  Skill(m, 617)->ReleaseSkill();
  EXPECT_EQ(RunStrikes(2, Now()).size(), 2u);
  EXPECT_EQ(Bullets().size(), 3u);
  EXPECT_EQ(Coins(), (std::vector<double>{5.5}));
  ASSERT_EQ(EffectManager::ins()->shownIds.size(), shown + 1);
  EXPECT_EQ(EffectManager::ins()->shownIds.back(), 950);
}

}  // namespace
