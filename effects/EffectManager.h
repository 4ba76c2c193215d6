#pragma once
// The effect pool: effect objects by effect name, parked under the inactive "CacheEffect" root
// (below the persistent common object) for reuse, at most 40 of one name. ShowEffect plays the
// effect of an effect row ("effectCfg") and takes it back by itself when it ends.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

class EffectThing;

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
  // an effect already parked is left alone.
  void RecoverEffect(EffectThing* effectThing);

  int _maxCount = 40;
  int parkedCount(const std::string& name) const;
  // Row ids shown, in order (read by tests).
  std::vector<int> shownIds;
  // Forgets the pool (the parked objects go with the scene).
  void Reset();

 private:
  engine::GameObject* CacheRoot();
  engine::Ref<engine::GameObject> _cacheRoot;
  std::map<std::string, std::vector<engine::Ref<EffectThing>>> _effectPool;
};
