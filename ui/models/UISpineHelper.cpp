/*
 * Switches track 0 of one skeleton between named animations; both play calls drop the pending
 * completion handler before the private Start sets the new clip, so an old callback cannot fire
 * for it.
 */
#include "ui/models/UISpineHelper.h"

void UISpineHelper::Awake() { spine = engine::Ref<engine::SkeletonAnimation>(GetComponentInChildren<engine::SkeletonAnimation>()); }

bool UISpineHelper::CheckSpineValid() {
  if (spine) return true;
  spine = engine::Ref<engine::SkeletonAnimation>(GetComponentInChildren<engine::SkeletonAnimation>());
  return static_cast<bool>(spine);
}

void UISpineHelper::RemoveHandler() {
  if (trackEntryDelegate && spine) spine->state().RemoveComplete(*trackEntryDelegate);
  trackEntryDelegate.reset();
}

void UISpineHelper::Start(const std::string& name, bool isLoop) {
  // Callers have checked spine already; this method uses it without a test.
  palyingAnimaName = name;
  spine->state().ClearTracks();
  spine->state().SetAnimation(0, name, isLoop);
  spine->Update(0.0f);
  spine->AfterUpdate();
}

void UISpineHelper::Play(const std::string& name, bool isLoop, bool isReset) {
  if (!spine) return;
  // With isReset false, asking again for the last started name leaves its animation and any
  // pending callback untouched, even if it has finished.
  if (!isReset && name == palyingAnimaName) return;
  RemoveHandler();
  Start(name, isLoop);
}

void UISpineHelper::PlayAnima(const std::string& name, Callback callback, bool isLoop) {
  if (!spine) return;
  RemoveHandler();
  engine::Ref<UISpineHelper> self(this);
  trackEntryDelegate = spine->state().AddComplete([self, callback](const engine::TrackEntry&) {
    if (!self) return;
    // Removed and forgotten before the callback runs, so a callback may register the next one.
    self->RemoveHandler();
    if (callback) callback();
  });
  Start(name, isLoop);
}
