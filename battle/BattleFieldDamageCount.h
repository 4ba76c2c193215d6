#pragma once
// The damage heroes dealt in one battle, per hero type and in total. A type's sum is created at 0
// when the type enters the field and kept when it leaves.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/scene/Object.h"

class HeroCharacter;
class MonsterCharacter;

class BattleFieldDamageCount {
 public:
  double total = 0;

  // Counts min(the monster's Hp before the hit, damage) for the hero's type.
  void UpdateDamageCount(int32_t damage, const HeroCharacter* hero, const MonsterCharacter* monster);
  // The types of the heroes on the six slots, in slot order.
  void UpdateHeroTypeIdList(std::span<const engine::Ref<HeroCharacter>> heroCharacters);
  // Sorts, then returns the type list.
  const std::vector<int32_t>& GetTypeIdList();
  // The type list by sum, largest first; the sums list follows it.
  void SortCountList();
  const std::vector<double>& GetCountList() const { return _countList; }
  double GetDamage(int32_t heroTypeId) const {
    auto it = _damageDic.find(heroTypeId);
    return it == _damageDic.end() ? 0 : it->second;
  }

 private:
  std::unordered_map<int32_t, double> _damageDic;
  std::vector<int32_t> _typeIdList;
  std::vector<double> _countList;
};
