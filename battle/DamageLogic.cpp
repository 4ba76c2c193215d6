/*
 * Carries a hit from its percent rate to the hit points taken away. A handler checks both actors,
 * collects the attacker's and the target's numbers through FightCalculate, forms the raw damage,
 * rolls for a critical, scales by the skill rate and rounds. Hero hits all end in ApplyHeroHit,
 * which counts the damage, hurts the monster and reports a kill; execution and critical extra
 * damage enter there directly and skip the formula. Monster hits follow the same formula but
 * strike the current battle's wall.
 */
#include "battle/DamageLogic.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "battle/config/CharacterPropsId.h"
#include "battle/FightCalculate.h"
#include "battle/MonsterBirthLogic.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/actors/WallCharacter.h"
#include "battle/field/BattleFieldManager.h"
#include "battle/field/BattleFieldRecord.h"
#include "engine/runtime/Random.h"

namespace {
using Id = CharacterPropsId;

// Converting NaN or an out-of-range double to an integer is undefined in C++, so these cases are
// settled before the cast.
int32_t SaturateDouble(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}
}  // namespace

// Everything behind the handlers reads info without checking, so each handler must pass its actors
// through this test first.
bool DamageLogic::Usable(const BaseCharacter* c) { return c && c->info; }

AttackerProps DamageLogic::GetHeroAttackerProps(HeroCharacter* hero, MonsterCharacter* monster) const {
  AttackerProps p;
  p.attack = FightCalculate::GetHeroAttack(hero);
  p.damageBonus = FightCalculate::GetHeroDamageBonus(hero, monster);
  p.critRatio = FightCalculate::GetHeroCritRatio(hero);
  p.critDamage = FightCalculate::GetHeroCritDamage(hero);
  return p;
}

AttackerProps DamageLogic::GetMonsterAttackerProps(MonsterCharacter* monster) const {
  AttackerProps p;
  p.attack = FightCalculate::GetMonsterAttack(monster);
  p.damageBonus = FightCalculate::GetMonsterDamageBonus(monster);
  p.critRatio = FightCalculate::GetMonsterCritRatio(monster);
  p.critDamage = FightCalculate::GetMonsterCritDamage(monster);
  return p;
}

TargetProps DamageLogic::GetMonsterTargetProps(HeroCharacter* hero, MonsterCharacter* monster) const {
  // The hero's type selects which of the monster's type damage properties count against this hit.
  const int32_t t = hero->info->GetValueInt(Id::HeroType);
  TargetProps p;
  p.defense = FightCalculate::GetMonsterDefense(monster);
  p.critRatioReduce = FightCalculate::GetMonsterCritRatioReduce(monster);
  p.critDamageReduce = FightCalculate::GetMonsterCritDamageReduce(monster);
  p.typeDamageIncrease = FightCalculate::GetMonsterTypeDamageIncrease(t, monster);
  p.typeDamageReduce = FightCalculate::GetMonsterTypeDamageReduce(t, monster);
  p.damageIncrease = FightCalculate::GetMonsterDamageIncrease(monster);
  p.damageReduce = FightCalculate::GetMonsterDamageReduce(monster);
  return p;
}

TargetProps DamageLogic::GetWallTargetProps(MonsterCharacter* monster, BaseCharacter* wall) const {
  // Here the attacking monster's HeroType selects the column, and the values come from the wall.
  const int32_t t = monster->info->GetValueInt(Id::HeroType);
  TargetProps p;
  p.defense = wall->info->GetValueDouble(Id::Defense);
  p.critRatioReduce = FightCalculate::GetWallCritRatioReduce(wall);
  p.critDamageReduce = FightCalculate::GetWallCritDamageReduce(wall);
  p.typeDamageIncrease = FightCalculate::GetWallTypeDamageIncrease(t, wall);
  p.typeDamageReduce = FightCalculate::GetWallTypeDamageReduce(t, wall);
  p.damageIncrease = FightCalculate::GetWallDamageIncrease(wall);
  p.damageReduce = FightCalculate::GetWallDamageReduce(wall);
  return p;
}

