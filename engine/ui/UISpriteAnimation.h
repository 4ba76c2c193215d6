#pragma once
// The toolkit's sprite animation: steps the object's sprite through the atlas sprites whose names
// start with `namePrefix` (in name order), `framesPerSecond` a second of real time, while enabled.
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

class UISprite;

class UISpriteAnimation : public Component {
 public:
  int framesPerSecond = 30;
  bool loop = true;
  // Each frame snaps the sprite to its pixel size.
  bool snap = true;

  const std::string& namePrefix() const { return mPrefix; }
  // A new prefix rebuilds the frame list and starts from its first frame.
  void SetNamePrefix(const std::string& prefix);
  int frames() const { return static_cast<int>(mSpriteNames.size()); }
  const std::vector<std::string>& spriteNames() const { return mSpriteNames; }
  int frameIndex() const { return mIndex; }
  bool isPlaying() const { return enabled(); }

  void Play() { SetEnabled(true); }
  void Pause() { SetEnabled(false); }
  void ResetToBeginning();
  void RebuildSpriteList();

  void Start() override;
  void Update() override;

 private:
  void Show();
  std::string mPrefix;
  std::vector<std::string> mSpriteNames;
  int mIndex = 0;
  float mDelta = 0;
};

}  // namespace engine
