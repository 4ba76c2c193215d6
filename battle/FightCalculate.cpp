/*
 * Works out the numbers an actor fights with from its own property bag and the bonuses of the
 * running battle. Most scaled values follow one pattern, base plus flat amounts times one factor
 * made from the summed percents, while critical and damage percents are plain sums. Attack, attack
 * speed and the critical getters of a hero first refresh its Extra properties, and attack, attack
 * speed and hero skill cooldowns are reported to BattleFieldRecord, so a call is more than a read.
 * Actors must be present and carry info, because nothing here checks for it.
 */
#include "battle/FightCalculate.h"

#include <cmath>

#include "battle/config/BattleConstants.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/DefenseType.h"
#include "battle/GemEffectController.h"
#include "battle/TalentController.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/bonus/DevelopEffectMgr.h"
#include "battle/bonus/FetterInfo.h"
#include "battle/bonus/RaidFeatureManager.h"
#include "battle/config/HeroFightLevelConfig.h"
#include "battle/config/SkillItemConfig.h"
#include "battle/field/BattleFieldManager.h"
#include "battle/field/BattleFieldRecord.h"

namespace {

using Id = CharacterPropsId;

// The actor's own property, 0 when absent.
double P(const BaseCharacter* c, int32_t id) { return c->info->GetValueDouble(id); }

// 25 becomes 1.25. Callers add their percents first, so 20 and 30 together give 1.5 rather than
// 1.2 * 1.3 = 1.56.
double Rate(double percent) { return 1 + percent / 100; }

const HeroFightLevelItemConfig& FightLevelOf(const HeroCharacter* hero) {
  // A hero without a FightLevel property is treated as level 1.
  return HeroFightLevelConfig::GetHeroFightLevelItemConfig(hero->info->GetValueInt(Id::FightLevel, 1));
}

}  // namespace

double FightCalculate::GetBattleFieldExtraHeroPropValue(HeroCharacter* hero, int32_t propId,
                                                        MonsterCharacter* monster) {
  BattleFieldManager* field = BattleFieldManager::ins;
  // Outside a running battle there are no shared bonuses, and the actor's own properties stand
  // alone.
  if (!field) return 0;
  const int32_t typeId = hero->info->typeId;
  double v = 0;
  // The sources are simply added, and a service that does not exist contributes nothing. A new
  // hero bonus source has to be added here to reach all hero numbers.
  v += field->globalHeroProps.GetValueDouble(propId);
  // Fetter and feature bonuses are looked up by the hero's configuration type, so two heroes of
  // one type get the same amount.
  if (field->fetterInfo) v += field->fetterInfo->GetHeroPropsValueDouble(typeId, propId);
  if (field->featureManager) v += field->featureManager->GetHeroPropsValueDouble(typeId, propId);
  // Gem and develop bonuses receive the hero and the monster, so only these two can depend on the
  // individual hero or on whom it hits.
  if (field->gemEffectController) v += field->gemEffectController->GetHeroPropValueDouble(hero, propId, monster);
  // Asked by property alone, so this amount is the same for every hero.
  if (field->talentController) v += field->talentController->GetHeroPropValueDouble(propId);
  if (field->developEffectMgr) v += field->developEffectMgr->GetHeroPropValueDouble(hero, propId, monster);
  return v;
}

double FightCalculate::GetBattleFieldExtraMonsterPropValue(MonsterCharacter* monster, int32_t propId) {
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!field) return 0;
  double v = 0;
  // Monsters draw on three sources only: the global bag, gems and develop effects. Fetters,
  // features and talents do not reach them.
  v += field->globalMonsterProps.GetValueDouble(propId);
  if (field->gemEffectController) v += field->gemEffectController->GetMonsterPropValueDouble(monster, propId);
  if (field->developEffectMgr) v += field->developEffectMgr->GetMonsterPropValueDouble(monster, propId);
  return v;
}

// ---- attack

double FightCalculate::GetHeroFightAttackBase(HeroCharacter* hero) {
  // The fight level multiplies only the Attack property; flat bonuses are added afterwards and are
  // not scaled by it.
  return P(hero, Id::Attack) * FightLevelOf(hero).attackMulti;
}

