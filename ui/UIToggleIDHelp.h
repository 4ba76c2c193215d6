#pragma once
// Gives every toggle group under an object a new group id unique in the process (from 20001), so
// copies of one window keep their groups apart.
#include <map>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/UIToggle.h"

class UIToggleIDHelp : public engine::Component {
 public:
  engine::Ref<engine::Transform> targetTrans;
  bool isInit = false;

  static inline std::vector<engine::UIToggle*> helpList;
  static inline std::map<int, int> ids;
  static inline int maxId = 20000;

  // A new group id: maxId + 1, stored.
  static int NewId() { return ++maxId; }

  void Awake() override;
};
