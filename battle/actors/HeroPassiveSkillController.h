#pragma once
// The passive skills of one hero: activated from their fight level on, released by triggers.
// Every ready passive of a trigger is collected before any is released.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/config/BattleConstants.h"
#include "battle/HeroPassiveSkillItem.h"

class HeroCharacter;

class HeroPassiveSkillController {
 public:
  HeroCharacter* owner = nullptr;

  void Init(HeroCharacter* character) {
    owner = character;
    InitSkillList();
  }
  void InitSkillList();
  // Activates the passives whose fight level is reached and releases those of them ready for
  // ActiveSkill.
  void CheckActiveTriggerSkill();
  void CheckReleaseSkill(int32_t triggerType);
  void FightUpdate() { CheckReleaseSkill(SkillTriggerType::TimeInterval); }
  std::vector<HeroPassiveSkillItem*> GetNextReleaseSkillList(int32_t triggerType);
  HeroPassiveSkillItem* GetSkillItemByBaseId(int32_t skillBaseId) const;
  const HeroChildSkillItem* GetChildSkillItem(int32_t skillId, int32_t childSkillId) const;
  void OnRemove();

  const std::vector<std::shared_ptr<HeroPassiveSkillItem>>& skillList() const { return _skillList; }

 private:
  std::vector<std::shared_ptr<HeroPassiveSkillItem>> _skillList;
};
