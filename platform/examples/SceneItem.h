#pragma once
// A list item that asks the server for a map change when clicked: a map id above 0 other than
// the player's current map is sent as "SERVER_CHANGE_MAP_TO_MAP_ID".
#include "engine/scene/GameObject.h"

class SceneItem : public engine::Component {
 public:
  int mapId = 0;

  void Start() override;
  void OnClick(engine::GameObject* go);
  void OnSelected();
};
