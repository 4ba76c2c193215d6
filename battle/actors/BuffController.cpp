/*
 * Keeps an actor's buffs in a table of reusable slots and drives their start, periodic effects and
 * end. AddBuff applies the replace rule and then stores the new buff before starting it;
 * FightUpdate first removes what has ended and then fires what is due. Buff callbacks can remove
 * buffs while a walk is under way, so the walks first collect instance ids and look each one up
 * again.
 */
#include "battle/actors/BuffController.h"

#include "battle/config/BattleConstants.h"
#include "battle/FightTickUtils.h"
#include "battle/actors/BaseCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/bonus/RaidFeatureManager.h"
#include "battle/config/BuffConfig.h"
#include "battle/field/BattleFieldManager.h"

std::vector<const BuffItem*> BuffController::buffs() const {
  std::vector<const BuffItem*> out;
  for (const Slot& s : _buffs) {
    if (s.buff) out.push_back(s.buff.get());
  }
  return out;
}

// The returned pointer holds only until _buffs grows, so callers look the slot up again after
// running a buff's callbacks.
BuffController::Slot* BuffController::Find(int32_t insId) {
  for (Slot& s : _buffs) {
    if (s.buff && s.key == insId) return &s;
  }
  return nullptr;
}

BuffItem* BuffController::GetBuffByGroupId(int32_t groupId) {
  for (Slot& s : _buffs) {
    if (s.buff && s.buff->info->groupId == groupId) return s.buff.get();
  }
  return nullptr;
}

void BuffController::AddBuff(int32_t buffCfgId, int32_t fromId, const BuffPlusList* buffPlusList) {
  const BuffItemConfig& cfg = BuffConfig::GetBuffItemConfig(buffCfgId);
  BuffItem* existing = GetBuffByGroupId(cfg.groupId);
  switch (cfg.replaceType) {
    case BuffReplaceType::ResetTime:
      if (existing) {
        // Restarts the life time only: the old source, pluses and periodic clock stay, and nothing
        // is applied a second time.
        existing->createTime = FightTickUtils::CurBattleTime();
        return;
      }
      break;
    case BuffReplaceType::Cover:
      RemoveBuffByCfgId(buffCfgId);
      break;
    case BuffReplaceType::Discard:
      if (existing) return;
      break;
    default:
      break;
  }
  CreateBuffAndAdd(cfg, fromId, buffPlusList);
}

void BuffController::CreateBuffAndAdd(const BuffItemConfig& buffInfo, int32_t fromId,
                                      const BuffPlusList* buffPlusList) {
  float lifeTimePlus = 0;
  // The feature manager's extra time applies only to buffs carried by monsters.
  if (dynamic_cast<MonsterCharacter*>(_owner)) {
    BattleFieldManager* field = BattleFieldManager::ins;
    if (field && field->featureManager) lifeTimePlus = field->featureManager->GetMonsterDeBuffTimePlus(buffInfo.typeId);
  }
  const int32_t key = _insId++;
  auto buff = std::make_unique<BuffItem>();
  buff->Init(buffInfo, key, fromId, _owner && _owner->info ? _owner->info->id : 0, buffPlusList, lifeTimePlus);
  BuffItem* added = buff.get();
  if (!_freeSlots.empty()) {
    Slot& slot = _buffs[_freeSlots.back()];
    _freeSlots.pop_back();
    slot.key = key;
    slot.buff = std::move(buff);
  } else {
    _buffs.push_back(Slot{key, std::move(buff)});
  }
  // Started only once it is in the table: its first effect may kill the carrier, and the removal
  // that follows must find it. The raw pointer stays good because the buff lives on the heap and a
  // removed one is parked in _ended.
  added->OnBuffAdd();
}

void BuffController::RemoveBuff(int32_t insId) {
  Slot* slot = Find(insId);
  if (!slot) return;
  slot->buff->OnBuffRemove();
  // OnBuffRemove may have ended buffs itself; the slot is found again.
  slot = Find(insId);
  if (!slot) return;
  // Parked rather than destroyed, because this call may come from inside the buff's own OnEffect.
  _ended.push_back(std::move(slot->buff));
  slot->key = -1;
  _freeSlots.push_back(static_cast<size_t>(slot - _buffs.data()));
}

void BuffController::RemoveBuffByCfgId(int32_t cfgId) {
  std::vector<int32_t> ids;
  for (const Slot& s : _buffs) {
    if (s.buff && s.buff->info->typeId == cfgId) ids.push_back(s.key);
  }
  for (int32_t id : ids) RemoveBuff(id);
}

void BuffController::RemoveAllBuff() {
  std::vector<int32_t> ids;
  for (const Slot& s : _buffs) {
    if (s.buff) ids.push_back(s.key);
  }
  for (int32_t id : ids) RemoveBuff(id);
}

// Returns a shared scratch list that the next call overwrites.
std::vector<int32_t>& BuffController::GetRemoveBuffInsIdList() {
  _tempRemoveIds.clear();
  for (const Slot& s : _buffs) {
    if (s.buff && s.buff->CheckEnd()) _tempRemoveIds.push_back(s.key);
  }
  return _tempRemoveIds;
}

std::vector<int32_t>& BuffController::GetEffectBuffList() {
  _tempBuffs.clear();
  for (const Slot& s : _buffs) {
    if (s.buff && s.buff->CheckEffect()) _tempBuffs.push_back(s.key);
  }
  return _tempBuffs;
}

void BuffController::FightUpdate() {
  // The effects of the previous step have returned by now, so the parked buffs can be destroyed.
  _ended.clear();
  // As many free slots as slots means no live buff, for example 3 of 3.
  if (_buffs.size() == _freeSlots.size()) return;
  for (int32_t id : GetRemoveBuffInsIdList()) RemoveBuff(id);
  // A periodic effect may kill the carrier, whose death ends every buff: the due list holds ids
  // (never reused), and a buff that is gone by its turn is skipped.
  for (int32_t id : GetEffectBuffList()) {
    if (Slot* slot = Find(id)) slot->buff->OnEffect();
  }
}
