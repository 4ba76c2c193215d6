// The hero side of the battle field: placing, levelling and removing heroes on the six slots, the
// hooks that tell the heroes about list changes and kills, the per-hero queries and the camp bags.
#include <exception>
#include <string>

#include "battle/config/BattleConstants.h"
#include "battle/CharacterInfoLogic.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/DamageLogic.h"
#include "battle/FightCalculate.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/bonus/FetterInfo.h"
#include "battle/field/BattleFieldManager.h"
#include "battle/field/CharacterManager.h"
#include "core/base/GameVars.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIRoot.h"
#include "sound/SoundHelps.h"

namespace {

// Heroes on the field are tracked in heroCharacters: placing a hero fills a slot, removing one
// empties it, and the queries search the slots by type id. Placing, levelling and removing each
// end in OnHeroListChange, which refreshes the damage count's hero list and then fires the passive
// skills, so the slot has to be up to date before that call. The methods that change the field or
// run hooks first pass CheckStarted; the queries and the camp bags do not, and a query for an
// absent hero gives zero or null.
constexpr int kSoundHeroPlace = 11;
constexpr int kSoundHeroLevelUp = 12;
constexpr int kSoundHeroRemove = 15;

}  // namespace

// One pass over the slots answers both questions: whether the type is already on the field, which
// levels it up and returns, and which slot is free. Placing waits until the pass ends, because the
// type may stand in a slot after the first gap.
void BattleFieldManager::OnSelectHero(int32_t heroTypeId) {
  if (!CheckStarted("OnSelectHero")) return;
  int emptySlot = -1;
  for (int i = 0; i < _heroMax; ++i) {
    HeroCharacter* hero = heroCharacters[i].get();
    if (hero && hero->info && hero->info->typeId == heroTypeId) {
      hero->OnLevelUp();
      OnHeroListChange();
      SoundHelps::ins()->PlayUIEffectSound(kSoundHeroLevelUp);
      return;
    }
    // Only the first gap is kept: with slots 0 and 2 taken, emptySlot becomes 1 and stays 1 when
    // slot 3 turns out to be empty too.
    if (!hero && emptySlot < 0) emptySlot = i;
  }
  if (emptySlot >= 0) {
    BattleFieldHeroItem* item = GetHeroItem(heroTypeId);
    if (!item) return;
    SoundHelps::ins()->PlayUIEffectSound(kSoundHeroPlace);
    try {
      std::shared_ptr<HeroCharacterInfo> info = characterInfoLogic->CreateHeroCharacterInfo(emptySlot, *item);
      // The slot is assigned only after both creation calls succeed, so an exception from either
      // leaves it empty and skips the list refresh.
      heroCharacters[emptySlot] = engine::Ref<HeroCharacter>(characterManager->CreateHeroCharacter(info));
    } catch (const std::exception& e) {
      engine::Debug::LogError("BattleFieldManager: hero " + std::to_string(heroTypeId) + " cannot be placed: " + e.what());
      return;
    }
  }
  // Also reached when a new type finds all slots taken; nothing is placed then, but the refresh
  // still runs.
  OnHeroListChange();
  if (fetterInfo) fetterInfo->UpdateFetterEffect(heroCharacters);
}

void BattleFieldManager::OnSelectDemoHero(int32_t heroTypeId, int32_t fightLevel, int32_t pos) {
  if (!CheckStarted("OnSelectDemoHero")) return;
  BattleFieldHeroItem* item = GetHeroItem(heroTypeId);
  if (!item) return;
  // The range test has to come first, since it keeps the slot lookup from indexing outside the
  // array.
  if (pos < 0 || pos >= _heroMax || heroCharacters[pos]) {
    engine::Debug::LogWarning("BattleFieldManager: OnSelectDemoHero refuses hero " + std::to_string(heroTypeId) +
                              " on slot " + std::to_string(pos) + (pos < 0 || pos >= _heroMax ? " (no such slot)" : " (taken)"));
    return;
  }
  SoundHelps::ins()->PlayUIEffectSound(kSoundHeroPlace);
  HeroCharacter* hero = nullptr;
  try {
    hero = characterManager->CreateHeroCharacter(characterInfoLogic->CreateHeroCharacterInfo(pos, *item));
  } catch (const std::exception& e) {
    engine::Debug::LogError("BattleFieldManager: hero " + std::to_string(heroTypeId) + " cannot be placed: " + e.what());
    return;
  }
  // The level is set before the hero enters its slot, so the passives fired by OnHeroListChange
  // already see the requested fight level.
  if (hero) hero->SetFightLevel(fightLevel);
  heroCharacters[pos] = engine::Ref<HeroCharacter>(hero);
  OnHeroListChange();
}

