/*
 * Applies a buff to its carrier and takes it back again. Init works out the life time and damage
 * rate from the config row and the bonus sources, OnBuffAdd puts on state, props and effect object
 * and fires the first periodic effect, and OnBuffRemove undoes the first three. Source and carrier
 * are held as ids and looked up at each step, so a character that is gone turns the step into
 * nothing. The carrier must therefore still be found by its id when its buffs are removed.
 */
#include "battle/actors/BuffItem.h"

#include "battle/BattleCommon.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/DamageLogic.h"
#include "battle/FightTickUtils.h"
#include "battle/GemEffectController.h"
#include "battle/TalentController.h"
#include "battle/actors/BaseCharacter.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/actors/StateController.h"
#include "battle/bonus/DevelopEffectMgr.h"
#include "battle/config/BuffConfig.h"
#include "battle/config/BuffPropsPlusConfig.h"
#include "battle/field/BattleFieldManager.h"
#include "battle/field/CharacterManager.h"
#include "effects/EffectManager.h"
#include "effects/EffectThing.h"

using Id = CharacterPropsId;

namespace {

using battlecommon::Now;

BaseCharacter* Character(int32_t id) {
  BattleFieldManager* field = BattleFieldManager::ins;
  return field && field->characterManager ? field->characterManager->GetCharacter(id) : nullptr;
}

// Adding and removing both walk the props through here, so they touch the same entries. An id
// listed in both the config and a plus is visited twice: 10 and 5 add up to 15.
void ForEachProp(const BuffItemConfig& cfg, const BuffPlusList& pluses, const auto& fn) {
  if (cfg.props) {
    for (const auto& [id, value] : *cfg.props) fn(id, value);
  }
  for (const BuffPropsPlusItemConfig* plus : pluses) {
    if (plus && plus->props) {
      for (const auto& [id, value] : *plus->props) fn(id, value);
    }
  }
}

}  // namespace

void BuffItem::Init(const BuffItemConfig& buffInfo, int32_t insId_, int32_t fromId, int32_t targetId,
                    const BuffPlusList* buffPlusList, float lifeTimePlus) {
  // Only the address is kept, so the config row must outlive the buff.
  info = &buffInfo;
  insId = insId_;
  _fromId = fromId;
  _targetId = targetId;
  // Copies the list but not the rows it points to; removal needs the same pluses that were added.
  if (buffPlusList) _buffPropsPlusList = *buffPlusList;
  InitInfo(buffPlusList, lifeTimePlus);
}

void BuffItem::InitInfo(const BuffPlusList* buffPlusList, float lifeTimePlus) {
  BattleFieldManager* field = BattleFieldManager::ins;
  const BuffItemConfig& cfg = *info;
  // A bonus source that is not there counts as 0.
  auto gem = [&](int32_t p) {
    return field && field->gemEffectController ? field->gemEffectController->GetBuffPropValueDouble(cfg, p) : 0.0;
  };
  auto talent = [&](int32_t p) {
    return field && field->talentController ? field->talentController->GetBuffPropValueDouble(cfg, p) : 0.0;
  };
  auto develop = [&](int32_t p) {
    return field && field->developEffectMgr ? field->developEffectMgr->GetBuffPropValueDouble(cfg, p) : 0.0;
  };

  _buffDamageRate = cfg.damageRate;
  float lifePlus = lifeTimePlus;
  if (buffPlusList) {
    for (const BuffPropsPlusItemConfig* plus : *buffPlusList) {
      if (!plus) continue;
      _buffDamageRate += plus->damagePlus;
      lifePlus += plus->lifeTimePlus;
    }
  }
  _buffDamageRate += gem(Id::BuffDamageRatePlus) + develop(Id::BuffDamageRatePlus);

  const float rate = static_cast<float>(gem(Id::BuffTimesRate) + talent(Id::BuffTimesRate) + develop(Id::BuffTimesRate));
  float seconds = lifePlus;
  seconds += static_cast<float>(gem(Id::BuffTimesPlus));
  seconds += static_cast<float>(talent(Id::BuffTimesPlus));
  seconds += static_cast<float>(develop(Id::BuffTimesPlus));
  seconds += cfg.lifeTime;
  // The percentage also scales the flat bonuses: a config life of 5 s, 3 s of pluses and a rate of
  // 50 give 1.5 x 8 = 12 s.
  _lifeTime = (rate / 100.0f + 1.0f) * seconds;
}

