#pragma once
// Forwards clicks on the listed objects as an "OnClick" message to its own object.
#include <vector>

#include "engine/scene/GameObject.h"

class UIEventBinder : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> clickList;

  void Awake() override;
  void OnClickHandler(engine::GameObject* go);

 private:
  bool forwarding_ = false;
};
