#pragma once
// One visual effect on a scene object. Its visual is not modelled: it counts as loaded once made,
// and it ends by itself after lifeTime seconds of frame time when it does not loop and lifeTime > 0
// (otherwise only Finish ends it).
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

class EffectThing : public engine::Component {
 public:
  std::string effectName;
  int effectId = -1;
  bool isLoop = false;
  float lifeTime = 0;
  bool isLoaded = true;
  // Parked in the effect pool (a second return is ignored).
  bool isParked = false;
  // Run when its object has loaded (at once when already loaded); cleared when parked.
  std::vector<std::function<void(EffectThing*)>> fnLoaded;
  // Run when it has finished playing.
  std::vector<std::function<void()>> fnPlayEnd;

  void Play();
  bool isPlaying() const { return playing_; }
  int playCount() const { return playCount_; }
  // Ends the play now: the end callbacks run once.
  void Finish();
  void ClearCallbacks();
  void Update() override;

 private:
  bool playing_ = false;
  float played_ = 0;
  int playCount_ = 0;
};
