#pragma once
// The toolkit's atlas: a texture of `textureWidth` x `textureHeight` pixels cut into named sprites.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

class UIAtlas : public Component {
 public:
  struct Sprite {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
  };

  std::vector<Sprite> spriteList;
  int textureWidth = 0;
  int textureHeight = 0;
  // The atlas texture (a Texture2D of engine/assets; none headless unless given).
  std::shared_ptr<Object> texture;

  // The sprite of that name; null when none.
  const Sprite* GetSprite(const std::string& name) const;
  std::vector<std::string> GetListOfSprites() const;
};

}  // namespace engine
