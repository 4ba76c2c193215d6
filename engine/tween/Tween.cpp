/*
 * Changes transforms over time and runs callbacks at set moments. The factory methods put each
 * tween in a shared running list; the frame advance steps those that are active, and Advance turns
 * elapsed time into progress from 0 to 1 for the subclass's Apply. Begin runs once, just before
 * the first step, so start values are read late. A sequence is itself a tween that drives its
 * children, which then leave the running list. A tween whose target has died is killed before it
 * can write to it.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Debug.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"

namespace engine {

float Evaluate(Ease ease, float t) {
  // Clamping keeps every curve within 0 to 1. InOutQuad gives 2 * 0.0625 = 0.125 at a quarter and
  // -1 + 2.5 * 0.75 = 0.875 at three quarters.
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return -t * (t - 2);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
  }
  return t;
}

// ---- Tween

Tween::Tween(float duration, Object* target) : duration_(std::max(0.0f, duration)) {
  // Tweens::AdvanceAll skips a tween in the frame it was made in, so its time starts with the next
  // frame.
  createdFrame = Time::frameCount();
  SetTarget(target);
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (fn) onComplete_.push_back(std::move(fn));
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  return *this;
}

Tween& Tween::SetTarget(Object* target) {
  if (target) targets_.push_back(target->life());
  // A component also brings in its game object, so the death of either ends the tween and
  // Tweens::Kill finds it by either. Targets add up: a second call does not replace the first.
  if (auto* c = dynamic_cast<Component*>(target); c && c->gameObject()) targets_.push_back(c->gameObject()->life());
  return *this;
}

bool Tween::TargetsAlive() const {
  for (auto& l : targets_)
    if (!l->alive) return false;
  // A tween without targets counts as alive, as a sequence with only intervals and callbacks
  // needs.
  return true;
}

bool Tween::HasTarget(const Object* target) const {
  for (auto& l : targets_)
    if (l == target->life()) return true;
  return false;
}

void Tween::AddTargetsOf(const Tween& other) {
  targets_.insert(targets_.end(), other.targets_.begin(), other.targets_.end());
}

bool Tween::Advance(float dt) {
  if (killed_ || completed_) return true;
  // This must come before Begin and Apply, which go through raw pointers to the transform.
  if (!TargetsAlive()) {
    killed_ = true;
    return true;
  }
  if (!begun_) {
    begun_ = true;
    Begin();
  }
  elapsed_ = std::min(duration_, elapsed_ + std::max(0.0f, dt));
  // A zero duration counts as full progress, so such a tween finishes on its first step and
  // nothing is divided by 0.
  float p = duration_ > 0 ? elapsed_ / duration_ : 1.0f;
  if (elapsed_ >= duration_) p = 1.0f;
  // Progress is passed on without easing; a subclass that wants the ease applies it itself.
  Apply(p);
  // A callback inside a sequence may kill the tween during Apply; its completion handlers are then
  // not run.
  if (killed_) return true;
  if (p >= 1.0f) {
    completed_ = true;
    // The handlers are moved out first, so one that adds another handler does not change the list
    // being walked. The completed flag is already set, so a nested Advance returns at once.
    auto fns = std::move(onComplete_);
    onComplete_.clear();
    for (auto& fn : fns) fn();
  }
  return true == (completed_ || killed_);
}

void Tween::Kill(bool complete) {
  if (!IsActive()) return;
  if (complete && TargetsAlive()) {
    if (!begun_) {
      begun_ = true;
      Begin();
    }
    // Jumps to the end through the normal step, so the final value is written and handlers run.
    // With duration 2 and 0.5 elapsed it asks for 2.5, which Advance cuts to the duration; the
    // spare second covers rounding.
    Advance(duration_ - elapsed_ + 1.0f);
    if (!completed_) killed_ = true;
    return;
  }
  killed_ = true;
}

// ---- Sequence

Sequence::Sequence() : Tween(0, nullptr) { ease_ = Ease::Linear; }

Sequence& Sequence::Append(TweenPtr t) {
  if (!t) return *this;
  // Marks the child as driven by this sequence, so the running list stops advancing it and drops
  // it.
  t->nested = true;
  lastStart_ = end_;
  // Items are placed by start time: appending 1 s, joining 2 s and appending 1 s gives starts 0, 0
  // and 2 and a duration of 3.
  items_.push_back({end_, t, nullptr, false});
  end_ += t->duration();
  duration_ = end_;
  // With the children's targets taken over, the death of one target ends the whole sequence, and
  // killing by target finds it.
  AddTargetsOf(*t);
  return *this;
}

Sequence& Sequence::Join(TweenPtr t) {
  if (!t) return *this;
  t->nested = true;
  // Joins start with the latest appended tween or interval; a join right after an interval
  // therefore runs during it, not after it.
  items_.push_back({lastStart_, t, nullptr, false});
  end_ = std::max(end_, lastStart_ + t->duration());
  duration_ = end_;
  AddTargetsOf(*t);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  lastStart_ = end_;
  end_ += std::max(0.0f, seconds);
  duration_ = end_;
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  // A callback takes no time and leaves the join point alone, so a later Join still pairs with the
  // tween before it.
  items_.push_back({end_, nullptr, std::move(fn), false});
  return *this;
}

void Sequence::Apply(float progress) {
  // At full progress the exact duration is used, since a rounded product could fall just short of
  // a callback placed at the end.
  float t = progress >= 1.0f ? duration_ : progress * duration_;
  // Items run in the order they were added, even if one step passes several. Indexing and the
  // local copies below are needed because a callback may append to this sequence and move the
  // list's storage.
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].done || t < items_[i].start) continue;
    if (items_[i].callback) {
      // Set before the call, so the callback cannot be run a second time from within itself.
      items_[i].done = true;
      auto fn = items_[i].callback;
      fn();
      if (IsKilled()) return;
      continue;
    }
    TweenPtr tw = items_[i].tween;
    // Gives the child only what it lacks: at time 1.75, a child that starts at 1 and has 0.5
    // elapsed advances by 0.25.
    tw->Advance(t - items_[i].start - tw->elapsed());
    if (!tw->IsActive()) items_[i].done = true;
  }
}

// ---- moves, scales, shakes

namespace {

// A tween of one vector field of a transform (the local position or the local scale).
template <Vector3 Transform::*Field>
class VectorTween : public Tween {
 public:
  VectorTween(Transform* t, Vector3 to, float d) : Tween(d, t), t_(t), to_(to) {}
  // Reading the start here rather than on construction lets a move in a sequence begin where the
  // one before it left the transform.
  void Begin() override { from_ = t_->*Field; }
  void Apply(float p) override {
    float e = Evaluate(ease_, p);
    // The last step writes the target itself, leaving no rounding error.
    t_->*Field = p >= 1 ? to_ : from_ + (to_ - from_) * e;
  }

 private:
  Transform* t_;
  Vector3 from_, to_;
};
using LocalMoveTween = VectorTween<&Transform::localPosition>;
using ScaleTween = VectorTween<&Transform::localScale>;

class ShakeTween : public Tween {
 public:
  ShakeTween(Transform* t, float d, Vector3 strength, int vibrato, float randomness, bool snapping, bool fadeOut)
      : Tween(d, t), t_(t), strength_(strength), vibrato_(vibrato), randomness_(randomness), snapping_(snapping),
        fadeOut_(fadeOut) {
    ease_ = Ease::Linear;
  }
  void Begin() override {
    origin_ = t_->localPosition;
    // With vibrato 10 and 0.5 s there are 5 points: 4 offsets and the return to the origin. The
    // minimum of 2 keeps one offset and the divisor n - 1 above 0.
    int n = std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato_) * duration_)));
    RandomStream& r = Random::presentation();
    float angle = r.Range(0.0f, 360.0f);
    points_.clear();
    for (int k = 0; k < n - 1; ++k) {
      // Each swing turns by half a circle, give or take the randomness in degrees, so the shake
      // jumps to roughly the opposite side.
      if (k > 0) angle = angle - 180 + r.Range(-randomness_, randomness_);
      // For 5 points the fade runs 1, 0.75, 0.5, 0.25 before the closing point at the origin.
      float fade = fadeOut_ ? 1.0f - static_cast<float>(k) / static_cast<float>(n - 1) : 1.0f;
      float rad = angle * 0.017453292f;
      Vector3 off(std::cos(rad) * strength_.x * fade, std::sin(rad) * strength_.y * fade,
                  r.Range(-1.0f, 1.0f) * strength_.z * fade);
      if (snapping_) off = Vector3(std::round(off.x), std::round(off.y), std::round(off.z));
      points_.push_back(origin_ + off);
    }
    points_.push_back(origin_);
  }
  void Apply(float p) override {
    if (p >= 1 || points_.empty()) {
      t_->localPosition = origin_;
      return;
    }
    // Each point gets an equal share of the time: with 5 points and p = 0.5, seg is 2.5, halfway
    // from points_[1] to points_[2].
    float seg = p * static_cast<float>(points_.size());
    size_t i = std::min(points_.size() - 1, static_cast<size_t>(seg));
    float f = seg - static_cast<float>(i);
    Vector3 a = i == 0 ? origin_ : points_[i - 1];
    t_->localPosition = a + (points_[i] - a) * f;
  }
  const std::vector<Vector3>& points() const { return points_; }

 private:
  Transform* t_;
  Vector3 strength_;
  int vibrato_;
  float randomness_;
  bool snapping_;
  bool fadeOut_;
  Vector3 origin_;
  std::vector<Vector3> points_;
};

// A local-path move: the path is sampled into a polyline once at the start and run at an even
// speed along its length.
class PathTween : public Tween {
 public:
  PathTween(Transform* t, std::vector<Vector3> points, float d, PathType type, PathMode mode, int resolution)
      : Tween(d, t), t_(t), wps_(std::move(points)), type_(type), mode_(mode), resolution_(std::max(1, resolution)) {}
  void Begin() override {
    std::vector<Vector3> wp;
    // The transform's position at the start is the first waypoint, so the given points hold only
    // the places to go to.
    wp.push_back(t_->localPosition);
    wp.insert(wp.end(), wps_.begin(), wps_.end());
    line_.clear();
    line_.push_back(wp.front());
    for (size_t i = 0; i + 1 < wp.size(); ++i) {
      if (type_ != PathType::CatmullRom) {
        line_.push_back(wp[i + 1]);
        continue;
      }
      // The ends take a mirrored neighbour as their outer control point.
      Vector3 p0 = i == 0 ? wp[0] + (wp[0] - wp[1]) : wp[i - 1];
      Vector3 p1 = wp[i], p2 = wp[i + 1];
      Vector3 p3 = i + 2 < wp.size() ? wp[i + 2] : p2 + (p2 - p1);
      // Starts at 1 because the segment's first point is already in the line. At s = 1 the formula
      // comes to p2, so the curve passes through each waypoint.
      for (int k = 1; k <= resolution_; ++k) {
        float s = static_cast<float>(k) / static_cast<float>(resolution_);
        float s2 = s * s, s3 = s2 * s;
        line_.push_back((p1 * 2.0f + (p2 - p0) * s + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * s2 +
                         (p1 * 3.0f - p0 - p2 * 3.0f + p3) * s3) * 0.5f);
      }
    }
    lengths_.assign(1, 0.0f);
    // Entry i is the distance from the start to line_[i], so the two lists must keep the same
    // size.
    for (size_t i = 1; i < line_.size(); ++i) lengths_.push_back(lengths_.back() + Vector3::Distance(line_[i - 1], line_[i]));
  }
  void Apply(float p) override {
    if (line_.empty()) return;
    // A path without length leaves the transform alone until the end, then puts it on the last
    // point.
    if (p >= 1 || lengths_.back() <= 0) {
      if (p >= 1) t_->localPosition = line_.back();
      return;
    }
    // Eased progress is taken as distance, not as a point index. With lengths 0, 3, 4 and linear p
    // = 0.9, at is 3.6, which lies 0.6 along the second segment.
    float at = Evaluate(ease_, p) * lengths_.back();
    size_t i = 1;
    while (i + 1 < line_.size() && lengths_[i] < at) ++i;
    float seg = lengths_[i] - lengths_[i - 1];
    float f = seg > 0 ? (at - lengths_[i - 1]) / seg : 1.0f;
    t_->localPosition = line_[i - 1] + (line_[i] - line_[i - 1]) * f;
  }

 private:
  Transform* t_;
  std::vector<Vector3> wps_;
  PathType type_;
  [[maybe_unused]] PathMode mode_;
  int resolution_;
  std::vector<Vector3> line_;
  std::vector<float> lengths_;
};

std::vector<TweenPtr>& Running() {
  // The list shares ownership, so a running tween lives on when its creator drops the pointer.
  static std::vector<TweenPtr> r;
  return r;
}

}  // namespace

void Tweens::Add(const TweenPtr& t) { Running().push_back(t); }

TweenPtr Tweens::LocalMove(Transform* t, Vector3 to, float duration) {
  if (!t) return nullptr;
  auto tw = std::make_shared<LocalMoveTween>(t, to, duration);
  Add(tw);
  return tw;
}

TweenPtr Tweens::Scale(Transform* t, Vector3 to, float duration) {
  if (!t) return nullptr;
  auto tw = std::make_shared<ScaleTween>(t, to, duration);
  Add(tw);
  return tw;
}

TweenPtr Tweens::ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                               bool snapping, bool fadeOut) {
  if (!t) return nullptr;
  auto tw = std::make_shared<ShakeTween>(t, duration, strength, vibrato, randomness, snapping, fadeOut);
  Add(tw);
  return tw;
}

TweenPtr Tweens::LocalPath(Transform* t, std::vector<Vector3> points, float duration, PathType type, PathMode mode,
                           int resolution) {
  if (!t) return nullptr;
  if (type != PathType::Linear && type != PathType::CatmullRom) type = PathType::Linear;
  auto tw = std::make_shared<PathTween>(t, std::move(points), duration, type, mode, resolution);
  Add(tw);
  return tw;
}

std::shared_ptr<Sequence> Tweens::NewSequence() {
  auto s = std::make_shared<Sequence>();
  Add(s);
  return s;
}

int Tweens::Kill(Object* target, bool complete) {
  if (!target) return 0;
  int n = 0;
  // Works on a copy, because completing a tween runs handlers that may add tweens to the list.
  // Nested tweens are passed over; their sequence carries their targets and is killed and counted
  // as one.
  auto running = Running();
  for (auto& t : running)
    if (!t->nested && t->IsActive() && t->HasTarget(target)) {
      t->Kill(complete);
      ++n;
    }
  return n;
}

void Tweens::KillAll() {
  // The list is emptied before the kills, and no completion handlers run.
  auto running = std::move(Running());
  Running().clear();
  for (auto& t : running) t->Kill(false);
}

int Tweens::activeCount() {
  int n = 0;
  for (auto& t : Running())
    if (!t->nested && t->IsActive()) ++n;
  return n;
}

void Tweens::AdvanceAll(float deltaTime) {
  int frame = Time::frameCount();
  auto& r = Running();
  // The count is fixed up front, so tweens added by callbacks are not stepped in this pass; the
  // second bound covers a callback that empties the list.
  size_t n = r.size();
  for (size_t i = 0; i < n && i < r.size(); ++i) {
    // This copy keeps the tween alive if a callback clears the list during its own step.
    TweenPtr t = r[i];
    if (t->nested || !t->IsActive() || t->createdFrame == frame) continue;
    try {
      t->Advance(deltaTime);
    } catch (const std::exception& e) {
      // Killed so that it does not throw again next frame; the remaining tweens still get their
      // step.
      t->Kill(false);
      Debug::LogException(e.what());
    }
  }
  // Nested tweens are dropped here too; their sequence holds its own pointers to them.
  r.erase(std::remove_if(r.begin(), r.end(), [](const TweenPtr& t) { return t->nested || !t->IsActive(); }), r.end());
}

}  // namespace engine
