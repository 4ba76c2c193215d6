#pragma once
// Animation as data. An `AnimationClip` asset has a name and a length; an `AnimatorController`
// asset lists its clips, each clip a state of that name, the first the default state. An
// `Animator` plays a controller's states at a speed (the state's time advances headless by the
// frame time x speed); the legacy `Animation` component holds one clip. Clips and controllers of
// bundles are published by name when loaded, so templates can name them ({"asset": "Fx.controller"}).
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

class AnimationClip : public Asset {
 public:
  float length = 0;
  static void Publish(const std::shared_ptr<AnimationClip>& c);
  static std::shared_ptr<AnimationClip> FindPublished(const std::string& n);
};
using AnimationClipPtr = std::shared_ptr<AnimationClip>;

class AnimatorController : public Asset {
 public:
  std::vector<AnimationClipPtr> animationClips;
  // The clip of a state; none when the controller has no such state.
  AnimationClipPtr FindClip(const std::string& state) const;
  static void Publish(const std::shared_ptr<AnimatorController>& c);
  static std::shared_ptr<AnimatorController> FindPublished(const std::string& n);
};
using AnimatorControllerPtr = std::shared_ptr<AnimatorController>;

struct AnimatorStateInfo {
  std::string name;
  float length = 0;
  float normalizedTime = 0;
};

class Animator : public Component {
 public:
  float speed = 1;
  AnimatorControllerPtr runtimeAnimatorController;

  // Plays a state by name (layer -1: the state's own layer; normalizedTime < 0: keeps the time
  // when the state is already playing, else from the start).
  void Play(const std::string& stateName, int layer = -1, float normalizedTime = -1);
  // The current state of a layer (the default state until one is played).
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  const std::string& currentState() const { return state_; }
  int playCount() const { return plays_; }

  void Update() override;

 private:
  std::string state_;
  float time_ = 0;
  int plays_ = 0;
};

class Animation : public Component {
 public:
  AnimationClipPtr clip;
};

template <>
struct FieldCodec<AnimationClipPtr> {
  static nlohmann::json Save(const AnimationClipPtr& v, SaveContext&);
  static void Load(AnimationClipPtr& v, const nlohmann::json& j, LoadContext&);
};
template <>
struct FieldCodec<AnimatorControllerPtr> {
  static nlohmann::json Save(const AnimatorControllerPtr& v, SaveContext&);
  static void Load(AnimatorControllerPtr& v, const nlohmann::json& j, LoadContext&);
};
template <>
struct FieldCodec<std::vector<AnimatorControllerPtr>> {
  static nlohmann::json Save(const std::vector<AnimatorControllerPtr>& v, SaveContext&);
  static void Load(std::vector<AnimatorControllerPtr>& v, const nlohmann::json& j, LoadContext&);
};

// The asset name a template names ({"asset": "dir/Name.ext"} or "Name"): its last part without
// its extension.
std::string AssetRefName(const nlohmann::json& j);

}  // namespace engine
