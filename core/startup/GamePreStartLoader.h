#pragma once
// The pre-loader of what the loading screen needs before the update.
#include <memory>

#include "engine/scene/Template.h"

class GamePreStartLoader {
 public:
  // The loading-screen view template taken from its bundle, or none.
  static inline std::shared_ptr<engine::Template> loadingAsset;
};
