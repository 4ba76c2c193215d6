#pragma once
// Tweens on frame time: local moves, scales and a position shake on a transform, sequences of them
// with callbacks. A tween made during a frame starts advancing with the next one; every frame the
// engine advances the running tweens by the frame time (after the skeleton players, see
// Application.h). A tween is killed, silently, when an object it moves is destroyed; a killed tween
// runs no more callbacks. Moves and scales ease out (quadratic) unless told otherwise.
//
//   auto seq = engine::Tweens::NewSequence();
//   seq->Append(engine::Tweens::LocalMove(t, to, 0.2f));
//   seq->Append(engine::Tweens::LocalMove(t, to, 0.4f));
//   seq->AppendCallback([go] { engine::Destroy(go); });
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad };
float Evaluate(Ease ease, float t);

// How a path runs through its points: straight lines, or a Catmull-Rom curve (sampled at the
// path's resolution per segment).
enum class PathType { Linear = 0, CatmullRom = 1 };
// How a path orients what it moves (nothing is oriented headless; kept as given).
enum class PathMode { Ignore = 0, Full3D = 1, TopDown2D = 2, Sidescroller2D = 3 };

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;

  float duration() const { return duration_; }
  float elapsed() const { return elapsed_; }
  // Running: neither completed nor killed.
  bool IsActive() const { return !killed_ && !completed_; }
  bool IsComplete() const { return completed_; }
  bool IsKilled() const { return killed_; }

  // Run once when the tween completes (not when it is killed).
  Tween& OnComplete(std::function<void()> fn);
  Tween& SetEase(Ease ease);
  // The tween dies with this object too.
  Tween& SetTarget(Object* target);
  // Stops it; with complete it first jumps to its end (and runs its completion).
  void Kill(bool complete = false);

  // True when it moves this object (or was given it as target).
  bool HasTarget(const Object* target) const;
  // Internal: advances by dt; true once it completed or was killed.
  bool Advance(float dt);
  // Internal: a tween handed to a sequence is no longer run on its own.
  bool nested = false;
  int createdFrame = 0;

 protected:
  Tween(float duration, Object* target);
  virtual void Begin() {}
  // Applies the progress (0..1, eased by the tween's ease where it applies).
  virtual void Apply(float progress) = 0;
  bool TargetsAlive() const;
  void AddTargetsOf(const Tween& other);
  Ease ease_ = Ease::OutQuad;
  float duration_;

 private:
  float elapsed_ = 0;
  bool begun_ = false;
  bool completed_ = false;
  bool killed_ = false;
  std::vector<std::shared_ptr<detail::Life>> targets_;
  std::vector<std::function<void()>> onComplete_;
};

using TweenPtr = std::shared_ptr<Tween>;

// Tweens laid out in time: Append puts one after the end so far, Join starts one with the last
// appended, AppendInterval adds a pause, AppendCallback runs a function at the end so far. Its
// items start (capture their start values) when their time comes.
class Sequence : public Tween {
 public:
  Sequence();
  Sequence& Append(TweenPtr t);
  Sequence& Join(TweenPtr t);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  int itemCount() const { return static_cast<int>(items_.size()); }

 protected:
  void Apply(float progress) override;

 private:
  struct Item {
    float start = 0;
    TweenPtr tween;
    std::function<void()> callback;
    bool done = false;
  };
  std::vector<Item> items_;
  float end_ = 0;
  float lastStart_ = 0;
  friend class Tweens;
};

class Tweens {
 public:
  // Moves a transform's local position to `to`.
  static TweenPtr LocalMove(Transform* t, Vector3 to, float duration);
  // Scales a transform's local scale to `to`.
  static TweenPtr Scale(Transform* t, Vector3 to, float duration);
  // Shakes a transform's local position around where it stands at the start: about
  // vibrato x duration random offsets (directions turning by 180 +- randomness degrees, drawn from
  // Random::presentation()), each within `strength` per axis, fading to nothing when fadeOut, and
  // back at the start position at the end. snapping rounds the offsets to whole units.
  static TweenPtr ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                                float randomness = 90, bool snapping = false, bool fadeOut = true);
  static std::shared_ptr<Sequence> NewSequence();
  // Moves a transform's local position from where it stands at the start through `points`, at an
  // even speed along the path (eased as the other moves). A path type number other than those of
  // PathType runs as Linear.
  static TweenPtr LocalPath(Transform* t, std::vector<Vector3> points, float duration, PathType type,
                            PathMode mode = PathMode::Full3D, int resolution = 10);

  // Kills every tween that moves this object or was given it as target.
  static int Kill(Object* target, bool complete = false);
  static void KillAll();
  static int activeCount();

  // The engine's advance of every running tween (the frame loop calls it).
  static void AdvanceAll(float deltaTime);
  // Internal.
  static void Add(const TweenPtr& t);
};

}  // namespace engine
