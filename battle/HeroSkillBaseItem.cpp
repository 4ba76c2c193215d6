#include <algorithm>

#include "battle/config/BaseProps.h"
#include "battle/config/BattleConstants.h"
#include "battle/BattleFieldUtils.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/FightCalculate.h"
#include "battle/FightTickUtils.h"
#include "battle/HeroPassiveSkillItem.h"
#include "battle/HeroSkillItem.h"
#include "battle/SkillBaseItem.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/bonus/FetterInfo.h"
#include "battle/config/HeroBaseConfig.h"
#include "battle/config/HeroSkillConfig.h"
#include "battle/field/BattleFieldManager.h"
#include "battle/field/CharacterManager.h"

using Id = CharacterPropsId;

namespace {

const SkillExtraInfo* BondExtraInfo(const SkillItemConfig* info) {
  BattleFieldManager* field = BattleFieldManager::ins;
  return info && field && field->fetterInfo ? field->fetterInfo->GetSkillExtraInfo(info->skillBaseId) : nullptr;
}

}  // namespace

HeroCharacter* HeroSkillBaseItem::Owner() const {
  BattleFieldManager* field = BattleFieldManager::ins;
  return field && field->characterManager ? field->characterManager->GetHeroCharacter(ownerId) : nullptr;
}

bool HeroSkillBaseItem::CooldownPassed() const {
  return _lastReleaseTime < 0 || FightTickUtils::CurBattleTime() - _lastReleaseTime >= cd;
}

float HeroSkillBaseItem::CalcHeroCd(HeroCharacter* hero) const {
  if (info->skillType == SkillTypeEnum::Attack) return FightCalculate::GetHeroAttackCd(hero);
  return FightCalculate::GetHeroSkillCd(hero, *info, GetExtraInfoPropValueDouble(Id::SkillCdReducePlus));
}

void HeroSkillBaseItem::Init(int32_t cId, int32_t skillId, int32_t skillIndex) {
  ownerId = cId;
  _timerId = 0;
  _isActive = false;
  _idx = skillIndex;
  info = &HeroSkillConfig::GetSkillItemConfig(skillId);
  _lastReleaseTime = FightTickUtils::CurBattleTime();
  HeroCharacter* hero = Owner();
  if (!hero) return;
  cd = CalcHeroCd(hero);
  const int32_t typeId = hero->info ? hero->info->typeId : 0;
  _isShowCdProgress = info->skillBaseId == HeroBaseConfig::GetHeroBaseItemConfig(typeId).showCdSkillBaseId;
  if (_isShowCdProgress) hero->UpdateSkillCdProgress(_lastReleaseTime, cd);
}

void HeroSkillBaseItem::OnRemove() {
  BattleFieldManager* field = BattleFieldManager::ins;
  if (_timerId != 0 && field && field->fightTickUtils) field->fightTickUtils->ClearForId(_timerId);
  _timerId = 0;
}

void HeroSkillBaseItem::ReleaseSkill() {
  HeroCharacter* hero = Owner();
  if (!hero || _inRelease) return;
  InReleaseScope scope(_inRelease);
  hero->OnReleaseSkill(info->skillBaseId);
  _lastReleaseTime = FightTickUtils::CurBattleTime();
  if (info->skillType == SkillTypeEnum::Attack) {
    cd = FightCalculate::GetHeroAttackCd(hero);
    hero->PlaySkillActionWithCd(info->aniAction, cd);
  } else {
    cd = CalcHeroCd(hero);
    hero->PlaySkillAction(info->aniAction);
  }
  if (_isShowCdProgress) hero->UpdateSkillCdProgress(_lastReleaseTime, cd);
}

double HeroSkillBaseItem::GetExtraInfoPropValueDouble(int32_t propId) const {
  double v = skillExtraInfo.extraProps.GetValueDouble(propId);
  if (const SkillExtraInfo* bond = BondExtraInfo(info)) v += bond->extraProps.GetValueDouble(propId);
  return v;
}

int32_t HeroSkillBaseItem::GetExtraInfoPropValueInt(int32_t propId) const {
  int64_t v = skillExtraInfo.extraProps.GetValueInt(propId);
  if (const SkillExtraInfo* bond = BondExtraInfo(info)) v += bond->extraProps.GetValueInt(propId);
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

bool HeroSkillItem::CheckRelease() const {
  HeroCharacter* hero = Owner();
  if (!hero || !info) return false;
  if (info->skillType == SkillTypeEnum::Skill && hero->info->GetValueInt(Id::FightLevel) < info->activeFightLevel)
    return false;
  if (!CooldownPassed()) return false;
  if (info->needTarget && !BattleFieldUtils::CheckHeroSkillReleaseTarget(hero, *info)) return false;
  return true;
}

void HeroChildSkillItem::Init(int32_t owner, int32_t skillId, int32_t parentId) {
  ownerId = owner;
  parentSkillId = parentId;
  info = &HeroSkillConfig::GetSkillItemConfig(skillId);
}

void HeroPassiveSkillItem::Init(int32_t cId, int32_t skillId, int32_t skillIndex) {
  HeroSkillBaseItem::Init(cId, skillId, skillIndex);
  InitChildSkills();
}

void HeroPassiveSkillItem::InitChildSkills() {
  _childSkills.clear();
  for (int32_t id : info->childSkills) {
    const SkillItemConfig* child = HeroSkillConfig::FindSkillItemConfig(id);
    if (!child || child->skillType != SkillTypeEnum::ChildSkill) continue;
    _childSkills.emplace_back().Init(ownerId, id, info->skillId);
  }
}

void HeroPassiveSkillItem::InitConditionController(SkillConditionManager* skillConditionManager) {
  if (!_conditionCtrl) _conditionCtrl = std::make_unique<ConditionController>();
  _conditionCtrl->Init(skillConditionManager);
}

bool HeroPassiveSkillItem::CheckActiveSkill() {
  if (_isActive) return false;
  HeroCharacter* hero = Owner();
  if (!hero || hero->info->GetValueInt(Id::FightLevel) < info->activeFightLevel) return false;
  _isActive = true;
  OnSkillActive();
  return true;
}

void HeroPassiveSkillItem::OnSkillActive() {
  for (HeroChildSkillItem& child : _childSkills) child.OnParentActive();
  if (!info->conditionIds.empty() && _conditionCtrl) RecordConditionBaseline(*_conditionCtrl, info->conditionIds);
}

bool HeroPassiveSkillItem::CheckRelease(int32_t triggerType) {
  if (!_isActive) return false;
  if (!_conditionCtrl) InitConditionController(nullptr);
  if (!CheckConditionList(*_conditionCtrl, info->conditionIds, triggerType)) return false;
  if (!CooldownPassed()) return false;
  if (info->needTarget && !BattleFieldUtils::CheckHeroSkillReleaseTarget(Owner(), *info)) return false;
  return true;
}

const HeroChildSkillItem* HeroPassiveSkillItem::GetHeroChildSkillItem(int32_t childSkillId) const {
  for (const HeroChildSkillItem& child : _childSkills) {
    if (child.info && child.info->skillId == childSkillId) return &child;
  }
  return nullptr;
}