void BuffItem::OnBuffAdd() {
  createTime = Now();
  BaseCharacter* carrier = Character(_targetId);
  if (!carrier) return;
  AddStateToTarget();
  AddPropsToTarget();
  AddEffectToTarget();
  // Comes last because it may kill the carrier: state, props and effect are then already in place
  // for the removal to undo.
  OnEffect();
}

void BuffItem::AddStateToTarget() {
  if (BaseCharacter* carrier = Character(_targetId)) carrier->stateController()->AddState(info->state, info->typeId);
}

void BuffItem::RemoveStateFromTarget() {
  if (BaseCharacter* carrier = Character(_targetId)) carrier->stateController()->RemoveState(info->state, info->typeId);
}

void BuffItem::AddPropsToTarget() {
  BaseCharacter* carrier = Character(_targetId);
  if (!carrier || !carrier->info) return;
  // Values go in as relative changes, so buffs on the same prop overlap and each takes back just
  // its own share.
  ForEachProp(*info, _buffPropsPlusList, [&](int32_t id, double value) { carrier->info->ChangeValue(id, value); });
}

void BuffItem::RemovePropsFromTarget() {
  BaseCharacter* carrier = Character(_targetId);
  if (!carrier || !carrier->info) return;
  ForEachProp(*info, _buffPropsPlusList, [&](int32_t id, double value) {
    // Ending a shield buff takes away all shield, from other sources too.
    if (id == Id::Shield) {
      carrier->info->SetValue(Id::Shield, 0.0);
    } else {
      carrier->info->ChangeValue(id, -value);
    }
  });
}

void BuffItem::AddEffectToTarget() {
  BaseCharacter* carrier = Character(_targetId);
  if (!carrier || info->buffEffectId <= 0) return;
  EffectThing* effect = _effectThing.Show(info->buffEffectId, carrier->GetEffectContainer(), engine::Vector3{});
  if (!effect) return;
  if (effect->isLoaded()) {
    carrier->OnAddEffect();
    return;
  }
  // Loading may finish after the carrier is gone; the reference then gives null and the call is
  // skipped.
  engine::Ref<BaseCharacter> carrierRef(carrier);
  effect->fnLoaded.push_back([carrierRef](EffectThing*) {
    if (BaseCharacter* c = carrierRef.get()) c->OnAddEffect();
  });
}

void BuffItem::RemoveEffect() {
  // An effect whose own life ended is the pool's again (maybe another buff's): only a held one goes back.
  _effectThing.Recover();
}

void BuffItem::OnEffect() {
  // Set before the checks, so the interval restarts even when a dead source or carrier makes this
  // effect do nothing.
  _lastEffectTime = Now();
  BaseCharacter* from = Character(_fromId);
  BaseCharacter* carrier = Character(_targetId);
  if (!from || !carrier || from->isDead() || carrier->isDead()) return;
  // Tests the config's own rate, so bonuses alone never turn a harmless buff into a damaging one;
  // the damage itself uses the rate with bonuses.
  if (info->damageRate > 0) {
    auto* hero = dynamic_cast<HeroCharacter*>(from);
    auto* monster = dynamic_cast<MonsterCharacter*>(carrier);
    BattleFieldManager* field = BattleFieldManager::ins;
    if (hero && monster && field && field->damageLogic) {
      field->damageLogic->OnHandlerHeroBuffDamage(hero, monster, _buffDamageRate);
    }
  }
  // The damage may have ended the carrier and this buff with it.
  if (carrier->isDead()) return;
  // The argument's type selects the overload, percent for a double and points for an int32_t, so
  // changing the type of either config field would change the heal's meaning.
  if (info->recoverHpRate > 0) carrier->RecoverHp(info->recoverHpRate);
  if (info->recoverHp > 0) carrier->RecoverHp(info->recoverHp);
}

// With loopTime 0 only the effect fired by OnBuffAdd happens. Late effects are not caught up: with
// a loop of 1 s, one fired at 1.3 s is followed by one after 2.3 s.
bool BuffItem::CheckEffect() const { return info->loopTime > 0 && (Now() - _lastEffectTime) > info->loopTime; }

// A life time of 0 or less never runs out, so such a buff lasts until it is removed.
bool BuffItem::CheckEnd() const { return _lifeTime > 0 && (Now() - createTime) >= _lifeTime; }

void BuffItem::OnBuffRemove() {
  if (!Character(_targetId)) return;
  RemoveStateFromTarget();
  RemovePropsFromTarget();
  RemoveEffect();
}
