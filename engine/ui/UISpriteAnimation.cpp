#include "engine/ui/UISpriteAnimation.h"

#include <algorithm>

#include "engine/runtime/Time.h"

namespace engine {

void UISpriteAnimation::SetNamePrefix(const std::string& prefix) {
  namePrefix_ = prefix;
  RebuildSpriteList();
}

void UISpriteAnimation::RebuildSpriteList() {
  frames_.clear();
  index_ = 0;
  delta_ = 0;
  auto* sprite = GetComponent<UISprite>();
  UIAtlas* atlas = sprite ? sprite->atlas.get() : nullptr;
  if (!atlas) return;
  for (const auto& s : atlas->spriteList)
    if (namePrefix_.empty() || s.name.compare(0, namePrefix_.size(), namePrefix_) == 0) frames_.push_back(s.name);
  std::sort(frames_.begin(), frames_.end());
}

void UISpriteAnimation::Start() { RebuildSpriteList(); }

void UISpriteAnimation::Update() {
  if (frames_.size() < 2 || framesPerSecond <= 0) return;
  delta_ += Time::deltaTime();
  const float rate = 1.0f / static_cast<float>(framesPerSecond);
  while (delta_ >= rate) {
    delta_ -= rate;
    int next = index_ + 1;
    if (next >= static_cast<int>(frames_.size())) {
      if (!loop) return;
      next = 0;
    }
    index_ = next;
    if (auto* sprite = GetComponent<UISprite>()) sprite->spriteName = frames_[index_];
  }
}

}  // namespace engine
