/*
 * Gathers the matching atlas names into a sorted list, then steps through it on accumulated time,
 * writing each name to the UISprite on the same object. The list is a snapshot: after a change of
 * atlas it must be rebuilt.
 */
#include "engine/ui/UISpriteAnimation.h"

#include <algorithm>

#include "engine/runtime/Time.h"
#include "engine/ui/UISprite.h"

namespace engine {

void UISpriteAnimation::SetNamePrefix(const std::string& prefix) {
  // Setting the same prefix again does not restart the animation, but an empty list is tried
  // again.
  if (mPrefix == prefix && !mSpriteNames.empty()) return;
  mPrefix = prefix;
  RebuildSpriteList();
  ResetToBeginning();
}

void UISpriteAnimation::RebuildSpriteList() {
  mSpriteNames.clear();
  UISprite* sprite = GetComponent<UISprite>();
  UIAtlas* atlas = sprite ? sprite->atlas.get() : nullptr;
  if (!atlas) return;
  for (const auto& s : atlas->spriteList)
    if (mPrefix.empty() || s.name.compare(0, mPrefix.size(), mPrefix) == 0) mSpriteNames.push_back(s.name);
  // The order is by character, so "run10" comes before "run2" unless the numbers are padded.
  std::sort(mSpriteNames.begin(), mSpriteNames.end());
}

void UISpriteAnimation::ResetToBeginning() {
  mIndex = 0;
  mDelta = 0;
  Show();
}

void UISpriteAnimation::Start() { RebuildSpriteList(); }

void UISpriteAnimation::Show() {
  UISprite* sprite = GetComponent<UISprite>();
  if (!sprite || mIndex < 0 || mIndex >= frames()) return;
  sprite->spriteName = mSpriteNames[static_cast<size_t>(mIndex)];
  if (snap) sprite->MakePixelPerfect();
}

void UISpriteAnimation::Update() {
  if (mSpriteNames.size() < 2 || framesPerSecond <= 0) return;
  // The cap limits how many frames a long stall makes up.
  mDelta += std::min(1.0f, Time::unscaledDeltaTime());
  float rate = 1.0f / static_cast<float>(framesPerSecond);
  // At 10 frames a second, a delta of 0.25 advances two frames and keeps 0.05 for the next update.
  while (rate < mDelta) {
    mDelta = rate > 0 ? mDelta - rate : 0;
    if (++mIndex >= frames()) {
      mIndex = 0;
      // The index returns to 0 without a Show, so the last frame stays visible.
      if (!loop) {
        SetEnabled(false);
        return;
      }
    }
    Show();
  }
}

}  // namespace engine
