#pragma once
// Loads a template carrying a movie clip from a bundle path through the shared loader, puts it
// under its object and plays it.
#include <functional>
#include <string>

#include "engine/scene/GameObject.h"
#include "ui/UIMovieClip.h"

class AutoLoadMovieClip : public engine::Component {
 public:
  std::string loadPath;
  bool autoPlay = true;
  bool defaultLoop = true;
  // The clip's widget depth; -1 keeps the clip's own.
  int depth = -1;
  bool isAutoDestroy = false;
  std::string url;
  engine::Ref<UIMovieClip> movieClip;
  bool isLoop = false;
  bool isDestroy = false;
  std::function<void()> fnPlayComplete;
  std::function<void()> fnIOError;

  bool isPlaying() const { return isPlaying_; }
  void Load(const std::string& url);
  void Play(bool isLoop);
  void Play() { Play(true); }
  void Stop();
  // Applies the component's depth (the argument has no effect).
  void ApplyDepth(int depth);
  // A new child of parent carrying an AutoLoadMovieClip.
  static AutoLoadMovieClip* Create(engine::GameObject* parent);

  void Start() override;
  void OnDestroy() override;

 private:
  void OnLoadComplete();
  void OnPlayComplete();
  bool isPlaying_ = false;
};
