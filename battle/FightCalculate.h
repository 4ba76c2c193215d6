#pragma once
// The stat formulas: an actor's own properties plus the bonus providers, summed at every read.
// The formulas do not guard their inputs (an attack speed of 0 gives an infinite cooldown).
#include <cstdint>

class BaseCharacter;
class HeroCharacter;
class MonsterCharacter;
class SkillItemConfig;

class FightCalculate {
 public:
  // The provider sums: global props, bonds, raid features, gems, talents, develop effects for a
  // hero; global props, gems, develop effects for a monster.
  static double GetBattleFieldExtraHeroPropValue(HeroCharacter* hero, int32_t propId,
                                                 MonsterCharacter* monster = nullptr);
  static double GetBattleFieldExtraMonsterPropValue(MonsterCharacter* monster, int32_t propId);

  static double GetHeroFightAttackBase(HeroCharacter* hero);
  static double GetHeroAttack(HeroCharacter* hero);
  static double GetMonsterFightAttackBase(MonsterCharacter* monster);
  static double GetMonsterAttack(MonsterCharacter* monster);

  static double GetHeroFightAttackSpeedBase(HeroCharacter* hero);
  static double GetHeroAttackSpeed(HeroCharacter* hero);
  static double GetMonsterFightAttackSpeedBase(MonsterCharacter* monster);
  static double GetMonsterAttackSpeed(MonsterCharacter* monster);

  static float GetHeroAttackCd(HeroCharacter* hero);
  static float GetMonsterAttackCd(MonsterCharacter* monster);
  // Seconds of an attack at that speed, rounded to whole milliseconds, halves to even.
  static float GetAttackCdBySpeed(double attackSpeed);

  static float GetHeroSkillCd(HeroCharacter* hero, const SkillItemConfig& skillItemConfig, double skillCdReducePlus);
  static float GetMonsterSkillCd(MonsterCharacter* monster, float skillCd);

  static double GetCharacterFightDamageBonusBase(const BaseCharacter* character);
  static double GetHeroDamageBonus(HeroCharacter* hero, MonsterCharacter* monster);
  static double GetMonsterDamageBonus(MonsterCharacter* monster);

  static double GetHeroCritRatio(HeroCharacter* hero);
  static double GetHeroCritDamage(HeroCharacter* hero);
  static double GetHeroSkillIgnoreDamageReduceRatioFinal(HeroCharacter* hero);

  static double GetMonsterCritRatio(MonsterCharacter* monster);
  static double GetMonsterCritDamage(MonsterCharacter* monster);
  static double GetMonsterCritRatioReduce(MonsterCharacter* monster);
  static double GetMonsterCritDamageReduce(MonsterCharacter* monster);
  static double GetMonsterTypeDamageIncrease(int32_t heroType, MonsterCharacter* monster);
  static double GetMonsterTypeDamageReduce(int32_t heroType, MonsterCharacter* monster);
  static double GetMonsterDamageIncrease(MonsterCharacter* monster);
  static double GetMonsterDamageReduce(MonsterCharacter* monster);
  static double GetMonsterDefense(MonsterCharacter* monster);

  static double GetWallCritRatioReduce(const BaseCharacter* wall);
  static double GetWallCritDamageReduce(const BaseCharacter* wall);
  static double GetWallTypeDamageIncrease(int32_t heroType, const BaseCharacter* wall);
  static double GetWallTypeDamageReduce(int32_t heroType, const BaseCharacter* wall);
  static double GetWallDamageIncrease(const BaseCharacter* wall);
  static double GetWallDamageReduce(const BaseCharacter* wall);
};
