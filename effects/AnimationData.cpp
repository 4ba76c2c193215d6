/*
 * Builds the name-to-clip map on first use and answers lookups from it; handing a controller to an
 * animator does not read the map.
 */
#include "effects/AnimationData.h"

void AnimationData::Init() {
  // Controllers added after the first call are not read into the map.
  if (isInit) return;
  isInit = true;
  for (auto& c : animatorControllers)
    if (c)
      for (auto& clip : c->animationClips)
        if (clip) dicClips[clip->name] = clip;
}

engine::AnimationClipPtr AnimationData::GetClips(const std::string& name) {
  Init();
  auto it = dicClips.find(name);
  return it == dicClips.end() ? nullptr : it->second;
}

void AnimationData::AddClips(engine::GameObject* obj, const std::string&) {
  Init();
  if (!obj) return;
  engine::Animator* a = obj->GetOrAddComponent<engine::Animator>();
  // An empty list clears the controller the animator had.
  a->runtimeAnimatorController = animatorControllers.empty() ? nullptr : animatorControllers.front();
}
