#pragma once
// An atlas kept as an asset of a bundle (type "atlas", JSON: {"spriteList": [{"name", "x", "y",
// "width", "height"}], "textureWidth", "textureHeight"}): the sprites an atlas component gets.
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/ui/UIAtlas.h"

namespace engine {

class AtlasAsset : public Asset {
 public:
  std::vector<UIAtlas::Sprite> spriteList;
  int textureWidth = 0;
  int textureHeight = 0;

  // Gives an atlas component these sprites and this texture size.
  void ApplyTo(UIAtlas& atlas) const {
    atlas.spriteList = spriteList;
    atlas.textureWidth = textureWidth;
    atlas.textureHeight = textureHeight;
  }
};

}  // namespace engine