double FightCalculate::GetHeroAttack(HeroCharacter* hero) {
  // Has to come before the Extra attack properties are read, so that the sum below uses their
  // current values.
  hero->ModifyExtraAttackProp();
  const double base = GetHeroFightAttackBase(hero);
  // Attack 100 at a level factor of 1.5 is 150; flat bonuses of 30 make 180, and rates of 20 and
  // 30 give 180 * 1.5 = 270.
  const double v = (base + P(hero, Id::AttackPlus) + P(hero, Id::ExtraAttackPlus) +
                    GetBattleFieldExtraHeroPropValue(hero, Id::AttackPlus)) *
                   Rate(P(hero, Id::AttackRate) + P(hero, Id::ExtraAttackRate) +
                        GetBattleFieldExtraHeroPropValue(hero, Id::AttackRate));
  BattleFieldRecord::ins()->OnCalcHeroAttack(hero->info->typeId, v);
  return v;
}

// Monsters have no level multiplier; their Attack property is the base as it stands.
double FightCalculate::GetMonsterFightAttackBase(MonsterCharacter* monster) { return P(monster, Id::Attack); }

double FightCalculate::GetMonsterAttack(MonsterCharacter* monster) {
  // The monster's own AttackPlus and AttackRate count twice.
  const double v = (GetMonsterFightAttackBase(monster) + 2 * P(monster, Id::AttackPlus) +
                    GetBattleFieldExtraMonsterPropValue(monster, Id::AttackPlus)) *
                   Rate(2 * P(monster, Id::AttackRate) + GetBattleFieldExtraMonsterPropValue(monster, Id::AttackRate));
  BattleFieldRecord::ins()->OnCalcMonsterAttack(v);
  return v;
}

// ---- attack speed

double FightCalculate::GetHeroFightAttackSpeedBase(HeroCharacter* hero) {
  return P(hero, Id::AttackSpeed) * FightLevelOf(hero).attackSpeedMulti;
}

double FightCalculate::GetHeroAttackSpeed(HeroCharacter* hero) {
  // Refreshes the Extra speed properties before they enter the sum.
  hero->ModifyExtraAttackSpeedProp();
  const double base = GetHeroFightAttackSpeedBase(hero);
  double v = (base + P(hero, Id::AttackSpeedPlus) + P(hero, Id::ExtraAttackSpeedPlus) +
              GetBattleFieldExtraHeroPropValue(hero, Id::AttackSpeedPlus)) *
             Rate(P(hero, Id::AttackSpeedRate) + P(hero, Id::ExtraAttackSpeedRate) +
                  GetBattleFieldExtraHeroPropValue(hero, Id::AttackSpeedRate));
  // The limit applies to the finished value, after all rates, so the record also sees at most 300.
  // At that speed an attack takes 0.333 seconds.
  if (v > 300) v = 300;
  BattleFieldRecord::ins()->OnCalcHeroAttackSpeed(v);
  return v;
}

double FightCalculate::GetMonsterFightAttackSpeedBase(MonsterCharacter* monster) { return P(monster, Id::AttackSpeed); }

double FightCalculate::GetMonsterAttackSpeed(MonsterCharacter* monster) {
  // Unlike the monster's attack, its own plus and rate count once here, and no upper limit is
  // applied.
  const double v =
      (GetMonsterFightAttackSpeedBase(monster) + P(monster, Id::AttackSpeedPlus) +
       GetBattleFieldExtraMonsterPropValue(monster, Id::AttackSpeedPlus)) *
      Rate(P(monster, Id::AttackSpeedRate) + GetBattleFieldExtraMonsterPropValue(monster, Id::AttackSpeedRate));
  BattleFieldRecord::ins()->OnCalcMonsterAttackSpeed(v);
  return v;
}

// ---- cooldowns

float FightCalculate::GetAttackCdBySpeed(double attackSpeed) {
  // nearbyint on the double: halves to even, and an infinite time (speed 0) stays infinite.
  const double ms = std::nearbyint(1000 / (attackSpeed / 100));
  // Speed is a percent of one attack per second: 100 gives 1 second, and 150 gives 666.67 ms,
  // rounded to 667 and returned as 0.667.
  return static_cast<float>(ms / 1000);
}

// Each query runs the whole speed calculation, including the refresh, the limit and the record
// entry.
float FightCalculate::GetHeroAttackCd(HeroCharacter* hero) { return GetAttackCdBySpeed(GetHeroAttackSpeed(hero)); }

