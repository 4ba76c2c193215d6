/*
 * Turns the battle's gem effects into property bonuses and wall healing. Init sorts the configured
 * effects once into property bags, summed rates and lists, and sends the card weight bonus out as
 * a notification. The getters test their conditions again at each call, against the current wave,
 * wall health, monster health or distance, so nothing here needs updating when those change. The
 * wave, kill and level-up hooks heal the wall by the rates Init added up.
 */
#include "battle/GemEffectController.h"

#include <any>

#include "battle/config/BattleConstants.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/InsertionOrder.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/actors/StateController.h"
#include "battle/actors/WallCharacter.h"
#include "battle/config/BuffConfig.h"
#include "battle/config/GemEffectConfig.h"
#include "battle/config/SkillAoeConfig.h"
#include "battle/field/BattleFieldCSData.h"
#include "battle/field/BattleFieldManager.h"
#include "core/base/LuaFacade.h"
#include "engine/runtime/Random.h"
#include "engine/scene/Transform.h"

using Id = CharacterPropsId;

// One effect carries up to two property changes, and both go into the same bag. A property key of
// 0 or below marks an unused slot.
void GemEffectController::ChangeProps(BaseProps& bag, const GemEffectItemConfig& cfg) {
  if (cfg.paramKey1 > 0) bag.ChangeValue(cfg.paramKey1, cfg.paramValue1);
  if (cfg.paramKey2 > 0) bag.ChangeValue(cfg.paramKey2, cfg.paramValue2);
}

// Uses find because indexing the map would insert an empty bag for a key that was merely asked
// about. An unknown key contributes 0.
double GemEffectController::Read(const KeyedProps& bags, int32_t key, int32_t propId) {
  auto it = bags.find(key);
  return it == bags.end() ? 0 : it->second.GetValueDouble(propId);
}

// Nothing is cleared first, so this must run once per object: a second run would add the recovery
// rates again. In the same way, an id listed twice counts twice towards them.
void GemEffectController::Init() {
  for (int32_t id : BattleFieldCSData::ins()->GetGemEffectIds()) {
    const GemEffectItemConfig& cfg = GemEffectConfig::GetGemEffectItemConfig(id);
    switch (cfg.effectType) {
      case GemEffectEnum::HeroRefreshWeightUp:
        LuaFacade::SendNotification("BATTLE_FIELD_REFRESH_CARD_WEIGHT_PLUS", std::any(cfg.paramValue1));
        break;
      case GemEffectEnum::HeroPropsToAll: OnHandleHeroPropsToAll(cfg); break;
      case GemEffectEnum::HeroPropsByCamp: OnHandleHeroPropsByCamp(cfg); break;
      case GemEffectEnum::HeroPropsByType: OnHandleHeroPropsByType(cfg); break;
      case GemEffectEnum::HeroPropsByWave: OnHandleHeroPropsByWave(cfg); break;
      case GemEffectEnum::HeroPropsByWallHp: OnHandleHeroPropsByWallHp(cfg); break;
      case GemEffectEnum::HeroPropsByBoss: OnHandleHeroPropsByBoss(cfg); break;
      case GemEffectEnum::MonsterPropsByHp: OnHandleMonsterPropsByHp(cfg); break;
      case GemEffectEnum::MonsterPropsByDistance: OnHandleMonsterPropsByDistance(cfg); break;
      case GemEffectEnum::RecoverHpRateByWave: _recoverWallHpRateByWave += cfg.paramValue1; break;
      case GemEffectEnum::RecoverHpRateByKillBoss: _recoverWallHpRateByKillBoss += cfg.paramValue1; break;
      case GemEffectEnum::RecoverHpRateByLevelUp: _recoverWallHpRateByLevelUp += cfg.paramValue1; break;
      case GemEffectEnum::WallProps: OnHandleWallProps(cfg); break;
      case GemEffectEnum::BuffPropsByState: OnHandleBuffPropsByState(cfg); break;
      // The list keeps a pointer to the config entry, not a copy, so the entry must stay in place
      // for as long as this object is used. The same holds for the critical damage list.
      case GemEffectEnum::HeroDamageBonusFloat: _heroDamageBonusFloatRandom.push_back(&cfg); break;
      case GemEffectEnum::CritAddDamage: _critAddDamageList.push_back(&cfg); break;
      case GemEffectEnum::AoePropsByType: OnHandleAoePropsByType(cfg); break;
      case GemEffectEnum::WallImmuneDamageTimeByHp: OnHandleWallImmuneDamageTimeByHp(cfg); break;
      case GemEffectEnum::HeroPropsByBuff: OnHandleHeroPropsByBuff(cfg); break;
      default: break;
    }
  }
}

