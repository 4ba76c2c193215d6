/*
 * Sums property bonuses that raid features grant to groups of heroes and monsters. Changes arrive
 * keyed by camp, hero type, attack type or quality and pile up in one bag per key. Readers start
 * from a single type id instead, take the two group keys from its configuration record and add
 * what both bags hold. Fight level caps and extra debuff time are answered from state set through
 * the header's inline setters.
 */
#include "battle/bonus/RaidFeatureManager.h"

#include <any>

#include "battle/actors/HeroCharacter.h"
#include "battle/config/BuffConfig.h"
#include "battle/config/HeroBaseConfig.h"
#include "battle/config/MonsterBaseConfig.h"
#include "battle/field/BattleFieldManager.h"
#include "core/base/LuaFacade.h"
#include "engine/runtime/Random.h"

namespace {

using Bags = std::unordered_map<int32_t, BattleFieldCharacterInfo>;

// The subscript creates an empty bag for a new key, so no setup is needed. Changes add up: 5 and
// then 3 on one key and property read back as 8.
void Change(Bags& bags, int32_t key, int32_t propId, double propValue) { bags[key].ChangeValue(propId, propValue); }

// Looks up with find so that reading never inserts a bag. A missing bag and a missing property
// both give 0, which leaves the callers' sums unaffected.
double Read(const Bags& bags, int32_t key, int32_t propId) {
  auto it = bags.find(key);
  return it == bags.end() ? 0 : it->second.GetValueDouble(propId);
}

}  // namespace

void RaidFeatureManager::ChangeCampHeroProps(int32_t camp, int32_t propId, double propValue) {
  Change(campHeroProps, camp, propId, propValue);
}
void RaidFeatureManager::ChangeTypeHeroProps(int32_t heroType, int32_t propId, double propValue) {
  Change(typeHeroProps, heroType, propId, propValue);
}
void RaidFeatureManager::ChangeAttackTypeMonsterProps(int32_t attackType, int32_t propId, double propValue) {
  Change(attackTypeMonsterProps, attackType, propId, propValue);
}
void RaidFeatureManager::ChangeQualityMonsterProps(int32_t quality, int32_t propId, double propValue) {
  Change(qualityMonsterProps, quality, propId, propValue);
}

void RaidFeatureManager::RandomRemoveHero() {
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!field) return;
  std::vector<HeroCharacter*> heroes;
  for (const auto& slot : field->heroCharacters) {
    // Empty slots are dropped first, so the draw is among heroes and cannot land on a gap.
    if (HeroCharacter* hero = slot.get()) heroes.push_back(hero);
  }
  if (heroes.empty()) return;
  HeroCharacter* hero = heroes[engine::Random::Range(0, static_cast<int>(heroes.size()))];
  // A hero without info is still announced, with type id 0.
  LuaFacade::SendNotification("BATTLE_FIELD_REMOVE_HERO", std::any(hero->info ? hero->info->typeId : 0));
}

double RaidFeatureManager::GetHeroPropsValueDouble(int32_t heroTypeId, int32_t propId) const {
  // Without any hero bonus the configuration lookup is skipped.
  if (campHeroProps.empty() && typeHeroProps.empty()) return 0;
  const HeroBaseItemConfig& hero = HeroBaseConfig::GetHeroBaseItemConfig(heroTypeId);
  // Both groups count: a camp bonus of 10 and a type bonus of 5 give 15.
  return Read(campHeroProps, hero.camp, propId) + Read(typeHeroProps, hero.heroType, propId);
}

double RaidFeatureManager::GetMonsterPropsValueDouble(int32_t monsterTypeId, int32_t propId) const {
  if (attackTypeMonsterProps.empty() && qualityMonsterProps.empty()) return 0;
  const MonsterItemConfig& monster = MonsterBaseConfig::GetMonsterItemConfig(monsterTypeId);
  return Read(attackTypeMonsterProps, monster.attackType, propId) + Read(qualityMonsterProps, monster.quality, propId);
}

int32_t RaidFeatureManager::GetHeroMaxFightLevel(int32_t camp) const {
  // The camp's own entry wins even when it is lower: with {-1: 10, 2: 5}, camp 2 gets 5 and camp 1
  // gets 10.
  if (auto it = heroFightLevelMax.find(camp); it != heroFightLevelMax.end()) return it->second;
  if (auto it = heroFightLevelMax.find(-1); it != heroFightLevelMax.end()) return it->second;
  return 0;
}

float RaidFeatureManager::GetMonsterDeBuffTimePlus(int32_t buffCfgId) const {
  // The extra time goes only to buffs whose state is above 0; the buff's record is built here if
  // it is not cached yet.
  if (BuffConfig::GetBuffItemConfig(buffCfgId).state <= 0) return 0;
  return monsterDebuffTimePlus;
}
