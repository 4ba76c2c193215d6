#pragma once
// An effect shown from the effect pool and held by an actor's buff or skill. The pool takes the
// effect back by itself when the effect's own life ends and may hand it to someone else; from then
// on the hold is void (its hand-out token is stale), so the holder can neither use nor return an
// effect that is no longer its own.
#include "effects/EffectManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

class EffectThing;

class HeldEffect {
 public:
  // Plays effect row effectId under root at position (EffectManager::ShowEffect) and holds it
  // until it ends or is recovered; null when the pool gave none or it ended at once.
  EffectThing* Show(int effectId, engine::GameObject* root, engine::Vector3 position);
  // The held effect, null once the pool took it back or it was destroyed.
  EffectThing* get() const { return _held.get(); }
  // Returns the held effect to the pool (nothing when the hold is void) and lets go of it.
  void Recover();
  // Lets go without returning it.
  void Reset() { _held = PooledEffect(); }

 private:
  PooledEffect _held;
};
