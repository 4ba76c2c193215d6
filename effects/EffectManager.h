#pragma once
// The effect pool: effect objects by effect name, parked under the inactive "CacheEffect" root
// (below the persistent common object) for reuse, at most 40 of one name. ShowEffect plays the
// effect of an effect row ("effectCfg") and takes it back by itself when it ends.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "effects/EffectThing.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

// One hand-out of a pooled effect, as its holder keeps it: it reads none once the effect is
// destroyed or the pool took it back (it may be another holder's by then), so a holder that no
// longer owns the effect can neither use nor return it.
class PooledEffect {
 public:
  PooledEffect() = default;
  // The current hand-out of effect (none: empty).
  PooledEffect(EffectThing* effect)  // NOLINT: implicit on purpose
      : ref_(effect), token_(effect ? effect->poolToken() : 0) {}
  EffectThing* get() const {
    EffectThing* e = ref_.get();
    return e && !e->isParked && e->poolToken() == token_ ? e : nullptr;
  }
  EffectThing* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { ref_.reset(); }
  // The effect object whatever its hand-out (none once destroyed): for the pool's own checks.
  EffectThing* object() const { return ref_.get(); }
  uint32_t token() const { return token_; }

 private:
  engine::Ref<EffectThing> ref_;
  uint32_t token_ = 0;
};

class EffectManager {
 public:
  static EffectManager* ins();

  // An effect object of that name under root, at local position zero, scale one, no rotation: the
  // one parked longest, else a new one. Not yet played.
  EffectThing* CreateEffect(const std::string& name, engine::GameObject* root);
  // Plays the effect of row effectId under root on the layer "Zuln" at position plus the row's
  // offsets, scaled as the row says; back in the pool when it ends, before OnPlayEnd runs.
  EffectThing* ShowEffect(int effectId, engine::GameObject* root, engine::Vector3 position,
                          std::function<void(EffectThing*)> OnPlayEnd);
  // Parks the effect with its callbacks dropped, or destroys it when 40 of its name are parked;
  // either way the hand-out ends (its token moves on). An effect already parked is left alone
  // with a warning.
  void RecoverEffect(EffectThing* effectThing);
  // The same for a kept hand-out: a stale one (the effect was taken back, perhaps handed to
  // another holder, or destroyed) is ignored with a warning.
  void RecoverEffect(const PooledEffect& held);

  int _maxCount = 40;
  int parkedCount(const std::string& name) const;
  // The latest row ids shown, in order (read by tests); the older half is dropped when
  // kShownIdsKept are held, so the record stays small over a whole run.
  static constexpr std::size_t kShownIdsKept = 256;
  std::vector<int> shownIds;
  // Forgets the pool (the parked objects go with the scene).
  void Reset();

 private:
  engine::GameObject* CacheRoot();
  engine::Ref<engine::GameObject> _cacheRoot;
  std::map<std::string, std::vector<engine::Ref<EffectThing>>> _effectPool;
};
