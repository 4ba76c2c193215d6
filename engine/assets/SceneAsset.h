#pragma once
// A scene packed in an asset bundle: its JSON scene document (the format of SceneLoader.h). A
// loaded bundle offers its scenes to SceneManager::LoadSceneAsyncByName by name (the entry's last
// path part without its extension) until it is unloaded.
#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"

namespace engine {

class SceneAsset : public Asset {
 public:
  nlohmann::json doc;
};

}  // namespace engine
