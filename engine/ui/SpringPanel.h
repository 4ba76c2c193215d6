#pragma once
// Moves a panel's object toward a target local position each frame, scrolling the panel (clip
// offset and clip-moved included) as it goes; it switches itself off on arrival.
#include <functional>

#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

namespace engine {

class SpringPanel : public Component {
 public:
  Vector3 target;
  float strength = 10;
  std::function<void()> onFinished;

  // Gets or adds the spring on the panel's object, aims it and switches it on.
  static SpringPanel* Begin(GameObject* go, Vector3 pos, float strength = 8);

  void Update() override;
  // One step of dt seconds toward the target (Update uses the frame time).
  void AdvanceTowardsPosition(float dt);
};

}  // namespace engine
