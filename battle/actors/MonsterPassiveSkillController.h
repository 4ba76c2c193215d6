#pragma once
// The passive skills of one monster, released by triggers; every ready passive of a trigger is
// collected before any is released.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/config/BattleConstants.h"
#include "battle/MonsterPassiveSkillItem.h"

class MonsterCharacter;

class MonsterPassiveSkillController {
 public:
  MonsterCharacter* owner = nullptr;

  void Init(MonsterCharacter* character) {
    owner = character;
    InitSkillList();
  }
  void InitSkillList();
  void CheckActiveTriggerSkill();
  void CheckReleaseSkill(int32_t triggerType);
  void FightUpdate() { CheckReleaseSkill(SkillTriggerType::TimeInterval); }
  std::vector<MonsterPassiveSkillItem*> GetNextReleaseSkillList(int32_t triggerType);
  MonsterPassiveSkillItem* GetSkillItemByBaseId(int32_t skillBaseId) const;
  void OnRemove();

  const std::vector<std::shared_ptr<MonsterPassiveSkillItem>>& skillList() const { return _skillList; }

 private:
  std::vector<std::shared_ptr<MonsterPassiveSkillItem>> _skillList;
};
