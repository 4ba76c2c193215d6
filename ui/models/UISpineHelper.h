#pragma once
// Plays named animations on a skeleton already placed under its object, with at most one one-shot
// completion callback registered at a time.
#include <functional>
#include <optional>
#include <string>

#include "engine/skeleton/SkeletonAnimation.h"

class UISpineHelper : public engine::Component {
 public:
  using Callback = std::function<void()>;

  engine::Ref<engine::SkeletonAnimation> spine;
  std::string palyingAnimaName;
  // The id of the completion handler registered now (none: none is).
  std::optional<int> trackEntryDelegate;

  bool CheckSpineValid();
  void Play(const std::string& name, bool isLoop, bool isReset);
  void PlayAnima(const std::string& name, Callback callback, bool isLoop);

  void Awake() override;

 private:
  void RemoveHandler();
  void Start(const std::string& name, bool isLoop);
};