double DamageLogic::GetAttackDamage(const AttackerProps& a, const TargetProps& t, bool isIgnoreDamageReduce) {
  // The percent factors multiply one another. Attack 500, defense 100, bonus 50, type increase 20
  // and type reduce 10 give 400 * 1.5 * 1.2 * 0.9 = 648.
  double raw = (a.attack - t.defense) * (1 + a.damageBonus / 100) * (1 + t.typeDamageIncrease / 100) *
               (1 - t.typeDamageReduce / 100) * (1 + t.damageIncrease / 100);
  // Ignoring leaves out only this last factor; defense and the type reduction still apply. With a
  // reduction of 25, the 648 would become 486.
  if (!isIgnoreDamageReduce) raw *= 1 - t.damageReduce / 100;
  return raw;
}

bool DamageLogic::RollCrit(const AttackerProps& a, const TargetProps& t) {
  // The draw cannot fall below 0, so a net ratio of 0 or less never turns critical. A ratio of 30
  // against a reduction of 10 succeeds in about 20 of 100 hits.
  const float r = engine::Random::Range(0.0f, 100.0f);
  return a.critRatio - t.critRatioReduce > r;
}

double DamageLogic::CritFactor(const AttackerProps& a, const TargetProps& t) {
  double c = a.critDamage - t.critDamageReduce;
  // 150 - 20 gives a factor of 1.3, while 130 - 50 = 80 is lifted to 1.2, so crit reduction cannot
  // push a critical below 1.2 times.
  return (c > 120 ? c : 120) / 100;
}

int32_t DamageLogic::RoundHit(double d) {
  // Narrowing to float first drops tiny calculation errors: 100.0000001 becomes 100 and stays 100,
  // where a ceiling on the double would give 101.
  const int32_t hit = SaturateDouble(std::ceil(static_cast<float>(d)));
  return hit < 1 ? 1 : hit;
}

void DamageLogic::OnHandlerHeroAttackDamage(HeroCharacter* hero, MonsterCharacter* monster, double skillDamageRate,
                                            double damageBonusPlus) {
  if (!Usable(hero) || !Usable(monster) || monster->isDead()) return;
  // The three percents are added, so 20 + 150 + 30 makes 200, twice the raw damage. The monster is
  // passed along so that bonuses tied to the target can count.
  const double rate = hero->info->GetValueDouble(Id::AttackDamageRatePlus) + skillDamageRate +
                      FightCalculate::GetBattleFieldExtraHeroPropValue(hero, Id::AttackDamageRatePlus, monster);
  OnHandlerHeroDamage(hero, monster, rate, damageBonusPlus, false);
}

void DamageLogic::OnHandlerHeroSkillDamage(HeroCharacter* hero, MonsterCharacter* monster, double skillDamageRate,
                                           double damageBonusPlus) {
  if (!Usable(hero) || !Usable(monster) || monster->isDead()) return;
  const double rate = hero->info->GetValueDouble(Id::SkillDamageRatePlus) + skillDamageRate +
                      FightCalculate::GetBattleFieldExtraHeroPropValue(hero, Id::SkillDamageRatePlus, monster);
  const float r = engine::Random::Range(0.0f, 100.0f);
  // This draw is separate from the critical roll and comes before it, so one hit can both ignore
  // the reduction and be critical. A chance of 25 passes in about a quarter of the hits.
  const bool ignore = r <= static_cast<float>(FightCalculate::GetHeroSkillIgnoreDamageReduceRatioFinal(hero));
  OnHandlerHeroDamage(hero, monster, rate, damageBonusPlus, ignore);
}

