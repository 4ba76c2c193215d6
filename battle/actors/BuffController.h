#pragma once
// The live buffs of one actor, by instance id, under their replace rules, advanced once per frame:
// ended buffs are removed before due buffs take effect. The table is walked in insertion order,
// except that an entry added after removals takes the slot of the most recently removed one.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/actors/BuffItem.h"

class BaseCharacter;

class BuffController {
 public:
  // Owner set, instance counter back to 0.
  void Init(BaseCharacter* character) {
    _owner = character;
    _insId = 0;
  }

  void AddBuff(int32_t buffCfgId, int32_t fromId, const BuffPlusList* buffPlusList = nullptr);
  void RemoveBuff(int32_t insId);
  void RemoveBuffByCfgId(int32_t cfgId);
  void RemoveAllBuff();
  void FightUpdate();

  BaseCharacter* owner() const { return _owner; }
  // The live buffs in table order (tests).
  std::vector<const BuffItem*> buffs() const;

 private:
  struct Slot {
    int32_t key = -1;
    std::unique_ptr<BuffItem> buff;  // none while the slot is free
  };

  BuffItem* GetBuffByGroupId(int32_t groupId);
  void CreateBuffAndAdd(const BuffItemConfig& buffInfo, int32_t fromId, const BuffPlusList* buffPlusList);
  std::vector<int32_t>& GetRemoveBuffInsIdList();
  // The instance ids of the buffs due a periodic effect.
  std::vector<int32_t>& GetEffectBuffList();
  Slot* Find(int32_t insId);

  BaseCharacter* _owner = nullptr;
  int32_t _insId = 0;
  std::vector<Slot> _buffs;
  std::vector<size_t> _freeSlots;  // most recently freed last
  // Ended buffs, kept until the next step: an effect that kills the carrier ends its own buff.
  std::vector<std::unique_ptr<BuffItem>> _ended;
  std::vector<int32_t> _tempRemoveIds;
  std::vector<int32_t> _tempBuffs;
};
