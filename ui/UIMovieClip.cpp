/*
 * Play picks the starting frame by direction, ShowFrame applies it and sets the next due time, and
 * Update moves one step once that time is reached. The enabled state is the playing state, so an
 * empty list, a missing sprite or the end of a clip stops playback by disabling the component.
 */
#include "ui/UIMovieClip.h"

#include <cmath>

#include "engine/runtime/Time.h"

namespace {
// Frame times come from sums of frame steps: a due time this close counts as reached.
constexpr double kDueSlack = 1e-6;
}  // namespace

float UIMovieClip::totalTime() const {
  if (framerate == 0) return 0;
  // 45 frames at 30 give 1.5 seconds; a negative rate gives a negative result.
  return 1.0f / static_cast<float>(framerate) * static_cast<float>(frames.size());
}

double UIMovieClip::Now() const {
  return ignoreTimeScale ? engine::Time::realtimeSinceStartupAsDouble() : engine::Time::timeAsDouble();
}

void UIMovieClip::Play() {
  if (frames.empty()) return;
  mIndex = framerate < 0 ? static_cast<int>(frames.size()) - 1 : 0;
  SetEnabled(true);
  ShowFrame();
}

void UIMovieClip::ResetToBeginning() {
  if (frames.empty()) return;
  mIndex = framerate < 0 ? static_cast<int>(frames.size()) - 1 : 0;
  ShowFrame();
}

void UIMovieClip::ShowFrame() {
  // The search happens once; a sprite added later must be assigned to uiSprite.
  if (!spriteLooked_) {
    spriteLooked_ = true;
    if (!uiSprite) uiSprite = GetComponent<engine::UISprite>();
  }
  engine::UISprite* sprite = uiSprite.get();
  if (!sprite) {
    SetEnabled(false);
    return;
  }
  // Counted from now, not from the previous due time, so a long stall does not cause a burst of
  // skipped frames.
  if (framerate != 0) mUpdate = Now() + std::fabs(1.0 / framerate);
  if (mIndex < 0 || mIndex >= static_cast<int>(frames.size())) return;
  const FrameData& f = frames[static_cast<size_t>(mIndex)];
  sprite->spriteName = f.key;
  engine::Transform* t = sprite->transform();
  t->localPosition = {static_cast<float>(f.fx), static_cast<float>(f.fy), t->localPosition.z};
  if (isSnap) sprite->MakePixelPerfect();
}

void UIMovieClip::Update() {
  if (frames.empty()) {
    SetEnabled(false);
    return;
  }
  if (framerate == 0 || Now() + kDueSlack < mUpdate) return;
  const int count = static_cast<int>(frames.size());
  int next = mIndex + (framerate < 0 ? -1 : 1);
  if (loop) {
    // Adding count handles the negative remainder when playing backwards: with 4 frames, -1
    // becomes 3, and forwards 4 becomes 0.
    mIndex = (next % count + count) % count;
    ShowFrame();
  } else if (next >= 0 && next < count) {
    mIndex = next;
    ShowFrame();
  } else {
    // Disabled before the handlers run, so a handler can call Play and the clip stays enabled.
    SetEnabled(false);
    onPlayComplete();
  }
}
