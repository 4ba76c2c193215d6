#include "battle/config/BattleConstants.h"
#include "battle/BattleFieldUtils.h"
#include "battle/FightCalculate.h"
#include "battle/FightTickUtils.h"
#include "battle/MonsterPassiveSkillItem.h"
#include "battle/MonsterSkillItem.h"
#include "battle/SkillBaseItem.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/actors/StateController.h"
#include "battle/config/MonsterSkillConfig.h"
#include "battle/field/BattleFieldManager.h"
#include "battle/field/CharacterManager.h"

MonsterCharacter* MonsterSkillBaseItem::Owner() const {
  BattleFieldManager* field = BattleFieldManager::ins;
  return field && field->characterManager ? field->characterManager->GetMonsterCharacter(ownerId) : nullptr;
}

bool MonsterSkillBaseItem::CooldownPassed() const {
  return _lastReleaseTime < 0 || FightTickUtils::CurBattleTime() - _lastReleaseTime >= _cd;
}

void MonsterSkillBaseItem::Init(int32_t cId, int32_t skillId, int32_t skillIndex) {
  _damageTimerId = 0;
  _idx = skillIndex;
  ownerId = cId;
  _timerId = 0;
  _lastReleaseTime = FightTickUtils::CurBattleTime();
  info = &MonsterSkillConfig::GetSkillItemConfig(skillId);
  CalcCd(true);
}

void MonsterSkillBaseItem::CalcCd(bool isInit) {
  MonsterCharacter* monster = Owner();
  if (info->skillType == SkillTypeEnum::Attack) {
    if (monster) _cd = FightCalculate::GetMonsterAttackCd(monster);
    if (isInit) _lastReleaseTime = -1;
  } else if (monster) {
    _cd = FightCalculate::GetMonsterSkillCd(monster, info->cd);
  }
}

void MonsterSkillBaseItem::ResetNormalAttack() {
  if (info->skillType == SkillTypeEnum::Attack) _lastReleaseTime = -1;
}

void MonsterSkillBaseItem::StartNormalAttack() {
  if (info->skillType == SkillTypeEnum::Attack) _lastReleaseTime = FightTickUtils::CurBattleTime();
}

void MonsterSkillBaseItem::OnRemove() {
  BattleFieldManager* field = BattleFieldManager::ins;
  FightTickUtils* clock = field ? field->fightTickUtils.get() : nullptr;
  if (clock && _timerId != 0) clock->ClearForId(_timerId);
  if (clock && _damageTimerId != 0) clock->ClearForId(_damageTimerId);
  _timerId = 0;
  _damageTimerId = 0;
}

void MonsterSkillBaseItem::ReleaseSkill() {
  MonsterCharacter* monster = Owner();
  if (!monster || monster->isDead() || _inRelease) return;
  InReleaseScope scope(_inRelease);
  monster->OnReleaseSkill(info->skillBaseId);
  _lastReleaseTime = FightTickUtils::CurBattleTime();
  CalcCd(false);
  if (info->skillType == SkillTypeEnum::Attack) {
    monster->PlaySkillActionWithCd(info->aniAction, _cd);
  } else {
    monster->PlaySkillAction(info->aniAction);
  }
}

bool MonsterSkillItem::CheckRelease() const {
  MonsterCharacter* monster = Owner();
  if (!monster || monster->isDead() || !monster->stateController()->CheckCanReleaseSkill()) return false;
  if (_lastReleaseTime < 0) return false;
  if (!CooldownPassed()) return false;
  if (info->needTarget && !BattleFieldUtils::CheckMonsterSkillReleaseTarget(monster, info->releaseTargetType))
    return false;
  return true;
}

void MonsterPassiveSkillItem::InitConditionController(SkillConditionManager* skillConditionManager) {
  if (!_conditionCtrl) _conditionCtrl = std::make_unique<ConditionController>();
  _conditionCtrl->Init(skillConditionManager);
}

bool MonsterPassiveSkillItem::CheckSkillConditionList(int32_t triggerType) {
  if (!_conditionCtrl) InitConditionController(nullptr);
  return CheckConditionList(*_conditionCtrl, info->conditionIds, triggerType);
}

bool MonsterPassiveSkillItem::CheckRelease(int32_t triggerType) {
  if (!CheckSkillConditionList(triggerType)) return false;
  if (!CooldownPassed()) return false;
  if (info->needTarget && !BattleFieldUtils::CheckMonsterSkillReleaseTarget(Owner(), info->releaseTargetType))
    return false;
  return true;
}
