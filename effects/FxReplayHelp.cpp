/*
 * Collects the trails and skeletal animations below the object once, then resets them on each
 * enable; children added later are not picked up.
 */
#include "effects/FxReplayHelp.h"

void FxReplayHelp::Awake() {
  if (isInit) return;
  isInit = true;
  for (auto* t : GetComponentsInChildren<engine::TrailRenderer>(true)) trails.emplace_back(t);
  for (auto* s : GetComponentsInChildren<engine::SkeletonAnimation>(true)) skeletons.emplace_back(s);
}

void FxReplayHelp::OnEnable() {
  for (auto& ref : trails)
    if (engine::TrailRenderer* t = ref.get()) {
      t->SetEnabled(false);
      t->Clear();
      t->SetEnabled(true);
    }
  for (auto& ref : skeletons)
    if (engine::SkeletonAnimation* s = ref.get()) {
      // The name must be read before ClearTracks drops the current animation; the configured
      // animationName is the fallback.
      std::string name = s->state().currentAnimationName();
      if (name.empty()) name = s->animationName;
      s->skeleton().SetToSetupPose();
      s->state().ClearTracks();
      if (!name.empty()) s->state().SetAnimation(0, name, s->loop);
    }
}
