/*
 * Keeps a list of started elements and lets each one limit how often it refreshes its anchors.
 */
#include "ui/UIAnchorAutoUpdate.h"

#include <algorithm>

#include "engine/runtime/Time.h"

void UIAnchorAutoUpdate::UpdateAll() {
  int frame = engine::Time::frameCount();
  if (frame == lastFrame) return;
  lastFrame = frame;
  for (UIAnchorAutoUpdate* a : list) a->InvalidUpdateAnchors();
}

// Counts calls, not frames: with a period of 6, the first call answers true, then every sixth one.
bool UIAnchorAutoUpdate::CanUpdate() {
  updateDelayCount += 1;
  if (updateDelayCount >= defaultUpdateAnchorsFrame) {
    updateDelayCount = 0;
    return true;
  }
  return false;
}

void UIAnchorAutoUpdate::Start() {
  // Nothing runs per frame.
  SetEnabled(false);
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void UIAnchorAutoUpdate::OnDestroy() {
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  rect.reset();
}
