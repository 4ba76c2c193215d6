/*
 * Counts time on animation tracks, reports the ends it crosses, and keeps a set-up pose beside
 * them. Each component registers itself in a shared list on construction; the frame advance walks
 * that list, scales the time and passes it to the component's track state, which runs the
 * completion handlers. Handlers may change tracks, handlers or players while this goes on, so the
 * loops work on copies, serials and slots that are nulled rather than removed. The component owns
 * the skeleton data; the state and the pose only point to it.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Debug.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

// ---- AnimationState

TrackEntry* AnimationState::SetAnimation(int trackIndex, const std::string& name, bool loop) {
  // Negative indices must go before the cast below, which would turn them into huge sizes.
  if (trackIndex < 0) return nullptr;
  // Skipped tracks become empty slots: index 2 on an empty list makes three, with 0 and 1 empty.
  // Other methods must therefore expect null entries.
  if (static_cast<size_t>(trackIndex) >= tracks_.size()) tracks_.resize(trackIndex + 1);
  const SkeletonData::Animation* anim = data_ ? data_->FindAnimation(name) : nullptr;
  if (!anim) {
    tracks_[trackIndex].reset();
    Debug::LogError("Animation not found: " + name);
    return nullptr;
  }
  auto e = std::make_unique<TrackEntry>();
  e->trackIndex = trackIndex;
  e->animationName = anim->name;
  e->animationEnd = anim->duration;
  e->loop = loop;
  // The serial lets Update tell a restart from the old entry, even when the animation name is the
  // same.
  e->serial = nextSerial_++;
  tracks_[trackIndex] = std::move(e);
  return tracks_[trackIndex].get();
}

TrackEntry* AnimationState::GetCurrent(int trackIndex) {
  if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks_.size()) return nullptr;
  return tracks_[trackIndex].get();
}

std::string AnimationState::currentAnimationName() const {
  // A finished non-looping entry stays on its track, so its name is still returned until the track
  // is cleared or replaced.
  return !tracks_.empty() && tracks_[0] ? tracks_[0]->animationName : std::string();
}

void AnimationState::ClearTracks() { tracks_.clear(); }

void AnimationState::ClearTrack(int trackIndex) {
  if (trackIndex >= 0 && static_cast<size_t>(trackIndex) < tracks_.size()) tracks_[trackIndex].reset();
}

void AnimationState::Update(float dt) {
  // Written as a negated test so that NaN is refused along with 0 and negative steps; track time
  // never runs backwards.
  if (!(dt > 0)) return;
  for (size_t i = 0; i < tracks_.size(); ++i) {
    TrackEntry* e = tracks_[i].get();
    if (!e || e->completed) continue;
    float before = e->trackTime;
    e->trackTime += dt;
    // Without a length the time still counts, but the division below would have no meaning.
    if (e->animationEnd <= 0) continue;
    int completions = 0;
    if (e->loop) {
      // Track time is not wrapped, so the loop ends crossed are a difference of whole loops: with
      // duration 1, going from 0.75 to 2.25 gives 2 - 0 = 2 completions. The cap of 1000 bounds
      // the handler calls after a huge step or a tiny duration.
      double loopsBefore = std::floor(before / e->animationEnd);
      double loopsAfter = std::floor(e->trackTime / e->animationEnd);
      completions = static_cast<int>(std::min(1000.0, loopsAfter - loopsBefore));
    } else if (e->trackTime >= e->animationEnd) {
      e->completed = true;
      completions = 1;
    }
    // Handlers get a copy because one of them may replace the track, which frees the entry they
    // were called for.
    TrackEntry copy = *e;
    for (int k = 0; k < completions; ++k) {
      // Handlers may replace the track or add handlers: run over a snapshot.
      auto handlers = complete_;
      for (auto& [id, h] : handlers)
        if (h) h(copy);
      // A handler that replaced or cleared the track ends its completions.
      TrackEntry* now = GetCurrent(static_cast<int>(i));
      // Checked after a full round of handlers, so the rest of the snapshot still hears about this
      // completion, but later loops of the old entry are dropped.
      if (!now || now->serial != copy.serial) break;
    }
  }
}

int AnimationState::AddComplete(CompleteHandler handler) {
  int id = nextId_++;
  complete_.emplace_back(id, std::move(handler));
  return id;
}

void AnimationState::RemoveComplete(int id) {
  // Ids are never handed out twice, so a stale id removes nothing. A handler removed during a
  // completion round still runs in that round, which works on its snapshot.
  complete_.erase(std::remove_if(complete_.begin(), complete_.end(), [id](auto& p) { return p.first == id; }),
                  complete_.end());
}

// ---- Skeleton

void Skeleton::SetData(const SkeletonData* data) {
  data_ = data;
  SetToSetupPose();
}

Skeleton::Bone* Skeleton::FindBone(const std::string& name) {
  for (auto& b : bones)
    if (b.name == name) return &b;
  return nullptr;
}

void Skeleton::SetToSetupPose() {
  // The list is rebuilt, so pointers obtained from FindBone do not survive this call, and changes
  // made to the bones are lost.
  bones.clear();
  if (data_)
    for (auto& b : data_->bones) bones.push_back({b.name, b.x, b.y});
}

// ---- SkeletonAnimation

namespace {
// Never freed: players still alive while statics go at exit can still unregister.
std::vector<SkeletonAnimation*>& Players() {
  static auto* p = new std::vector<SkeletonAnimation*>();
  return *p;
}
}  // namespace

SkeletonAnimation::SkeletonAnimation() { Players().push_back(this); }

SkeletonAnimation::~SkeletonAnimation() {
  auto& p = Players();
  // The slot is nulled, not erased, because a player may die inside AdvanceAll, whose index loop
  // would otherwise skip a neighbour.
  std::replace(p.begin(), p.end(), this, static_cast<SkeletonAnimation*>(nullptr));
}

void SkeletonAnimation::SetSkeletonData(SkeletonDataPtr data) {
  // The old data may be freed here, so the state and the skeleton must be given the new pointer
  // before either is used again. Tracks are emptied because their entries came from the old data;
  // nothing is started in their place.
  data_ = std::move(data);
  state_.SetData(data_.get());
  state_.ClearTracks();
  skeleton_.SetData(data_.get());
}

// A timeScale of 0 or below freezes the tracks, since the state ignores steps that are not
// positive.
void SkeletonAnimation::Update(float deltaTime) { state_.Update(deltaTime * timeScale); }

void SkeletonAnimation::ClearState() {
  state_.ClearTracks();
  skeleton_.SetToSetupPose();
}

int SkeletonAnimation::AddMaterialsChanged(std::function<void()> handler) {
  int id = nextHandler_++;
  materialsChanged_.emplace_back(id, std::move(handler));
  return id;
}

void SkeletonAnimation::RemoveMaterialsChanged(int id) {
  materialsChanged_.erase(std::remove_if(materialsChanged_.begin(), materialsChanged_.end(),
                                         [id](auto& p) { return p.first == id; }),
                          materialsChanged_.end());
}

int SkeletonAnimation::SetMaterialsChanged(std::function<void()> handler) {
  // The id counter goes on, so an id from a dropped handler cannot remove the new one.
  materialsChanged_.clear();
  return AddMaterialsChanged(std::move(handler));
}

void SkeletonAnimation::ReplaceMaterial(std::shared_ptr<Material> material) {
  // The handlers run even when there is no renderer to take the material.
  if (auto* r = GetComponent<MeshRenderer>()) r->SetSharedMaterial(std::move(material));
  NotifyMaterialsChanged();
}

void SkeletonAnimation::NotifyMaterialsChanged() {
  auto handlers = materialsChanged_;
  for (auto& [id, h] : handlers)
    if (h) h();
}

void SkeletonAnimation::Awake() {
  // A track 0 started by code before Awake is kept; the template's animation only fills an empty
  // one.
  if (data_ && !animationName.empty() && !state_.GetCurrent(0)) state_.SetAnimation(0, animationName, loop);
}

void SkeletonAnimation::AdvanceAll(float deltaTime) {
  auto& p = Players();
  // Players made during the advance start with the next frame.
  size_t n = p.size();
  for (size_t i = 0; i < n && i < p.size(); ++i) {
    SkeletonAnimation* s = p[i];
    if (!s || s->IsDestroyed() || s->destroyRequested() || !s->isActiveAndEnabled()) continue;
    try {
      s->Update(deltaTime);
      // A handler may have destroyed this player during Update; its slot is then null and the
      // pointer must not be touched. After an exception this step is skipped, while the other
      // players still advance.
      if (p[i] == s) s->AfterUpdate();
    } catch (const std::exception& e) {
      Debug::LogException(e.what());
    }
  }
  // Nulled slots are removed only after the loop, when no index depends on them.
  p.erase(std::remove(p.begin(), p.end(), nullptr), p.end());
}

// Skeleton data in templates: a name of loaded data, or the data itself inline.
template <>
struct FieldCodec<SkeletonDataPtr> {
  static nlohmann::json Save(const SkeletonDataPtr& v, SaveContext&) {
    if (!v) return nullptr;
    // The name is saved only if looking it up gives this very object. Data that was not published,
    // or whose name now belongs to a newer object, is written out in full.
    if (SkeletonData::Find(v->name) == v) return v->name;
    return v->ToJson();
  }
  static void Load(SkeletonDataPtr& v, const nlohmann::json& j, LoadContext&) {
    if (j.is_string()) {
      // An unknown name leaves the field empty and logs an error, whereas malformed inline data
      // throws from FromJson.
      v = SkeletonData::Find(j.get<std::string>());
      if (!v) Debug::LogError("SkeletonAnimation: no skeleton data named " + j.get<std::string>());
    } else if (j.is_object()) {
      v = SkeletonData::FromJson(j);
    } else {
      v = nullptr;
    }
  }
};

void RegisterSkeletonComponents() {
  ComponentRegistry::Register<SkeletonAnimation>("SkeletonAnimation")
      .Property<SkeletonDataPtr>("skeletonData", [](const SkeletonAnimation& s) { return s.skeletonData(); },
                                 [](SkeletonAnimation& s, SkeletonDataPtr d) { s.SetSkeletonData(std::move(d)); })
      .Field("timeScale", &SkeletonAnimation::timeScale)
      .Field("animationName", &SkeletonAnimation::animationName)
      .Field("loop", &SkeletonAnimation::loop);
}

}  // namespace engine
