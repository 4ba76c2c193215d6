#pragma once
// A data asset mapping clip names to the clips of its animator controllers (a later controller's
// clip of one name replaces an earlier one).
#include <map>
#include <string>
#include <vector>

#include "engine/render/Animator.h"

class AnimationData : public engine::Asset {
 public:
  std::vector<engine::AnimatorControllerPtr> animatorControllers;
  std::map<std::string, engine::AnimationClipPtr> dicClips;
  bool isInit = false;

  // The clip of that name; none when no controller has one.
  engine::AnimationClipPtr GetClips(const std::string& name);
  // Gives the object's animator (added when missing) the first controller; name is not used.
  void AddClips(engine::GameObject* obj, const std::string& name);

 private:
  void Init();
};
