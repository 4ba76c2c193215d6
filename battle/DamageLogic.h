#pragma once
// Where a hit becomes hit points lost: the hero hits on monsters (normal attack, skill, buff tick,
// execution, critical extra damage) and the monster hits on the wall, with the critical roll, the
// rounding, the kill handling and the per-hero-type statistics. One per battle.
#include <cstdint>

#include "battle/BattleFieldDamageCount.h"
#include "engine/lua/Lifetime.h"

class BaseCharacter;
class HeroCharacter;
class MonsterCharacter;

class AttackerProps {
 public:
  double attack = 0;
  double damageBonus = 0;  // percent
  double critRatio = 0;    // percent points
  double critDamage = 0;   // percent
};

class TargetProps {
 public:
  double defense = 0;
  double typeDefense = 0;  // never filled
  double critRatioReduce = 0;
  double critDamageReduce = 0;
  double typeDamageIncrease = 0;
  double typeDamageReduce = 0;
  double damageIncrease = 0;
  double damageReduce = 0;
};

// A battle service, rebuilt at each start: a life of its own for what the scripts keep of it.
class DamageLogic : public engine::lua::Lifetime {
 public:
  BattleFieldDamageCount damageCount;

  AttackerProps GetHeroAttackerProps(HeroCharacter* hero, MonsterCharacter* monster) const;
  AttackerProps GetMonsterAttackerProps(MonsterCharacter* monster) const;
  TargetProps GetMonsterTargetProps(HeroCharacter* hero, MonsterCharacter* monster) const;
  TargetProps GetWallTargetProps(MonsterCharacter* monster, BaseCharacter* wall) const;

  // The raw damage; a negative value is left as it is (the final hit is at least 1).
  static double GetAttackDamage(const AttackerProps& attackProps, const TargetProps& targetProps,
                                bool isIgnoreDamageReduce);
  static double GetSkillDamage(const AttackerProps& attackProps, const TargetProps& targetProps) {
    return GetAttackDamage(attackProps, targetProps, false);
  }
  // Draws r from [0, 100]: critical when critRatio - critRatioReduce > r.
  static bool RollCrit(const AttackerProps& attackProps, const TargetProps& targetProps);
  // The critical factor: max(critDamage - critDamageReduce, 120) / 100.
  static double CritFactor(const AttackerProps& attackProps, const TargetProps& targetProps);
  // ceil(d) in single precision, saturated at the 32-bit range, at least 1.
  static int32_t RoundHit(double d);

  void OnHandlerHeroAttackDamage(HeroCharacter* hero, MonsterCharacter* monster, double skillDamageRate,
                                 double damageBonusPlus);
  void OnHandlerHeroSkillDamage(HeroCharacter* hero, MonsterCharacter* monster, double skillDamageRate,
                                double damageBonusPlus);
  void OnHandlerHeroBuffDamage(HeroCharacter* hero, MonsterCharacter* monster, double buffDamageRate) {
    OnHandlerHeroSkillDamage(hero, monster, buffDamageRate, 0);
  }
  void OnHandlerHeroDamage(HeroCharacter* hero, MonsterCharacter* monster, double skillDamageRate,
                           double damageBonusPlus, bool isIgnoreDamageReduce);
  // Hp plus Shield (each as an integer, the sum saturated), no tip, no roll, no record.
  void OnHandlerExecuteMonsterDamage(HeroCharacter* hero, MonsterCharacter* monster);
  void OnHandlerHeroCritAddDamage(HeroCharacter* hero, MonsterCharacter* monster, double rate, double maxValue);
  void OnHandlerMonsterAttackDamage(MonsterCharacter* monster, double skillDamageRate);
  void OnHandlerMonsterSkillDamage(MonsterCharacter* monster, double skillDamageRate) {
    OnHandlerMonsterAttackDamage(monster, skillDamageRate);
  }

 private:
  static bool Usable(const BaseCharacter* c);
  // Statistics, the hurt and the kill handling shared by every hero hit.
  void ApplyHeroHit(HeroCharacter* hero, MonsterCharacter* monster, int32_t hit, bool isCrit, bool isShowTip);
};
