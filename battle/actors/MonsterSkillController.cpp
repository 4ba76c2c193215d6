/*
 * Builds a monster's active and passive skill lists from one config record and releases what is
 * ready. Active skills share a common cooldown and at most one is released per check, while a
 * passive trigger releases every ready item. The cooldown also gates walking, because the move
 * controller asks CheckCanMove before each step. Passive items receive the owner's condition
 * manager while their list is built, so one set later does not reach them.
 */
#include "battle/actors/MonsterSkillController.h"

#include "battle/config/BattleConstants.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/FightTickUtils.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/actors/MonsterPassiveSkillController.h"
#include "battle/config/MonsterBaseConfig.h"
#include "battle/config/MonsterSkillConfig.h"
#include "battle/config/SkillItemConfig.h"

namespace {

// Calls make(position, skill id) for each skill of the monster's record whose type is kept.
template <class Keep, class Make>
void ForEachMonsterSkill(const MonsterCharacter* monster, Keep&& keep, Make&& make) {
  // A monster without info yields no skills, which is why OwnerId can read info unchecked.
  if (!monster || !monster->info) return;
  const MonsterItemConfig& record = MonsterBaseConfig::GetMonsterItemConfig(monster->info->typeId);
  for (size_t i = 0; i < record.skillIds.size(); ++i) {
    const SkillItemConfig* cfg = MonsterSkillConfig::FindSkillItemConfig(record.skillIds[i]);
    // The position is the index in the record, not in the filtered list: with a passive in the
    // middle of three skills, the active ones get 0 and 2.
    if (cfg && keep(*cfg)) make(static_cast<int32_t>(i), record.skillIds[i]);
  }
}

int32_t OwnerId(const MonsterCharacter* monster) { return monster->info->GetValueInt(CharacterPropsId::Id); }

}  // namespace

void MonsterSkillController::InitSkillList() {
  _skillList.clear();
  ForEachMonsterSkill(
      owner, [](const SkillItemConfig& cfg) { return cfg.skillType != SkillTypeEnum::PassiveSkill; },
      [&](int32_t i, int32_t skillId) {
        auto item = std::make_shared<MonsterSkillItem>();
        item->Init(OwnerId(owner), skillId, i);
        _skillList.push_back(std::move(item));
      });
}

bool MonsterSkillController::CheckCanMove() const {
  // After Init both values are 0, so walking is allowed at once. A release at 9.5 with a cooldown
  // of 1 blocks it until 10.5.
  return FightTickUtils::CurBattleTime() - _lastReleaseTime >= commonCd;
}

MonsterSkillItem* MonsterSkillController::GetNextReleaseSkillItem() const {
  // List order is the priority: the first ready skill wins.
  for (const auto& item : _skillList) {
    if (item->CheckRelease()) return item.get();
  }
  return nullptr;
}

bool MonsterSkillController::CheckReleaseSkill() {
  const float now = FightTickUtils::CurBattleTime();
  if (now - _lastReleaseTime < commonCd) return false;
  MonsterSkillItem* item = GetNextReleaseSkillItem();
  // Nothing ready leaves the cooldown as it was, so this check does not hold the monster back from
  // walking.
  if (!item) return false;
  // Time and cooldown are set before the release, so code run by ReleaseSkill already sees the new
  // cooldown.
  _lastReleaseTime = now;
  commonCd = item->info->commonCd;
  item->ReleaseSkill();
  return true;
}

void MonsterSkillController::ResetNormalAttack() {
  for (const auto& item : _skillList) item->ResetNormalAttack();
}

void MonsterSkillController::StartNormalAttack() {
  for (const auto& item : _skillList) item->StartNormalAttack();
}

void MonsterSkillController::OnRemove() {
  for (const auto& item : _skillList) item->OnRemove();
}

void MonsterPassiveSkillController::InitSkillList() {
  _skillList.clear();
  ForEachMonsterSkill(
      owner, [](const SkillItemConfig& cfg) { return cfg.skillType == SkillTypeEnum::PassiveSkill; },
      [&](int32_t i, int32_t skillId) {
        auto item = std::make_shared<MonsterPassiveSkillItem>();
        item->Init(OwnerId(owner), skillId, i);
        item->InitConditionController(owner->skillConditionManager.get());
        _skillList.push_back(std::move(item));
      });
  // Fired after the loop so that every passive is in the list when this trigger is checked.
  CheckActiveTriggerSkill();
}

void MonsterPassiveSkillController::CheckActiveTriggerSkill() { CheckReleaseSkill(SkillTriggerType::ActiveSkill); }

std::vector<MonsterPassiveSkillItem*> MonsterPassiveSkillController::GetNextReleaseSkillList(int32_t triggerType) {
  std::vector<MonsterPassiveSkillItem*> ready;
  // The returned pointers are borrowed from _skillList and are valid only while it keeps the
  // items.
  for (const auto& item : _skillList) {
    if (item->CheckRelease(triggerType)) ready.push_back(item.get());
  }
  return ready;
}

void MonsterPassiveSkillController::CheckReleaseSkill(int32_t triggerType) {
  if (_skillList.empty()) return;
  for (MonsterPassiveSkillItem* item : GetNextReleaseSkillList(triggerType)) item->ReleaseSkill();
}

MonsterPassiveSkillItem* MonsterPassiveSkillController::GetSkillItemByBaseId(int32_t skillBaseId) const {
  for (const auto& item : _skillList) {
    if (item->info && item->info->skillBaseId == skillBaseId) return item.get();
  }
  return nullptr;
}

void MonsterPassiveSkillController::OnRemove() {
  for (const auto& item : _skillList) item->OnRemove();
}
