#pragma once
// The active skills and normal attack of one hero, in the order of its skill id list: once per
// tick the first ready item is released, paced by a common cooldown shared by all of them.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/HeroSkillItem.h"

class HeroCharacter;

class HeroSkillController {
 public:
  HeroCharacter* owner = nullptr;
  float commonCd = 0;

  void Init(HeroCharacter* character) {
    owner = character;
    commonCd = 0;
    _lastReleaseTime = 0;
    InitSkillList();
  }
  // The hero's star-level skills that are not passive; a missing record is skipped, its
  // position still counted.
  void InitSkillList();
  void CheckReleaseSkill();
  void FightUpdate() { CheckReleaseSkill(); }
  HeroSkillItem* GetNextReleaseSkillItem() const;
  HeroSkillItem* GetSkillItemByBaseId(int32_t skillBaseId) const;
  void OnRemove();

  float lastReleaseTime() const { return _lastReleaseTime; }
  void SetLastReleaseTime(float value) { _lastReleaseTime = value; }
  const std::vector<std::shared_ptr<HeroSkillItem>>& skillList() const { return _skillList; }

 private:
  std::vector<std::shared_ptr<HeroSkillItem>> _skillList;
  float _lastReleaseTime = 0;
};
