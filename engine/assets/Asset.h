#pragma once
// Base of every asset an asset bundle gives (templates, textures, text, audio clips, materials).
#include <memory>
#include <string>

#include "engine/scene/Object.h"

namespace engine {

class Asset : public Object {
 public:
  std::string name;
};

using AssetPtr = std::shared_ptr<Object>;

}  // namespace engine
