#pragma once
// The skeleton player: a component that plays the named animations of its skeleton data on tracks.
// Headless: a track only counts time. Each frame the engine advances every active and enabled
// player by the frame time x its timeScale (after the per-frame callbacks, before tweens: see
// Application.h); Update(dt) advances it by hand (also by 0).
// Completion: a non-looping track raises Complete once, when its time reaches the animation's
// duration; a looping one raises it at the end of every loop. A track whose animation has no length
// never completes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Material;

class AnimationState;

// One animation playing on a track.
struct TrackEntry {
  int trackIndex = 0;
  std::string animationName;
  float animationEnd = 0;  // the animation's duration
  bool loop = false;
  float trackTime = 0;     // seconds played (of the player's scaled time)
  bool completed = false;  // a non-looping entry that reached its end
  uint64_t serial = 0;     // unique per SetAnimation
};

class AnimationState {
 public:
  using CompleteHandler = std::function<void(const TrackEntry&)>;

  explicit AnimationState(const SkeletonData* data = nullptr) : data_(data) {}
  void SetData(const SkeletonData* data) { data_ = data; }

  // Starts `name` on the track from its beginning, replacing what played there; none (and an error
  // log) when the skeleton data has no such animation (the track is then emptied).
  TrackEntry* SetAnimation(int trackIndex, const std::string& name, bool loop);
  TrackEntry* GetCurrent(int trackIndex);
  // The animation on track 0, empty when none.
  std::string currentAnimationName() const;
  void ClearTracks();
  void ClearTrack(int trackIndex);

  // Advances every track by dt (scaled seconds) and raises the completions it crossed.
  void Update(float dt);

  int AddComplete(CompleteHandler handler);
  void RemoveComplete(int id);
  int completeHandlerCount() const { return static_cast<int>(complete_.size()); }

 private:
  const SkeletonData* data_;
  std::vector<std::unique_ptr<TrackEntry>> tracks_;
  std::vector<std::pair<int, CompleteHandler>> complete_;
  int nextId_ = 1;
  uint64_t nextSerial_ = 1;
};

// The pose: bones at their set-up local positions.
class Skeleton {
 public:
  struct Bone {
    std::string name;
    float x = 0;
    float y = 0;
  };
  std::vector<Bone> bones;
  void SetData(const SkeletonData* data);
  Bone* FindBone(const std::string& name);
  void SetToSetupPose();
  void SetBonesToSetupPose() { SetToSetupPose(); }
  void SetSlotsToSetupPose() {}

 private:
  const SkeletonData* data_ = nullptr;
};

class SkeletonAnimation : public Component {
 public:
  SkeletonAnimation();
  ~SkeletonAnimation() override;

  float timeScale = 1;
  // Played looping or once from Awake when set (a template's starting animation).
  std::string animationName;
  bool loop = false;

  const SkeletonDataPtr& skeletonData() const { return data_; }
  void SetSkeletonData(SkeletonDataPtr data);
  engine::AnimationState& state() { return state_; }
  engine::Skeleton& skeleton() { return skeleton_; }

  // Advances the player by dt x timeScale and applies the pose.
  using Component::Update;
  void Update(float deltaTime);
  // The step after an update that would build the mesh; counted, nothing else.
  void AfterUpdate() { ++afterUpdates_; }
  int afterUpdateCount() const { return afterUpdates_; }
  // Tracks emptied and the pose back to set-up.
  void ClearState();

  // Handlers run when the skeleton's materials change (a new material list on its renderer).
  int AddMaterialsChanged(std::function<void()> handler);
  void RemoveMaterialsChanged(int id);
  void NotifyMaterialsChanged();
  // The set-or-replace form: this handler becomes the only one (the earlier ones are dropped).
  int SetMaterialsChanged(std::function<void()> handler);
  // The runtime gives its renderer a new material list (the first material replaced) and runs the
  // materials-changed handlers.
  void ReplaceMaterial(std::shared_ptr<Material> material);

  void Awake() override;

  // The engine's advance of every active, enabled player (the frame loop calls it).
  static void AdvanceAll(float deltaTime);

 private:
  SkeletonDataPtr data_;
  engine::AnimationState state_;
  engine::Skeleton skeleton_;
  int afterUpdates_ = 0;
  std::vector<std::pair<int, std::function<void()>>> materialsChanged_;
  int nextHandler_ = 1;
};

}  // namespace engine
