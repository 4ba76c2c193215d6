#pragma once
// A hero actor, as far as the formulas and the conditions read it.
#include "battle/SkillConditionManager.h"
#include "battle/actors/BaseCharacter.h"

class HeroCharacter : public BaseCharacter {
 public:
  SkillConditionManager skillConditionManager;

  HeroCharacterInfo* heroInfo() const { return static_cast<HeroCharacterInfo*>(info.get()); }

  // The situational properties (701, 702, 711 to 714) from the hero's bonus records and the camp
  // bonuses; without them all 0.
  void ModifyExtraAttackProp() {
    info->SetValue(CharacterPropsId::ExtraAttackRate, 0.0);
    info->SetValue(CharacterPropsId::ExtraAttackPlus, 0.0);
  }
  void ModifyExtraAttackSpeedProp() {
    info->SetValue(CharacterPropsId::ExtraAttackSpeedRate, 0.0);
    info->SetValue(CharacterPropsId::ExtraAttackSpeedPlus, 0.0);
  }
  void ModifyExtraCritRatioProp() { info->SetValue(CharacterPropsId::ExtraCritRatio, 0.0); }
  void ModifyExtraCritDamageProp() { info->SetValue(CharacterPropsId::ExtraCritDamage, 0.0); }
};