void BattleFieldManager::OnRemoveHero(int32_t heroTypeId) {
  if (!CheckStarted("OnRemoveHero")) return;
  HeroCharacter* hero = GetHeroCharacter(heroTypeId);
  if (!hero) return;
  int slot = hero->heroInfo() ? hero->heroInfo()->posIndex : -1;
  // The hero's own posIndex is trusted only if that slot really holds this hero; otherwise the
  // slots are searched for the pointer. GetHeroCharacter found the hero in one of them, so the
  // search has a match.
  if (slot < 0 || slot >= _heroMax || heroCharacters[slot].get() != hero)
    for (int i = 0; i < _heroMax; ++i)
      if (heroCharacters[i].get() == hero) slot = i;
  // Copied out beforehand, so nothing has to be read from the hero once RemoveCharacter has run.
  const int32_t id = hero->info->id;
  SoundHelps::ins()->PlayUIEffectSound(kSoundHeroRemove);
  if (characterManager) characterManager->RemoveCharacter(id);
  // Emptied before the list refresh, so that the leaving hero is neither counted nor has its
  // passives fired.
  heroCharacters[slot] = engine::Ref<HeroCharacter>();
  OnHeroListChange();
  if (fetterInfo) fetterInfo->UpdateFetterEffect(heroCharacters);
  // The bags are keyed by hero type, so this drops one hero's share whole: if two heroes gave 10
  // and 5 to a property, removing the first lowers the sum from 15 to 5.
  globalHeroProps.RemoveValue(heroTypeId);
  globalMonsterProps.RemoveValue(heroTypeId);
  RemoveCampHeroProps(heroTypeId);
  RemoveCampHeroPropsByChildSkill(heroTypeId);
}

void BattleFieldManager::OnHeroListChange() {
  if (!CheckStarted("OnHeroListChange")) return;
  // The damage count gets the new list before any passive fires.
  if (damageLogic) damageLogic->damageCount.UpdateHeroTypeIdList(heroCharacters);
  for (int i = 0; i < _heroMax; ++i)
    if (HeroCharacter* hero = heroCharacters[i].get(); hero && hero->passiveSkillController)
      hero->passiveSkillController->CheckReleaseSkill(SkillTriggerType::HeroListChange);
}

void BattleFieldManager::OnMonsterDead() {
  if (!CheckStarted("OnMonsterDead")) return;
  for (int i = 0; i < _heroMax; ++i)
    if (HeroCharacter* hero = heroCharacters[i].get(); hero && hero->passiveSkillController)
      hero->passiveSkillController->CheckReleaseSkill(SkillTriggerType::MonsterDead);
}

// Heroes without info are passed over, so callers may use info on a non-null result without
// checking it.
HeroCharacter* BattleFieldManager::GetHeroCharacter(int32_t heroTypeId) const {
  for (const auto& slot : heroCharacters)
    if (HeroCharacter* hero = slot.get(); hero && hero->info && hero->info->typeId == heroTypeId) return hero;
  return nullptr;
}

engine::Vector3 BattleFieldManager::GetHeroUIRootPosition(int32_t heroTypeId) const {
  const HeroCharacter* hero = GetHeroCharacter(heroTypeId);
  if (!hero) return engine::Vector3::zero();
  engine::Vector3 p = hero->transform()->position();
  // The conversion comes before the offset, so the 50 is in the UI root's local units: a local y
  // of 120 becomes 170. Without a UI root the offset is added to the world position.
  if (const engine::UIRoot* uiRoot = GameVars::uiRoot.get()) p = uiRoot->transform()->InverseTransformPoint(p);
  p.y += 50;
  return p;
}

double BattleFieldManager::GetHeroAttackFinal(int32_t heroTypeId) const {
  HeroCharacter* hero = GetHeroCharacter(heroTypeId);
  return hero ? FightCalculate::GetHeroAttack(hero) : 0;
}

double BattleFieldManager::GetHeroAttackSpeedFinal(int32_t heroTypeId) const {
  HeroCharacter* hero = GetHeroCharacter(heroTypeId);
  return hero ? FightCalculate::GetHeroAttackSpeed(hero) : 0;
}

double BattleFieldManager::GetHeroCritRatioFinal(int32_t heroTypeId) const {
  HeroCharacter* hero = GetHeroCharacter(heroTypeId);
  return hero ? FightCalculate::GetHeroCritRatio(hero) : 0;
}

double BattleFieldManager::GetHeroCritDamageFinal(int32_t heroTypeId) const {
  HeroCharacter* hero = GetHeroCharacter(heroTypeId);
  return hero ? FightCalculate::GetHeroCritDamage(hero) : 0;
}

int32_t BattleFieldManager::GetHeroFightLevel(int32_t heroTypeId) const {
  const HeroCharacter* hero = GetHeroCharacter(heroTypeId);
  return hero ? hero->info->GetValueInt(CharacterPropsId::FightLevel) : 0;
}

// The camp's bag is created on first use and values add up: 10 and then 5 for the same hero, camp
// and key make 15.
void BattleFieldManager::AddCampHeroProps(int32_t heroTypeId, int32_t camp, int32_t key, double v) {
  _campHeroInfo[camp].ChangeValue(heroTypeId, key, v);
}

// Goes through every camp, because one hero type may have added to several.
void BattleFieldManager::RemoveCampHeroProps(int32_t heroTypeId) {
  for (auto& [camp, bag] : _campHeroInfo) bag.RemoveValue(heroTypeId);
}

// Kept apart from the plain camp bags and recorded per parent and child skill. OnRemoveHero clears
// this store by hero type id, so heroId has to be that id, not the character's.
void BattleFieldManager::AddCampHeroPropsByChildSkill(int32_t heroId, int32_t parentSkillId, int32_t childSkillId,
                                                      int32_t camp, int32_t key, double v) {
  _campHeroInfoByChildSkill[camp].AddSkill(heroId, parentSkillId, childSkillId, key, v);
}

void BattleFieldManager::RemoveCampHeroPropsByChildSkill(int32_t heroTypeId) {
  for (auto& [camp, store] : _campHeroInfoByChildSkill) store.OnHeroRemove(heroTypeId);
}
