/*
 * Tracks which state an animator is in and for how long, and turns asset references in JSON into
 * live clips and controllers. Publishing files an asset under its name; loading a field reduces
 * the reference to a bare name and looks it up, so assets must be published before the templates
 * that name them are loaded. The tables hold weak pointers, so publishing does not keep an asset
 * alive.
 */
#include "engine/render/Animator.h"

#include <map>

#include "engine/runtime/Time.h"

namespace engine {

namespace {
template <class T>
std::map<std::string, std::weak_ptr<T>>& Published() {
  static std::map<std::string, std::weak_ptr<T>> t;
  return t;
}
template <class T>
std::shared_ptr<T> FindIn(const std::string& n) {
  auto& t = Published<T>();
  auto it = t.find(n);
  if (it == t.end()) return nullptr;
  auto p = it->second.lock();
  // An expired or destroyed asset reads as not found, though its entry stays in the table.
  return p && !p->IsDestroyed() ? p : nullptr;
}
}  // namespace

std::string AssetRefName(const nlohmann::json& j) {
  std::string n;
  if (j.is_string())
    n = j.get<std::string>();
  else if (j.is_object() && j.contains("asset") && j["asset"].is_string())
    n = j["asset"].get<std::string>();
  // The directory goes first, so that a dot in it cannot cut the name: "v1.2/Hit.anim" becomes
  // "Hit.anim", then "Hit". Only the last extension is dropped, and JSON of another shape gives an
  // empty name.
  if (size_t slash = n.rfind('/'); slash != std::string::npos) n = n.substr(slash + 1);
  if (size_t dot = n.rfind('.'); dot != std::string::npos) n.resize(dot);
  return n;
}

void AnimationClip::Publish(const std::shared_ptr<AnimationClip>& c) {
  if (c) Published<AnimationClip>()[c->name] = c;
}
std::shared_ptr<AnimationClip> AnimationClip::FindPublished(const std::string& n) { return FindIn<AnimationClip>(n); }
void AnimatorController::Publish(const std::shared_ptr<AnimatorController>& c) {
  if (c) Published<AnimatorController>()[c->name] = c;
}
std::shared_ptr<AnimatorController> AnimatorController::FindPublished(const std::string& n) {
  return FindIn<AnimatorController>(n);
}

AnimationClipPtr AnimatorController::FindClip(const std::string& state) const {
  for (auto& c : animationClips)
    if (c && c->name == state) return c;
  return nullptr;
}

void Animator::Play(const std::string& stateName, int, float normalizedTime) {
  // With a negative normalizedTime, replaying the current state lets its time run on; a change of
  // state restarts it.
  if (normalizedTime >= 0 || stateName != state_) time_ = 0;
  state_ = stateName;
  ++plays_;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
  AnimatorStateInfo info;
  AnimationClipPtr clip;
  if (runtimeAnimatorController) {
    if (state_.empty()) {
      if (!runtimeAnimatorController->animationClips.empty()) clip = runtimeAnimatorController->animationClips.front();
    } else {
      clip = runtimeAnimatorController->FindClip(state_);
    }
  }
  // A state without a clip still reports its name, with length 0.
  info.name = clip ? clip->name : state_;
  info.length = clip ? clip->length : 0;
  // Not wrapped: 3 seconds into a 2 second clip gives 1.5. The test avoids dividing by a zero
  // length.
  info.normalizedTime = info.length > 0 ? time_ / info.length : 0;
  return info;
}

void Animator::Update() { time_ += Time::deltaTime() * speed; }

nlohmann::json FieldCodec<AnimationClipPtr>::Save(const AnimationClipPtr& v, SaveContext&) {
  return v ? nlohmann::json{{"asset", v->name}} : nlohmann::json(nullptr);
}
void FieldCodec<AnimationClipPtr>::Load(AnimationClipPtr& v, const nlohmann::json& j, LoadContext&) {
  v = AnimationClip::FindPublished(AssetRefName(j));
}
nlohmann::json FieldCodec<AnimatorControllerPtr>::Save(const AnimatorControllerPtr& v, SaveContext&) {
  return v ? nlohmann::json{{"asset", v->name}} : nlohmann::json(nullptr);
}
void FieldCodec<AnimatorControllerPtr>::Load(AnimatorControllerPtr& v, const nlohmann::json& j, LoadContext&) {
  v = AnimatorController::FindPublished(AssetRefName(j));
}
nlohmann::json FieldCodec<std::vector<AnimatorControllerPtr>>::Save(const std::vector<AnimatorControllerPtr>& v,
                                                                     SaveContext& ctx) {
  nlohmann::json a = nlohmann::json::array();
  for (auto& c : v) a.push_back(FieldCodec<AnimatorControllerPtr>::Save(c, ctx));
  return a;
}
void FieldCodec<std::vector<AnimatorControllerPtr>>::Load(std::vector<AnimatorControllerPtr>& v,
                                                          const nlohmann::json& j, LoadContext& ctx) {
  v.clear();
  if (!j.is_array()) return;
  for (auto& e : j) {
    AnimatorControllerPtr c;
    FieldCodec<AnimatorControllerPtr>::Load(c, e, ctx);
    // Unresolved references are kept as null, so indices match the JSON array.
    v.push_back(c);
  }
}

}  // namespace engine
