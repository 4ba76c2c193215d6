#include "battle/actors/HeldEffect.h"

#include "effects/EffectThing.h"

EffectThing* HeldEffect::Show(int effectId, engine::GameObject* root, engine::Vector3 position) {
  EffectThing* effect = EffectManager::ins()->ShowEffect(effectId, root, position, {});
  // An effect that ended inside its own start is back in the pool already: the hold is void.
  _held = PooledEffect(effect);
  return _held.get();
}

void HeldEffect::Recover() {
  if (EffectThing* effect = _held.get()) EffectManager::ins()->RecoverEffect(effect);
  _held = PooledEffect();
}
