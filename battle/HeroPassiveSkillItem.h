#pragma once
// A hero's passive skill: active from its fight level on, released by triggers when its
// conditions hold, its cooldown has run and its target is there.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/SkillBaseItem.h"
#include "battle/bonus/ConditionController.h"

class HeroCharacter;
class SkillConditionManager;
class SkillEffectItemConfig;

// A child skill of a passive skill. When its parent becomes active it hands its camp props to
// the battle manager once; they count while its bond conditions hold.
class HeroChildSkillItem {
 public:
  const SkillItemConfig* info = nullptr;
  int32_t ownerId = 0;
  int32_t parentSkillId = 0;

  void Init(int32_t ownerId, int32_t skillId, int32_t parentSkillId);
  // Marks the parent active (for good) and hands over every AddSameCampHeroProps effect.
  void OnParentActive();
  bool isParentActive() const { return _isParentActive; }
  // The parent is active and the bond conditions hold.
  bool CheckActive() const;
  // Every condition in order, stopping at the first that fails; an empty list passes.
  bool CheckActiveCondition() const;
  // A bond condition: the bond value1 counted with at least value2 heroes; other keys fail.
  bool CheckCondition(int32_t conditionId) const;
  void OnEffectAddSameCampHeroProps(HeroCharacter* hero, const SkillEffectItemConfig& effectCfg);

 private:
  bool _isParentActive = false;
};

class HeroPassiveSkillItem : public HeroSkillBaseItem {
 public:
  void Init(int32_t cId, int32_t skillId, int32_t skillIndex) override;
  // The base's, then a HighestAttackHero skill takes its buffs back from its last targets.
  void OnRemove() override;
  // A HighestAttackHero skill first takes its buffs back from its last targets, so they stay on
  // one hero at a time; then the base effect step.
  void OnHandlerSkillEffect(BaseCharacter* hitTarget, double finalDamageRate, bool isDirectTrigger) override;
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
  void RemoveAddBuffs();

  std::unique_ptr<ConditionController> _conditionCtrl;
  std::vector<HeroChildSkillItem> _childSkills;
};
