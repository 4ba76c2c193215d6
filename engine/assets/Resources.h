#pragma once
// Engine-wide asset operations.
#include "engine/runtime/AsyncOperation.h"

namespace engine {

class Resources {
 public:
  // Frees every asset nothing references any more. Assets are reference-counted, so what nobody
  // holds is already gone; the operation completes in the next frame, as an engine's does.
  static AsyncOperationPtr UnloadUnusedAssets();
};

}  // namespace engine
