#pragma once
// The active skills and normal attack of one monster: asked first in every tick of the monster; a
// release stops the monster for the common cooldown. The normal attack is armed and disarmed by
// the monster's movement.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/MonsterSkillItem.h"

class MonsterCharacter;

class MonsterSkillController {
 public:
  MonsterCharacter* owner = nullptr;
  float commonCd = 0;

  void Init(MonsterCharacter* character) {
    owner = character;
    commonCd = 0;
    _lastReleaseTime = 0;
    InitSkillList();
  }
  void InitSkillList();
  // True when a skill was released this tick.
  bool CheckReleaseSkill();
  void FightUpdate() { CheckReleaseSkill(); }
  // Battle time since the last release is at least the common cool-down.
  bool CheckCanMove() const;
  MonsterSkillItem* GetNextReleaseSkillItem() const;
  void ResetNormalAttack();
  void StartNormalAttack();
  void OnRemove();

  float lastReleaseTime() const { return _lastReleaseTime; }
  void SetLastReleaseTime(float value) { _lastReleaseTime = value; }
  const std::vector<std::shared_ptr<MonsterSkillItem>>& skillList() const { return _skillList; }

 private:
  std::vector<std::shared_ptr<MonsterSkillItem>> _skillList;
  float _lastReleaseTime = 0;
};