// Indexing creates the bag the first time a key is met, so later effects with the same key change
// that same bag. The other keyed handlers work alike.
void GemEffectController::OnHandleHeroPropsByCamp(const GemEffectItemConfig& cfg) {
  ChangeProps(_heroPropsByCamp[cfg.paramKey], cfg);
}
void GemEffectController::OnHandleHeroPropsByType(const GemEffectItemConfig& cfg) {
  ChangeProps(_heroPropsByType[cfg.paramKey], cfg);
}
void GemEffectController::OnHandleHeroPropsByWave(const GemEffectItemConfig& cfg) {
  ChangeProps(_heroPropsByWave[cfg.paramKey], cfg);
}
void GemEffectController::OnHandleHeroPropsByWallHp(const GemEffectItemConfig& cfg) {
  ChangeProps(_heroPropsByWallHp[cfg.paramKey], cfg);
}
void GemEffectController::OnHandleMonsterPropsByHp(const GemEffectItemConfig& cfg) {
  ChangeProps(_monsterPropsByHp[cfg.paramKey], cfg);
}
void GemEffectController::OnHandleMonsterPropsByDistance(const GemEffectItemConfig& cfg) {
  ChangeProps(_monsterPropsByDistance[cfg.paramKey], cfg);
}
void GemEffectController::OnHandleBuffPropsByState(const GemEffectItemConfig& cfg) {
  ChangeProps(_buffPropsByState[cfg.paramKey], cfg);
}
void GemEffectController::OnHandleAoePropsByType(const GemEffectItemConfig& cfg) {
  ChangeProps(_aoePropsByType[cfg.paramKey], cfg);
}
void GemEffectController::OnHandleHeroPropsByBuff(const GemEffectItemConfig& cfg) {
  ChangeProps(_heroPropsByMonsterBuff[cfg.paramKey], cfg);
}

void GemEffectController::OnHandleWallImmuneDamageTimeByHp(const GemEffectItemConfig& cfg) {
  // Effects with the same threshold share one entry and their seconds add up: 1.5 and 2 seconds at
  // key 50 give a single entry of 3.5.
  EntryOf(_wallImmuneDamageTimeByHp, cfg.paramKey) += cfg.paramValue1;
}

double GemEffectController::HeroDamageBonusFloatRandom() const {
  // Without such an effect no random number is drawn, so the random sequence does not advance.
  if (_heroDamageBonusFloatRandom.empty()) return 0;
  float lo = 0, hi = 0;
  // The bounds are summed first and one number is drawn over the total range, not one per effect.
  // Effects of 0.1 to 0.3 and 0 to 0.2 give a single draw between 0.1 and 0.5.
  for (const GemEffectItemConfig* cfg : _heroDamageBonusFloatRandom) {
    lo += static_cast<float>(cfg->paramValue1);
    hi += static_cast<float>(cfg->paramValue2);
  }
  return engine::Random::Range(lo, hi);
}

