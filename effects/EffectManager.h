#pragma once
// The effect pool: effects by name, parked under the inactive "CacheEffect" root for reuse, at most
// 40 of one effect. The effect table is not read yet: an effect of table id N is named
// "Effect_N", with no offsets, scale one, no loop and no life time.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

class EffectThing;

class EffectManager {
 public:
  static constexpr int kMaxParked = 40;
  static EffectManager* ins();

  // An effect named `name` from the pool or new, under root at local position zero, scale one,
  // no rotation.
  EffectThing* CreateEffect(const std::string& name, engine::GameObject* root);
  // The effect of table id effectId under root (none allowed) on the interface layer, at position,
  // with onPlayEnd added; started.
  EffectThing* ShowEffect(int effectId, engine::GameObject* root, engine::Vector3 position,
                          std::function<void()> onPlayEnd);
  // Clears its callbacks and parks it, or destroys it when 40 of that effect are parked; an effect
  // already parked is left alone.
  void RecoverEffect(EffectThing* effectThing);

  int parkedCount(const std::string& name) const;
  // Table ids shown, in order (read by tests).
  std::vector<int> shownIds;
  // Forgets the pool (the parked objects go with the scene).
  void Reset();

 private:
  engine::GameObject* CacheRoot();
  engine::Ref<engine::GameObject> cacheRoot_;
  std::map<std::string, std::vector<engine::Ref<EffectThing>>> pool_;
};
