/*
 * Binds the skeleton found under effectRoot and plays named clips on its track 0, clearing the
 * tracks before each one.
 */
#include "ui/models/LoginEffect.h"

void LoginEffect::Start() {
  // A spine already set ends Start here, so the completion handler is added once.
  if (spine || !effectRoot) return;
  spine = engine::Ref<engine::SkeletonAnimation>(effectRoot->GetComponentInChildren<engine::SkeletonAnimation>());
  if (!spine) return;
  engine::Ref<LoginEffect> self(this);
  spine->state().AddComplete([self](const engine::TrackEntry&) {
    if (self) self->PlayAnimation("Loop", true);
  });
  PlayAnimation("In", false);
}

void LoginEffect::PlayAnimation(const std::string& name, bool isLoop) {
  if (!spine) return;
  spine->state().ClearTracks();
  spine->state().SetAnimation(0, name, isLoop);
  spine->Update(0.0f);
  spine->AfterUpdate();
}
