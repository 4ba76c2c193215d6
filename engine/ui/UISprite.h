#pragma once
// The toolkit's sprite: a widget that shows one sprite of an atlas.
#include <string>

#include "engine/render/Material.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIWidget.h"

namespace engine {

class UISprite : public UIWidget {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled, Advanced };

  Ref<UIAtlas> atlas;
  std::string spriteName;
  Type type = Type::Simple;

  // The atlas entry of spriteName; null when there is no atlas or no such sprite.
  const UIAtlas::Sprite* GetAtlasSprite() const;
  // Sizes the widget to its sprite's pixel size (nothing without a sprite).
  void MakePixelPerfect();
  // The material whose "_AlphaTex" the alpha test reads (none: the main texture).
  std::shared_ptr<Material> material;

  bool hasGeometry() const override { return GetAtlasSprite() != nullptr; }
  const void* batchKey() const override { return atlas.get(); }
};

}  // namespace engine