float FightCalculate::GetMonsterAttackCd(MonsterCharacter* monster) {
  return GetAttackCdBySpeed(GetMonsterAttackSpeed(monster));
}

float FightCalculate::GetHeroSkillCd(HeroCharacter* hero, const SkillItemConfig& skillItemConfig,
                                     double skillCdReducePlus) {
  // These amounts are added to the cooldown, so they shorten it only when negative. With cd 10, a
  // sum of -2 and a rate of -25 the result is 8 * 0.75 = 6 seconds.
  const double reduce = P(hero, Id::CdReduce) + P(hero, Id::CdReducePlus) +
                        GetBattleFieldExtraHeroPropValue(hero, Id::CdReducePlus) + skillCdReducePlus;
  const double rate = Rate(P(hero, Id::CdReduceRate) + GetBattleFieldExtraHeroPropValue(hero, Id::CdReduceRate));
  const float cd = static_cast<float>((skillItemConfig.cd + reduce) * rate);
  // Only skills of type Skill are recorded; the cooldown of other types is still returned in the
  // same way.
  if (skillItemConfig.skillType == SkillTypeEnum::Skill) BattleFieldRecord::ins()->OnCalcHeroSkillCd(cd);
  return cd;
}

float FightCalculate::GetMonsterSkillCd(MonsterCharacter* monster, float skillCd) {
  // The same formula as for heroes, with the base cooldown supplied by the caller and nothing
  // recorded.
  const double sum = P(monster, Id::CdReduce) + P(monster, Id::CdReducePlus) +
                     GetBattleFieldExtraMonsterPropValue(monster, Id::CdReducePlus) + skillCd;
  return static_cast<float>(
      sum * Rate(P(monster, Id::CdReduceRate) + GetBattleFieldExtraMonsterPropValue(monster, Id::CdReduceRate)));
}

// ---- damage bonus, critical numbers, ignore chance

double FightCalculate::GetCharacterFightDamageBonusBase(const BaseCharacter* character) {
  // The part heroes and monsters share: both properties come from the actor's own bag, and the
  // callers add the battle's bonus.
  return P(character, Id::DamageBonus) + P(character, Id::DamageBonusPlus);
}

double FightCalculate::GetHeroDamageBonus(HeroCharacter* hero, MonsterCharacter* monster) {
  // Passes the target on, so the same hero can have a different bonus against different monsters.
  return GetCharacterFightDamageBonusBase(hero) + GetBattleFieldExtraHeroPropValue(hero, Id::DamageBonusPlus, monster);
}

double FightCalculate::GetMonsterDamageBonus(MonsterCharacter* monster) {
  return GetCharacterFightDamageBonusBase(monster) + GetBattleFieldExtraMonsterPropValue(monster, Id::DamageBonusPlus);
}

double FightCalculate::GetHeroCritRatio(HeroCharacter* hero) {
  // The Extra value must be refreshed before it is read. The sum is in percent points and may pass
  // 100, which still matters because the target's reduction is subtracted from it later.
  hero->ModifyExtraCritRatioProp();
  return P(hero, Id::CritRatio) + P(hero, Id::CritRatioPlus) + P(hero, Id::ExtraCritRatio) +
         GetBattleFieldExtraHeroPropValue(hero, Id::CritRatioPlus);
}

double FightCalculate::GetHeroCritDamage(HeroCharacter* hero) {
  // Refreshed first for the same reason. The result is a percent, so 150 stands for 1.5 times the
  // damage before the target's reduction.
  hero->ModifyExtraCritDamageProp();
  return P(hero, Id::CritDamage) + P(hero, Id::CritDamagePlus) + P(hero, Id::ExtraCritDamage) +
         GetBattleFieldExtraHeroPropValue(hero, Id::CritDamagePlus);
}

double FightCalculate::GetHeroSkillIgnoreDamageReduceRatioFinal(HeroCharacter* hero) {
  // A chance in percent points, which DamageLogic compares with a draw from 0 to 100 on skill
  // hits.
  return P(hero, Id::SkillIgnoreDamageReduceRatio) + P(hero, Id::SkillIgnoreDamageReduceRatioPlus) +
         GetBattleFieldExtraHeroPropValue(hero, Id::SkillIgnoreDamageReduceRatioPlus);
}

