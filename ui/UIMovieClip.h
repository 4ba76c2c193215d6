#pragma once
// Steps the object's sprite through a list of frames (sprite name and local position each) at a
// frame rate: backwards for a negative rate, holding for 0; enabled while it plays.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/runtime/Multicast.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UISprite.h"

class UIMovieClip : public engine::Component {
 public:
  struct FrameData {
    int fx = 0;
    int fy = 0;
    std::string key;

    friend void to_json(nlohmann::json& j, const FrameData& f) { j = {{"fx", f.fx}, {"fy", f.fy}, {"key", f.key}}; }
    friend void from_json(const nlohmann::json& j, FrameData& f) {
      f.fx = j.value("fx", 0);
      f.fy = j.value("fy", 0);
      f.key = j.value("key", std::string());
    }
  };

  std::vector<FrameData> frames;
  int framerate = 30;
  // Frames follow real time (else game time).
  bool ignoreTimeScale = true;
  bool loop = true;
  // Each frame snaps the sprite to its pixel size.
  bool isSnap = true;
  engine::Multicast<> onPlayComplete;
  engine::Ref<engine::UISprite> uiSprite;
  int mIndex = 0;
  // Time the next frame is due.
  double mUpdate = 0;

  float totalTime() const;
  bool isPlaying() const { return enabled(); }
  void Play();
  void Pause() { SetEnabled(false); }
  void ResetToBeginning();

  void Start() override { Play(); }
  void Update() override;

 private:
  double Now() const;
  void ShowFrame();
  bool spriteLooked_ = false;
};
