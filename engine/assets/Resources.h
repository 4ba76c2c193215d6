#pragma once
// Engine-wide asset operations.
#include <memory>
#include <string>

#include "engine/runtime/AsyncOperation.h"
#include "engine/scene/Template.h"

namespace engine {

class Resources {
 public:
  // Frees every asset nothing references any more. Assets are reference-counted, so what nobody
  // holds is already gone; the operation completes in the next frame, as an engine's does.
  static AsyncOperationPtr UnloadUnusedAssets();
  // A template of the application's built-in resources ("UI/UIMask"): the JSON object document
  // <data path>/Resources/<path>.json, read once per file. Null when the file is missing; a
  // malformed file is logged as an error and gives null.
  // A file wins over a template given in code (RegisterBuiltinTemplate) for the same path.
  static std::shared_ptr<Template> LoadTemplate(const std::string& path);
  // A built-in template given by the program (one object node of the scene format).
  static void RegisterBuiltinTemplate(const std::string& path, nlohmann::json node);
};

}  // namespace engine
