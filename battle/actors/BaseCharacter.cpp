/*
 * Applies hurts and heals to the actor's property bag and passes the battle broadcasts on to its
 * buffs. Hurts spend the shield before Hp, heals end in AddHp, and both finish with the virtual
 * OnHpChange, so a derived kind can follow Hp from that one hook. The buff and state controllers
 * are made on first use and point back to this actor. Without a bag, hurts and heals do nothing.
 */
#include "battle/actors/BaseCharacter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/BattleCommon.h"
#include "battle/actors/DamageTipManager.h"
#include "battle/actors/WallCharacter.h"
#include "battle/field/BattleFieldManager.h"

const engine::MessageTable& BaseCharacter::Messages() {
  // Built once on first use and shared; a derived kind passes it as the base of its own table.
  static const engine::MessageTable messages{
      {"FightUpdate", engine::MessageThunkOf<&BaseCharacter::FightUpdate>},
      {"AniUpdate", engine::MessageThunkOf<&BaseCharacter::AniUpdate>},
      {"FightPause", engine::MessageThunkOf<&BaseCharacter::FightPause>},
      {"FightResume", engine::MessageThunkOf<&BaseCharacter::FightResume>},
  };
  return messages;
}

BaseCharacter::BaseCharacter() { UseMessages(Messages()); }

BaseCharacter::~BaseCharacter() = default;

BuffController* BaseCharacter::buffController() {
  if (!_buffController) {
    _buffController = std::make_unique<BuffController>();
    _buffController->Init(this);
  }
  return _buffController.get();
}

StateController* BaseCharacter::stateController() {
  if (!_stateController) {
    _stateController = std::make_unique<StateController>();
    _stateController->Init(this);
  }
  return _stateController.get();
}

void BaseCharacter::FightUpdate() {
  if (!isDead()) buffController()->FightUpdate();
}

void BaseCharacter::OnRemove() { buffController()->RemoveAllBuff(); }

// With shield 30 and damage 100 the shield drops to 0 and 70 remains, so Hp 50 becomes -20. With
// shield 100 and damage 30 the shield becomes 70 and the tip shows 0.
void BaseCharacter::OnHurt(int32_t damage, bool isCrit, bool isShowTip, bool isChangeHp) {
  if (!info) return;
  int32_t shield = info->GetValueInt(CharacterPropsId::Shield, 0);
  int32_t remain = 0;
  if (shield < damage) {
    info->SetValue(CharacterPropsId::Shield, 0);
    remain = battlecommon::ClampToInt32(int64_t{damage} - shield);
    if (isChangeHp)
      info->SetValue(CharacterPropsId::Hp, static_cast<double>(int64_t{info->GetValueInt(CharacterPropsId::Hp)} - remain));
  } else if (isChangeHp) {
    info->SetValue(CharacterPropsId::Shield, battlecommon::ClampToInt32(int64_t{shield} - damage));
  }
  if (isShowTip) ShowDamageTip(remain, isCrit);
  OnHpChange();
}

void BaseCharacter::RecoverHp(double val) {
  if (!info) return;
  float maxHp = static_cast<float>(info->GetValueInt(CharacterPropsId::MaxHpFinal));
  float amount = std::ceil(static_cast<float>(val) / 100.0f * maxHp);
  int32_t points = 0;
  // A non-finite amount heals 0. The upper bound is the largest float below 2^31, as converting a
  // larger one to int32_t is undefined. Example: 5 percent of 333 is 16.65, rounded up to 17.
  if (std::isfinite(amount))
    points = static_cast<int32_t>(std::clamp(amount, -2147483648.0f, 2147483520.0f));
  AddHp(points);
}

void BaseCharacter::RecoverHp(int32_t val) { AddHp(val); }

void BaseCharacter::AddHp(int32_t addValue) {
  if (!info) return;
  // Summed in 64 bits, so a large heal cannot wrap around.
  int64_t hp = int64_t{info->GetValueInt(CharacterPropsId::Hp)} + addValue;
  int64_t maxHp = info->GetValueInt(CharacterPropsId::MaxHpFinal);
  int64_t result = hp < 0 ? 0 : std::min(hp, maxHp);
  info->SetValue(CharacterPropsId::Hp, static_cast<double>(result));
  OnHpChange();
}

void BaseCharacter::ShowDamageTip(int32_t damage, bool isCrit) {
  BattleFieldManager* bf = BattleFieldManager::ins;
  if (!bf || !bf->damageTipManager) return;
  bool isWall = dynamic_cast<WallCharacter*>(this) != nullptr;
  bf->damageTipManager->ShowTip(damage, isCrit, isWall, transform()->localPosition);
}
