#pragma once
// The base of every battle actor: a component under the battle map holding the actor's property
// bag, its buffs and states, the shared hurt and heal rules, and the battle broadcasts by name
// ("FightUpdate", "AniUpdate", "FightPause", "FightResume"), each reaching the most derived
// override. An actor is dead while its Hp is 0 or less (or absent); nothing here starts a death.
#include <cstdint>
#include <memory>

#include "battle/BaseCharacterInfo.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/actors/BuffController.h"
#include "battle/actors/StateController.h"
#include "engine/scene/Component.h"

class BaseCharacter : public engine::Component {
 public:
  BaseCharacter();
  ~BaseCharacter() override;

  std::shared_ptr<BaseCharacterInfo> info;

  // Created on first read, owned by this actor.
  BuffController* buffController();
  void SetBuffController(std::unique_ptr<BuffController> value) { _buffController = std::move(value); }
  StateController* stateController();
  void SetStateController(std::unique_ptr<StateController> value) { _stateController = std::move(value); }

  // Hp 0 or less, or no bag / no Hp entry.
  bool isDead() const { return !info || info->GetValueDouble(CharacterPropsId::Hp) <= 0; }

  virtual void Init(std::shared_ptr<BaseCharacterInfo> cInfo) { info = std::move(cInfo); }
  // While alive: the buffs advance.
  virtual void FightUpdate();
  virtual void AniUpdate() {}
  virtual void FightPause() {}
  virtual void FightResume() {}
  // Every buff removed.
  virtual void OnRemove();
  // Shield first; Hp lowered by the rest when isChangeHp; a damage number when isShowTip; then
  // OnHpChange. Hp is not clamped here and may go below 0.
  virtual void OnHurt(int32_t damage, bool isCrit, bool isShowTip, bool isChangeHp);
  // Heals val percent of MaxHpFinal (single precision, rounded up).
  virtual void RecoverHp(double val);
  // Heals val points.
  virtual void RecoverHp(int32_t val);
  virtual void OnHpChange() {}
  // The parent of buff effects shown on the actor; none by default.
  virtual engine::GameObject* GetEffectContainer() { return nullptr; }
  virtual void OnAddEffect() {}

 protected:
  // The battle broadcasts' handlers, the base of a derived kind's own table.
  static const engine::MessageTable& Messages();
  // Hp + addValue, kept within 0 and MaxHpFinal; then OnHpChange.
  void AddHp(int32_t addValue);
  // The remaining damage of a hurt as a floating number (through the battle's tip manager).
  void ShowDamageTip(int32_t damage, bool isCrit);

 private:
  std::unique_ptr<BuffController> _buffController;
  std::unique_ptr<StateController> _stateController;
};
