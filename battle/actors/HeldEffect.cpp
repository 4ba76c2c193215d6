#include "battle/actors/HeldEffect.h"

#include "effects/EffectManager.h"
#include "effects/EffectThing.h"

EffectThing* HeldEffect::Show(int effectId, engine::GameObject* root, engine::Vector3 position) {
  auto slot = std::make_shared<engine::Ref<EffectThing>>();
  std::weak_ptr<engine::Ref<EffectThing>> weak = slot;
  EffectThing* effect = EffectManager::ins()->ShowEffect(effectId, root, position, [weak](EffectThing*) {
    if (auto s = weak.lock()) s->reset();
  });
  _slot.reset();
  // An effect that ended inside its own start is back in the pool already.
  if (!effect || effect->isParked) return nullptr;
  *slot = effect;
  _slot = std::move(slot);
  return effect;
}

EffectThing* HeldEffect::get() const { return _slot ? _slot->get() : nullptr; }

void HeldEffect::Recover() {
  if (EffectThing* effect = get(); effect && !effect->isParked) EffectManager::ins()->RecoverEffect(effect);
  _slot.reset();
}
