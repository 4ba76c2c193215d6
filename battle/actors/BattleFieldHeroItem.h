/*
 * Gathers one hero type's starting values before the hero exists. Each setter writes one entry of
 * baseProps, and the star is kept both as a field and in the bag.
 */
#pragma once
// The per-hero-type battle input the scripts fill: type, star and the base values copied into a
// new hero's bag.
#include <cstdint>

#include "battle/config/BaseProps.h"
#include "battle/config/CharacterPropsId.h"

class BattleFieldHeroItem {
 public:
  BattleFieldHeroItem() = default;
  explicit BattleFieldHeroItem(int32_t heroTypeId) : typeId(heroTypeId) {}

  int32_t typeId = 0;
  // This default is not written to baseProps here; only SetStar puts the star there.
  int32_t star = 1;
  BaseProps baseProps;

  // Updates both copies of the star; assigning the field directly would leave the bag's Star entry
  // behind.
  void SetStar(int32_t value) {
    star = value;
    baseProps.SetValue(CharacterPropsId::Star, value);
  }
  void SetAttack(double value) { baseProps.SetValue(CharacterPropsId::Attack, value); }
  void SetAttackSpeed(double value) { baseProps.SetValue(CharacterPropsId::AttackSpeed, value); }
  void SetCrit(double value) { baseProps.SetValue(CharacterPropsId::CritRatio, value); }
  void SetCritDamage(double value) { baseProps.SetValue(CharacterPropsId::CritDamage, value); }
  void SetCdReduce(double value) { baseProps.SetValue(CharacterPropsId::CdReduce, value); }
  void SetSkillDamageRatePlus(double value) { baseProps.SetValue(CharacterPropsId::SkillDamageRatePlus, value); }
  void SetAttackDamageRatePlus(double value) { baseProps.SetValue(CharacterPropsId::AttackDamageRatePlus, value); }
};
