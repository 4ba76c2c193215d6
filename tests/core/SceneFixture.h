#pragma once
// First scenes for the start-up tests: "UI Root" with its camera, a main camera and the entry
// component, as a JSON scene document.
#include <nlohmann/json.hpp>

#include "engine/scene/SceneLoader.h"

inline nlohmann::json UiRootNode() {
  return {{"name", "UI Root"},
          {"layer", 8},
          {"components", {{{"type", "UIRoot"}}}},
          {"children",
           {{{"name", "UICamera"},
             {"layer", 8},
             {"components", {{{"type", "Camera"}, {"fields", {{"cullingMask", 256}}}}, {{"type", "UICamera"}}}}}}}};
}

inline nlohmann::json MainCameraNode() {
  return {{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}};
}

inline nlohmann::json AppNode(nlohmann::json fields = nlohmann::json::object()) {
  return {{"name", "App"}, {"components", {{{"type", "LMainApp"}, {"fields", fields}}}}};
}

// Loads a first scene; the objects come in the order given.
inline void LoadFirstScene(nlohmann::json objects) {
  engine::SceneManager::LoadScene({{"name", "Main"}, {"objects", std::move(objects)}}, "test scene");
}
