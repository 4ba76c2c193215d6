#pragma once
// A hero's passive skill: active from its fight level on, released by triggers when its
// conditions hold, its cooldown has run and its target is there.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/SkillBaseItem.h"
#include "battle/bonus/ConditionController.h"

class SkillConditionManager;

// A child skill of a passive skill; it knows whether its parent is active.
class HeroChildSkillItem {
 public:
  const SkillItemConfig* info = nullptr;
  int32_t ownerId = 0;
  int32_t parentSkillId = 0;

  void Init(int32_t ownerId, int32_t skillId, int32_t parentSkillId);
  void OnParentActive() { _isParentActive = true; }
  bool isParentActive() const { return _isParentActive; }

 private:
  bool _isParentActive = false;
};

class HeroPassiveSkillItem : public HeroSkillBaseItem {
 public:
  void Init(int32_t cId, int32_t skillId, int32_t skillIndex) override;
  void InitConditionController(SkillConditionManager* skillConditionManager);
  // True when this call activated the skill (its hero reached the fight level).
  bool CheckActiveSkill();
  bool CheckRelease(int32_t triggerType);
  const HeroChildSkillItem* GetHeroChildSkillItem(int32_t childSkillId) const;

  ConditionController* conditionCtrl() const { return _conditionCtrl.get(); }
  const std::vector<HeroChildSkillItem>& childSkills() const { return _childSkills; }

 private:
  void InitChildSkills();
  void OnSkillActive();

  std::unique_ptr<ConditionController> _conditionCtrl;
  std::vector<HeroChildSkillItem> _childSkills;
};