// ---- monster

namespace {

// p(own) + p(plus) + Y(plus)
double MonsterSum(MonsterCharacter* m, int32_t own, int32_t plus) {
  // Battle bonuses are looked up under the plus id only; an amount stored in the battle's bags
  // under the own id would not be counted. Own 10, plus 5 and a battle bonus of 3 give 18.
  return P(m, own) + P(m, plus) + FightCalculate::GetBattleFieldExtraMonsterPropValue(m, plus);
}

}  // namespace

double FightCalculate::GetMonsterCritRatio(MonsterCharacter* m) {
  return MonsterSum(m, Id::CritRatio, Id::CritRatioPlus);
}
double FightCalculate::GetMonsterCritDamage(MonsterCharacter* m) {
  return MonsterSum(m, Id::CritDamage, Id::CritDamagePlus);
}
double FightCalculate::GetMonsterCritRatioReduce(MonsterCharacter* m) {
  return MonsterSum(m, Id::CritRatioReduce, Id::CritRatioReducePlus);
}
double FightCalculate::GetMonsterCritDamageReduce(MonsterCharacter* m) {
  return MonsterSum(m, Id::CritDamageReduce, Id::CritDamageReducePlus);
}
double FightCalculate::GetMonsterTypeDamageIncrease(int32_t heroType, MonsterCharacter* m) {
  // Both ids come from the same hero type, so the monster's own value and its bonus always
  // describe the same column; an unknown type uses None for both.
  return MonsterSum(m, DefenseType::GetDamageIncreasePropId(heroType),
                    DefenseType::GetDamageIncreasePlusPropId(heroType));
}
double FightCalculate::GetMonsterTypeDamageReduce(int32_t heroType, MonsterCharacter* m) {
  return MonsterSum(m, DefenseType::GetDamageReducePropId(heroType), DefenseType::GetDamageReducePlusPropId(heroType));
}
double FightCalculate::GetMonsterDamageIncrease(MonsterCharacter* m) {
  return MonsterSum(m, Id::DamageIncrease, Id::DamageIncreasePlus);
}
double FightCalculate::GetMonsterDamageReduce(MonsterCharacter* m) {
  return MonsterSum(m, Id::DamageReduce, Id::DamageReducePlus);
}
double FightCalculate::GetMonsterDefense(MonsterCharacter* m) {
  // Defense 100, plus 20 and a battle bonus of 30 make 150; a total rate of 10 raises that to 165.
  // The rate applies to the bonuses as well as the base.
  return MonsterSum(m, Id::Defense, Id::DefensePlus) *
         Rate(P(m, Id::DefenseRate) + GetBattleFieldExtraMonsterPropValue(m, Id::DefenseRate));
}

// ---- wall: its own properties only (its bonuses entered its bag at its creation)

double FightCalculate::GetWallCritRatioReduce(const BaseCharacter* w) {
  // Adding the battle's bonuses here as well would count them twice.
  return P(w, Id::CritRatioReduce) + P(w, Id::CritRatioReducePlus);
}
double FightCalculate::GetWallCritDamageReduce(const BaseCharacter* w) {
  return P(w, Id::CritDamageReduce) + P(w, Id::CritDamageReducePlus);
}
double FightCalculate::GetWallTypeDamageIncrease(int32_t heroType, const BaseCharacter* w) {
  // For the wall, heroType is that of the attacking monster, as DamageLogic passes it.
  return P(w, DefenseType::GetDamageIncreasePropId(heroType)) +
         P(w, DefenseType::GetDamageIncreasePlusPropId(heroType));
}
double FightCalculate::GetWallTypeDamageReduce(int32_t heroType, const BaseCharacter* w) {
  return P(w, DefenseType::GetDamageReducePropId(heroType)) + P(w, DefenseType::GetDamageReducePlusPropId(heroType));
}
double FightCalculate::GetWallDamageIncrease(const BaseCharacter* w) {
  return P(w, Id::DamageIncrease) + P(w, Id::DamageIncreasePlus);
}
double FightCalculate::GetWallDamageReduce(const BaseCharacter* w) {
  // The percent is taken off the raw damage: a sum of 25 leaves three quarters of it.
  return P(w, Id::DamageReduce) + P(w, Id::DamageReducePlus);
}
