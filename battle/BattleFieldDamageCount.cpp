/*
 * Keeps a running damage sum per hero type and ranks the types on the field by it. Hits add to the
 * sums, a roster update rebuilds the type list, and reading that list sorts it and rebuilds the
 * parallel sums, so read the type list before the sums.
 */
#include "battle/BattleFieldDamageCount.h"

#include <algorithm>

#include "battle/config/CharacterPropsId.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterCharacter.h"

void BattleFieldDamageCount::UpdateDamageCount(int32_t damage, const HeroCharacter* hero,
                                               const MonsterCharacter* monster) {
  if (!hero || !hero->info || !monster || !monster->info) return;
  // Overkill is not counted: a 100 hit on a monster with 30 Hp adds 30.
  const double dealt = std::min(monster->info->GetValueDouble(CharacterPropsId::Hp), static_cast<double>(damage));
  _damageDic[hero->info->typeId] += dealt;
  total += dealt;
}

void BattleFieldDamageCount::UpdateHeroTypeIdList(std::span<const engine::Ref<HeroCharacter>> heroCharacters) {
  _typeIdList.clear();
  for (const auto& ref : heroCharacters) {
    const HeroCharacter* hero = ref.get();
    if (!hero || !hero->info) continue;
    _typeIdList.push_back(hero->info->typeId);
    // An existing sum survives, so a returning type continues its count.
    _damageDic.try_emplace(hero->info->typeId, 0.0);
  }
}

const std::vector<int32_t>& BattleFieldDamageCount::GetTypeIdList() {
  SortCountList();
  return _typeIdList;
}

void BattleFieldDamageCount::SortCountList() {
  std::stable_sort(_typeIdList.begin(), _typeIdList.end(),
                   [this](int32_t a, int32_t b) { return GetDamage(a) > GetDamage(b); });
  _countList.clear();
  for (int32_t id : _typeIdList) _countList.push_back(GetDamage(id));
}