// Starts from the bonus for all heroes and adds each conditional bag that applies. A null hero
// skips the camp and type bags, and a null monster skips the boss and monster state bags, so a
// read without a target leaves those bonuses out.
double GemEffectController::GetHeroPropValueDouble(const HeroCharacter* hero, int32_t propId,
                                                   const MonsterCharacter* monster) const {
  double s = _heroProps.GetValueDouble(propId);
  if (hero && hero->info) {
    if (!_heroPropsByCamp.empty()) s += Read(_heroPropsByCamp, hero->info->GetValueInt(Id::Camp), propId);
    if (!_heroPropsByType.empty()) s += Read(_heroPropsByType, hero->info->GetValueInt(Id::HeroType), propId);
  }
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!_heroPropsByWave.empty() && field) {
    int32_t curWave = field->curWave();
    // The key is the last wave on which the bag counts: key 5 still applies on wave 5 and stops at
    // wave 6. Bags stack, so on wave 3 the keys 5 and 8 both add.
    for (const auto& [key, bag] : _heroPropsByWave) {
      if (key >= curWave) s += bag.GetValueDouble(propId);
    }
  }
  if (!_heroPropsByWallHp.empty() && field && field->wallCharacter) {
    double ratio = field->wallCharacter->GetCurHpRate();
    // Keys are percentages and the wall must be strictly below them. At a rate of 0.4 the keys 50
    // and 70 both count, while 40 does not. Dividing by 100.0 keeps the fraction that integer
    // division would drop.
    for (const auto& [key, bag] : _heroPropsByWallHp) {
      if (key / 100.0 > ratio) s += bag.GetValueDouble(propId);
    }
  }
  if (monster && monster->info) {
    if (monster->info->GetValueInt(Id::Quality) > 1) s += _heroPropsByBoss.GetValueDouble(propId);
    if (!_heroPropsByMonsterBuff.empty()) {
      // The member is a scratch list reused between calls to save allocations, and it is emptied
      // so that states of the previous monster do not count. Because this const method writes to
      // it, two threads must not run it at once on the same object.
      _tempBuffStates.clear();
      const_cast<MonsterCharacter*>(monster)->stateController()->GetAllStates(_tempBuffStates);
      for (int32_t state : _tempBuffStates) s += Read(_heroPropsByMonsterBuff, state, propId);
    }
  }
  // The bonus is drawn anew at each read of this property, so two reads in the same frame can
  // differ. A caller that needs one consistent value has to keep the result.
  if (propId == Id::DamageBonusPlus) s += HeroDamageBonusFloatRandom();
  return s;
}

double GemEffectController::GetMonsterPropValueDouble(const MonsterCharacter* monster, int32_t propId) const {
  if (!monster || !monster->info) return 0;
  double s = 0;
  if (!_monsterPropsByHp.empty()) {
    double ratio = monster->info->GetValueDouble(Id::Hp) / monster->info->GetValueDouble(Id::MaxHpFinal);
    // The test runs the other way from the wall's: a bag counts while the monster's health is
    // above its key. At 60 percent health key 50 adds and key 70 does not.
    for (const auto& [key, bag] : _monsterPropsByHp) {
      if (key / 100.0 < ratio) s += bag.GetValueDouble(propId);
    }
  }
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!_monsterPropsByDistance.empty() && field && field->wallCharacter) {
    // Just the vertical gap matters, and it is signed. Key 3 counts at a gap of 2.5 but not at 3,
    // and a monster below the wall has a negative gap, so keys of 0 and up all count.
    double d = monster->transform()->localPosition.y - field->wallCharacter->transform()->localPosition.y;
    for (const auto& [key, bag] : _monsterPropsByDistance) {
      if (key > d) s += bag.GetValueDouble(propId);
    }
  }
  return s;
}

double GemEffectController::GetBuffPropValueDouble(const BuffItemConfig& buffInfo, int32_t propId) const {
  return Read(_buffPropsByState, buffInfo.state, propId);
}

double GemEffectController::GetAoePropsValueDouble(const SkillAoeItemConfig& aoeInfo, int32_t propId) const {
  return Read(_aoePropsByType, aoeInfo.showType, propId);
}

void GemEffectController::RecoverWallHp(double rate) {
  BattleFieldManager* field = BattleFieldManager::ins;
  // Does nothing when there is no battle or no wall, so the hooks need not check for either.
  if (WallCharacter* wall = field ? field->wallCharacter.get() : nullptr) wall->RecoverHp(rate);
}

void GemEffectController::OnWaveStart() {
  if (_recoverWallHpRateByWave > 0) RecoverWallHp(_recoverWallHpRateByWave);
}

void GemEffectController::OnKillMonster(const MonsterCharacter* monster) {
  // Uses the same quality threshold as the boss bag in GetHeroPropValueDouble; change both
  // together to keep the two effects agreeing on which monsters count.
  if (_recoverWallHpRateByKillBoss > 0 && monster && monster->info &&
      monster->info->GetValueInt(Id::Quality) > 1) {
    RecoverWallHp(_recoverWallHpRateByKillBoss);
  }
}

void GemEffectController::OnBattleFieldLevelUp() {
  if (_recoverWallHpRateByLevelUp > 0) RecoverWallHp(_recoverWallHpRateByLevelUp);
}
