#pragma once
// Scene switching: the instance and the busy flag that the downloaders, the error reporter and
// the back key read, declared here; the switching itself is defined in core/scene/.
#include <map>
#include <memory>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {
class GameObject;
}
namespace ConfigData {
class GameSceneInfo;
}

class GameScene {
 public:
  static GameScene* instance() {
    static GameScene ins;
    return &ins;
  }
  // A scene switch is running.
  bool isBusy = false;

  // Layer -> the view containers that belong to it, each at most once.
  std::map<int, std::vector<engine::Ref<engine::GameObject>>> dicLayerContainer;

  // Records a view container for a layer (the same object is not added twice).
  void AddContainerToLayer(int layerId, engine::GameObject* obj);

  // Scene id -> its record of the configuration table "SceneData".
  std::map<int, std::shared_ptr<const ConfigData::GameSceneInfo>> dicInfo;
  // Fills dicInfo from "SceneData" (a later record with the same id replaces an earlier one).
  void InitConfig();
};
