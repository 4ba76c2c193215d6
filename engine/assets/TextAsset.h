#pragma once
// Text or raw bytes kept in an asset bundle.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class TextAsset : public Asset {
 public:
  TextAsset() = default;
  explicit TextAsset(std::vector<uint8_t> b) : bytes(std::move(b)) {}
  std::string text() const { return std::string(bytes.begin(), bytes.end()); }
  std::vector<uint8_t> bytes;
};

}  // namespace engine
