#pragma once
// Base of every texture: its pixel size and its sampling settings (headless: kept, not used).
#include "engine/assets/Asset.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture : public Asset {
 public:
  virtual int width() const = 0;
  virtual int height() const = 0;
  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
};

}  // namespace engine