void DamageLogic::OnHandlerHeroDamage(HeroCharacter* hero, MonsterCharacter* monster, double skillDamageRate,
                                      double damageBonusPlus, bool isIgnoreDamageReduce) {
  if (!Usable(hero) || !Usable(monster) || monster->isDead()) return;
  AttackerProps a = GetHeroAttackerProps(hero, monster);
  // Added to the percent before the product is formed: 50 and 10 give a factor of 1.6, not 1.5 *
  // 1.1.
  a.damageBonus += damageBonusPlus;
  const TargetProps t = GetMonsterTargetProps(hero, monster);
  double raw = GetAttackDamage(a, t, isIgnoreDamageReduce);
  const bool isCrit = RollCrit(a, t);
  if (isCrit) raw *= CritFactor(a, t);
  // A raw 648 with a critical factor of 1.3 is 842.4; at a rate of 200 that is 1684.8, and the hit
  // becomes 1685. The record receives the unrounded value.
  const double d = skillDamageRate / 100 * raw;
  BattleFieldRecord::ins()->OnCalcHeroDamage(d);
  ApplyHeroHit(hero, monster, RoundHit(d), isCrit, true);
  // Called after the hit has been applied, so the monster may already be dead. The hero is checked
  // again because the hurt and kill handling ran in between.
  if (isCrit && Usable(hero)) hero->OnDamageCrit(monster);
}

void DamageLogic::OnHandlerExecuteMonsterDamage(HeroCharacter* hero, MonsterCharacter* monster) {
  if (!Usable(hero) || !Usable(monster) || monster->isDead()) return;
  // Added in 64 bits because two large 32-bit values could overflow. Hp 300 and Shield 50 make a
  // hit of 350.
  const int64_t sum = static_cast<int64_t>(monster->info->GetValueInt(Id::Hp)) +
                      monster->info->GetValueInt(Id::Shield);
  ApplyHeroHit(hero, monster, SaturateDouble(static_cast<double>(sum)), false, false);
}

void DamageLogic::OnHandlerHeroCritAddDamage(HeroCharacter* hero, MonsterCharacter* monster, double rate,
                                             double maxValue) {
  if (!Usable(hero) || !Usable(monster) || monster->isDead()) return;
  // The rate is a percent of the full health, not of what is left. A rate of 5 on 20000 gives
  // 1000, and a maxValue of 600 limits it to 600.
  const double byHp = rate / 100 * monster->info->GetValueDouble(Id::MaxHpFinal);
  const float v = static_cast<float>(maxValue < byHp ? maxValue : byHp);
  int32_t hit = SaturateDouble(std::ceil(v));
  if (hit < 1) hit = 1;
  // Going straight to ApplyHeroHit avoids a new critical roll, so the extra damage cannot set off
  // OnDamageCrit again.
  ApplyHeroHit(hero, monster, hit, false, true);
}

void DamageLogic::ApplyHeroHit(HeroCharacter* hero, MonsterCharacter* monster, int32_t hit, bool isCrit,
                               bool isShowTip) {
  // Counted before the monster is hurt and with the full hit, including any part beyond its
  // remaining health.
  damageCount.UpdateDamageCount(hit, hero, monster);
  monster->OnHurt(hit, isCrit, isShowTip, true);
  // The handlers turn away monsters that are already dead, so a death seen here happened during
  // this hit.
  if (!monster->isDead()) return;
  BattleFieldManager* field = BattleFieldManager::ins;
  if (field && field->monsterBirthLogic) field->monsterBirthLogic->OnMonsterDead(monster, hero);
}

void DamageLogic::OnHandlerMonsterAttackDamage(MonsterCharacter* monster, double skillDamageRate) {
  if (!Usable(monster) || !monster->stateController()->CheckDamageValid()) return;
  BattleFieldManager* field = BattleFieldManager::ins;
  WallCharacter* wall = field ? field->wallCharacter.get() : nullptr;
  if (!Usable(wall) || wall->isDead()) return;
  const AttackerProps a = GetMonsterAttackerProps(monster);
  const TargetProps t = GetWallTargetProps(monster, wall);
  double raw = GetAttackDamage(a, t, false);
  const bool isCrit = RollCrit(a, t);
  if (isCrit) raw *= CritFactor(a, t);
  const double d = skillDamageRate / 100 * raw;
  BattleFieldRecord::ins()->OnCalcMonsterDamage(d, t.defense);
  wall->OnHurt(RoundHit(d), isCrit, true, true);
  // A fallen wall was turned away above, so OnDead belongs to the hit that brought it down.
  if (wall->isDead()) wall->OnDead();
}
