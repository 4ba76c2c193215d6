#pragma once
// The toolkit's sprite-frame animation: steps the sprite on its object through the atlas sprites
// whose names start with `namePrefix` (in name order), `framesPerSecond` a second, while enabled.
#include <string>
#include <vector>

#include "engine/ui/UISprite.h"

namespace engine {

class UISpriteAnimation : public Component {
 public:
  int framesPerSecond = 30;
  bool loop = true;

  const std::string& namePrefix() const { return namePrefix_; }
  // Sets the prefix and starts from its first frame.
  void SetNamePrefix(const std::string& prefix);
  // The frames found for the prefix in the sprite's atlas.
  const std::vector<std::string>& frames() const { return frames_; }
  int frameIndex() const { return index_; }

  void Start() override;
  void Update() override;

 private:
  void RebuildSpriteList();
  std::string namePrefix_;
  std::vector<std::string> frames_;
  int index_ = 0;
  float delta_ = 0;
};

}  // namespace engine
