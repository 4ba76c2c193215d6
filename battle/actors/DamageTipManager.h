#pragma once
// The battle's damage numbers: one copy of the "DamageTipItem" template per shown hit, flying out
// of the hurt actor and destroyed after its animation. Not pooled. Directions and distances are
// drawn from the presentation random stream, so numbers never shift the battle's draws.
#include <cstdint>
#include <memory>

#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"
#include "engine/scene/Template.h"
#include "engine/lua/Lifetime.h"

// A battle service, rebuilt at each start: a life of its own for what the scripts keep of it.
class DamageTipManager : public engine::lua::Lifetime {
 public:
  static constexpr const char* kBundle = "UI/ModuleUI/BattleFieldModule.bundle.tavno3d";
  static constexpr const char* kTipName = "DamageTipItem";

  engine::Ref<engine::GameObject> root;
  std::shared_ptr<engine::Template> tipPrefab;

  // Stores root and takes the tip template (none when the bundle is not held).
  void Init(engine::GameObject* root);
  // The hit tip: flies to pos + direction x distance in 0.2 s, stands for 0.4 s, is destroyed.
  // Returns the tip, or none without a template or root.
  engine::GameObject* ShowTip(int32_t damage, bool isCrit, bool isWall, engine::Vector3 pos);
  // The variant with a given direction (no caller in the battle).
  engine::GameObject* ShowTip(int32_t damage, engine::Vector3 pos, engine::Vector3 dir);

 private:
  engine::GameObject* NewTip(engine::Vector3 pos, engine::Vector3 scale);
};
