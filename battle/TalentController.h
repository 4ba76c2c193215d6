#pragma once
// The talents of a battle: every special talent row up to the battle input's talent index, each
// base at its highest level, firing on its condition and adding to the wall, hero and
// abnormal-buff bags.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "battle/config/BaseProps.h"
#include "battle/SkillConditionManager.h"
#include "battle/TalentItem.h"
#include "engine/lua/Lifetime.h"

class BuffItemConfig;
class TalentItemConfig;

// A battle service, rebuilt at each start: a life of its own for what the scripts keep of it.
class TalentController : public engine::lua::Lifetime {
 public:
  // The talents' own counters, shared by every talent.
  SkillConditionManager conditionManager;

  // Builds the owned talents and fires trigger 1; none when the talent index is 0 or less.
  void Init();
  // The records owned at a track position, in the order their base ids were first met.
  const std::vector<const TalentItemConfig*>& GetTalentItemCfgs(int32_t talentIdx);
  // Every talent that fires for the trigger is collected first, then their effects apply in order.
  void CheckEffect(int32_t triggerType);
  const std::vector<TalentItem*>& GetEffectList(int32_t triggerType);
  void FightUpdate();

  double GetHeroPropValueDouble(int32_t propId) const { return _heroProps.GetValueDouble(propId); }
  BaseProps* GetWallProps() { return &_wallProps; }
  double GetBuffPropValueDouble(const BuffItemConfig& buffInfo, int32_t propId) const;
  void OnHandleWallProps(int32_t propId, double propValue) { _wallProps.ChangeValue(propId, propValue); }
  void OnHandleGlobalHeroProps(int32_t propId, double propValue) { _heroProps.ChangeValue(propId, propValue); }
  void OnHandleAbnormalBuffProps(int32_t propId, double propValue) {
    _abnormalBuffProps.ChangeValue(propId, propValue);
  }

  const std::vector<std::unique_ptr<TalentItem>>& talentItems() const { return _talentItems; }

 private:
  std::vector<std::unique_ptr<TalentItem>> _talentItems;
  std::vector<TalentItem*> list;  // reused by every check
  std::unordered_map<int32_t, size_t> dicHelp;  // base id -> position in talentItemCfgs
  std::vector<const TalentItemConfig*> talentItemCfgs;
  BaseProps _heroProps;
  BaseProps _wallProps;
  BaseProps _abnormalBuffProps;
};
