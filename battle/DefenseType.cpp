/*
 * Answers which property id holds a given hero type's share of a defense or damage property. Each
 * table is computed from the id of its None entry on first use, and the getters share one lookup
 * that falls back to None. The ids in CharacterPropsId must therefore keep their even spacing,
 * since a changed order there would silently redirect these lookups.
 */
#include "battle/DefenseType.h"

#include "battle/config/BattleConstants.h"
#include "battle/config/CharacterPropsId.h"

namespace {

// first + step * type for the six hero types.
DefenseType::PropIdMap Build(int32_t first, int32_t step) {
  DefenseType::PropIdMap map;
  // Both ends are included. With a step of 4, type 2 maps to first + 8.
  for (int32_t t = HeroType::None; t <= HeroType::Strategy; ++t) map.emplace(t, first + step * t);
  return map;
}

int32_t Lookup(const DefenseType::PropIdMap& map, int32_t heroType) {
  auto it = map.find(heroType);
  // A type of 9 gets the None id; at() cannot throw because Build always inserts None.
  return it != map.end() ? it->second : map.at(HeroType::None);
}

}  // namespace

const DefenseType::PropIdMap& DefenseType::defenseProps() {
  // A local static is initialised once, even with several threads, and the returned reference
  // stays valid.
  static const PropIdMap map = Build(CharacterPropsId::NoneDefense, 1);
  return map;
}
const DefenseType::PropIdMap& DefenseType::damageIncreaseProps() {
  // The step of 4 has to match the distance between neighbouring types' ids in this family.
  static const PropIdMap map = Build(CharacterPropsId::NoneTypeDamageIncrease, 4);
  return map;
}
const DefenseType::PropIdMap& DefenseType::damageIncreasePlusProps() {
  static const PropIdMap map = Build(CharacterPropsId::NoneTypeDamageIncreasePlus, 4);
  return map;
}
const DefenseType::PropIdMap& DefenseType::damageReduceProps() {
  static const PropIdMap map = Build(CharacterPropsId::NoneTypeDamageReduce, 4);
  return map;
}
const DefenseType::PropIdMap& DefenseType::damageReducePlusProps() {
  static const PropIdMap map = Build(CharacterPropsId::NoneTypeDamageReducePlus, 4);
  return map;
}

int32_t DefenseType::GetDefensePropId(int32_t heroType) { return Lookup(defenseProps(), heroType); }
int32_t DefenseType::GetDamageIncreasePropId(int32_t heroType) { return Lookup(damageIncreaseProps(), heroType); }
int32_t DefenseType::GetDamageIncreasePlusPropId(int32_t heroType) {
  return Lookup(damageIncreasePlusProps(), heroType);
}
int32_t DefenseType::GetDamageReducePropId(int32_t heroType) { return Lookup(damageReduceProps(), heroType); }
int32_t DefenseType::GetDamageReducePlusPropId(int32_t heroType) {
  return Lookup(damageReducePlusProps(), heroType);
}
