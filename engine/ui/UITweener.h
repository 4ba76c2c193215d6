#pragma once
// The toolkit's tweens: a component that moves a value from `from` to `to` over `duration` seconds
// after `delay`, starting when it is enabled, then calls its on-finished list. A duration of 0
// ends in one step. With style Once the tween disables itself at the end.
#include <vector>

#include "engine/ui/CurrentScope.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"
#include "engine/ui/EventDelegate.h"

namespace engine {

class UITweener : public Component {
 public:
  enum class Style { Once, Loop, PingPong };
  enum class Method { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };

  Method method = Method::Linear;
  Style style = Style::Once;
  bool ignoreTimeScale = true;
  // Speed factor of this tween (a zero duration still ends in one step).
  float timeScale = 1;
  float delay = 0;
  float duration = 1;
  int tweenGroup = 0;
  std::vector<EventDelegate> onFinished;

  // The tween that is calling its on-finished list (null otherwise).
  static inline Current<UITweener> current;

  float tweenFactor() const { return factor_; }
  void SetTweenFactor(float f);
  float amountPerDelta() const;
  // Positive when playing forward.
  float direction() const { return amountPerDelta_ < 0 ? -1.0f : 1.0f; }

  void Play(bool forward);
  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  void ResetToBeginning();
  // Jumps to the end of the current direction and disables the tween (the on-finished list is not called).
  void Finish();
  void Sample(float factor, bool isFinished);
  // Makes the current value the start (or the end) of the tween.
  virtual void SetStartToCurrentValue() {}
  virtual void SetEndToCurrentValue() {}

  void Start() override;
  void Update() override;
  void OnDisable() override;

 protected:
  virtual void OnUpdate(float factor, bool isFinished) = 0;

 protected:
  bool started_ = false;
  double startTime_ = 0;
  float factor_ = 0;
  mutable float amountPerDelta_ = 1000;
  mutable float lastDuration_ = 0;
  void Advance(float delta);
};

class TweenScale : public UITweener {
 public:
  Vector3 from = Vector3::one();
  Vector3 to = Vector3::one();

  Vector3 value() const;
  void SetValue(Vector3 v);

  // Gets or adds a scale tween on `go`, tweening from the current scale to `scale`, and plays it.
  static TweenScale* Begin(GameObject* go, float duration, Vector3 scale);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

// Tweens the local position.
class TweenPosition : public UITweener {
 public:
  Vector3 from;
  Vector3 to;

  Vector3 value() const;
  void SetValue(Vector3 v);

  // Gets or adds a position tween on `go`, tweening from the current position to `pos`, and plays it.
  static TweenPosition* Begin(GameObject* go, float duration, Vector3 pos);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

// Tweens the local rotation between two sets of Euler angles (degrees), by spherical interpolation.
class TweenRotation : public UITweener {
 public:
  Vector3 from;
  Vector3 to;

  Quaternion value() const;
  void SetValue(Quaternion q);

  static TweenRotation* Begin(GameObject* go, float duration, Quaternion rot);
  void SetStartToCurrentValue() override { from = value().eulerAngles(); }
  void SetEndToCurrentValue() override { to = value().eulerAngles(); }

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

// Tweens the alpha of the object's widget, else of its panel (with neither, the value is only kept).
class TweenAlpha : public UITweener {
 public:
  float from = 1;
  float to = 1;

  float value() const;
  void SetValue(float a);

  static TweenAlpha* Begin(GameObject* go, float duration, float alpha);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }

 protected:
  void OnUpdate(float factor, bool isFinished) override;

 private:
  float kept_ = 1;
};

}  // namespace engine
