/*
 * Drives a factor between 0 and 1 over time and lets each subclass turn it into a scale, position,
 * rotation or alpha. Advance moves the factor, Sample applies the easing curve and OnUpdate writes
 * the value. The sign of amountPerDelta_ is the play direction and its size the speed. The static
 * Begin functions reuse or add the component, start from the object's present value and play
 * forward once.
 */
#include "engine/ui/UITweener.h"

#include <cmath>

#include "engine/runtime/Time.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIWidget.h"

namespace engine {


float UITweener::amountPerDelta() const {
  if (duration == 0) return 1000.0f;
  // Recomputed only when the duration changes, keeping the direction: 0.5 s gives 2 per second, or
  // -2 while playing backwards.
  if (lastDuration_ != duration) {
    lastDuration_ = duration;
    float a = std::fabs(1.0f / duration);
    amountPerDelta_ = amountPerDelta_ < 0 ? -a : a;
  }
  return amountPerDelta_;
}

void UITweener::SetTweenFactor(float f) { factor_ = Mathf::Clamp01(f); }

// Without a delay this applies the first value before any time has passed.
void UITweener::Start() { Advance(0); }

void UITweener::Update() { Advance(ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void UITweener::Advance(float delta) {
  double now = ignoreTimeScale ? Time::unscaledTimeAsDouble() : Time::timeAsDouble();
  if (!started_) {
    // The first step only fixes the start time; its delta covers time before the tween began and
    // is dropped.
    delta = 0;
    started_ = true;
    startTime_ = now + delay;
  }
  // During the delay nothing is sampled, so the object keeps its present value.
  if (now < startTime_) return;
  float apd = amountPerDelta();
  factor_ += (duration == 0) ? (apd > 0 ? 1.0f : -1.0f) : apd * delta * timeScale;
  if (style == Style::Loop) {
    // Keeps the overshoot, so 1.2 goes on from 0.2 and the loop does not drift.
    if (factor_ > 1) factor_ -= std::floor(factor_);
  } else if (style == Style::PingPong) {
    if (factor_ > 1) {
      // The overshoot is reflected: 1.2 becomes 0.8 and the direction turns round.
      factor_ = 1 - (factor_ - std::floor(factor_));
      amountPerDelta_ = -amountPerDelta_;
    } else if (factor_ < 0) {
      factor_ = -factor_;
      factor_ -= std::floor(factor_);
      amountPerDelta_ = -amountPerDelta_;
    }
  }
  // The limits are strict, so a factor of exactly 1 is still sampled as running and the next step
  // ends the tween.
  if (style == Style::Once && (duration == 0 || factor_ > 1 || factor_ < 0)) {
    factor_ = Mathf::Clamp01(factor_);
    Sample(factor_, true);
    // Disabled before the listeners run, so a handler that restarts this tween leaves it enabled.
    SetEnabled(false);
    // A finish reached from inside this tween's own listeners does not run them again.
    if (current != this) {
      CurrentScope<UITweener> scope(current, this);
      EventDelegate::Execute(onFinished);
    }
  } else {
    Sample(factor_, false);
  }
}

void UITweener::Sample(float factor, bool isFinished) {
  float v = Mathf::Clamp01(factor);
  switch (method) {
    // The curves keep 0 and 1 fixed. At 0.5, EaseIn gives 0.293 and EaseOut 0.707; EaseInOut keeps
    // 0.5 but lowers 0.25 to about 0.09.
    case Method::EaseIn:
      v = 1.0f - std::sin(0.5f * Mathf::PI * (1.0f - v));
      break;
    case Method::EaseOut:
      v = std::sin(0.5f * Mathf::PI * v);
      break;
    case Method::EaseInOut:
      v = v - std::sin(v * 2.0f * Mathf::PI) / (2.0f * Mathf::PI);
      break;
    default:
      break;
  }
  OnUpdate(v, isFinished);
}

void UITweener::Play(bool forward) {
  // Calling amountPerDelta() first brings the cached speed up to date with the duration before the
  // sign is set.
  float a = std::fabs(amountPerDelta());
  amountPerDelta_ = forward ? a : -a;
  // A running tween just turns round at its current factor; a disabled one starts its timing
  // again, delay included, from the factor it had.
  if (!enabled()) {
    started_ = false;
    SetEnabled(true);
  }
}

void UITweener::ResetToBeginning() {
  started_ = false;
  // A tween playing backwards begins at 1, so its first value is `to`.
  factor_ = amountPerDelta() < 0 ? 1.0f : 0.0f;
  Sample(factor_, false);
}

// Jumps to the end that lies in the play direction and disables the tween; onFinished does not
// run.
void UITweener::Finish() {
  if (!enabled()) return;
  factor_ = amountPerDelta() > 0 ? 1.0f : 0.0f;
  Sample(factor_, true);
  SetEnabled(false);
}

// Enabling it again therefore waits out the delay once more.
void UITweener::OnDisable() { started_ = false; }

Vector3 TweenScale::value() const { return transform() ? transform()->localScale : Vector3::one(); }

void TweenScale::SetValue(Vector3 v) {
  if (transform()) transform()->localScale = v;
}

void TweenScale::OnUpdate(float f, bool) { SetValue(from * (1.0f - f) + to * f); }

TweenScale* TweenScale::Begin(GameObject* go, float duration, Vector3 scale) {
  if (!go) return nullptr;
  TweenScale* t = go->GetOrAddComponent<TweenScale>();
  // Starting from the present value lets a Begin during a running tween carry on without a jump.
  t->from = t->value();
  t->to = scale;
  t->duration = duration;
  t->style = Style::Once;
  t->SetTweenFactor(0);
  t->started_ = false;
  t->amountPerDelta_ = std::fabs(t->amountPerDelta());
  // A duration of 0 or less applies the end value during this call and leaves the tween disabled,
  // without running onFinished.
  if (duration <= 0) {
    t->Sample(1.0f, true);
    t->SetEnabled(false);
  } else {
    t->SetEnabled(true);
  }
  return t;
}

namespace {
// Starts a tween got or added by Begin: from factor 0, forward, Once; a duration of 0 ends at once.
template <class T>
void StartBegun(T* t, float duration) {
  // Set before the factor is sampled or the tween enabled, so the next amountPerDelta() call
  // derives the speed from the new duration.
  t->duration = duration;
  t->style = UITweener::Style::Once;
  t->SetTweenFactor(0);
  if (duration <= 0) {
    t->Sample(1.0f, true);
    t->SetEnabled(false);
  } else {
    t->SetEnabled(true);
  }
}
}  // namespace

Vector3 TweenPosition::value() const { return transform() ? transform()->localPosition : Vector3{}; }

void TweenPosition::SetValue(Vector3 v) {
  if (transform()) transform()->localPosition = v;
}

void TweenPosition::OnUpdate(float f, bool) { SetValue(from * (1.0f - f) + to * f); }

TweenPosition* TweenPosition::Begin(GameObject* go, float duration, Vector3 pos) {
  if (!go) return nullptr;
  TweenPosition* t = go->GetOrAddComponent<TweenPosition>();
  t->from = t->value();
  t->to = pos;
  t->started_ = false;
  // Makes the direction forward in case an earlier Play(false) left it negative; StartBegun sets
  // the new duration afterwards.
  t->amountPerDelta_ = std::fabs(t->amountPerDelta());
  StartBegun(t, duration);
  return t;
}

Quaternion TweenRotation::value() const { return transform() ? transform()->localRotation : Quaternion::identity(); }

void TweenRotation::SetValue(Quaternion q) {
  if (transform()) transform()->localRotation = q;
}

void TweenRotation::OnUpdate(float f, bool) {
  // Blends whole rotations rather than the three angles one by one.
  SetValue(Quaternion::Slerp(Quaternion::Euler(from), Quaternion::Euler(to), f));
}

TweenRotation* TweenRotation::Begin(GameObject* go, float duration, Quaternion rot) {
  if (!go) return nullptr;
  TweenRotation* t = go->GetOrAddComponent<TweenRotation>();
  // The ends are kept as Euler angles, so both rotations are converted here and back again in
  // OnUpdate.
  t->from = t->value().eulerAngles();
  t->to = rot.eulerAngles();
  t->started_ = false;
  t->amountPerDelta_ = std::fabs(t->amountPerDelta());
  StartBegun(t, duration);
  return t;
}

// A widget comes before a panel; with neither, the tween's own kept_ holds the value. SetValue
// follows the same order, so a value is read back from where it was written.
float TweenAlpha::value() const {
  if (UIWidget* w = GetComponent<UIWidget>()) return w->alpha();
  if (UIPanel* p = GetComponent<UIPanel>()) return p->alpha;
  return kept_;
}

void TweenAlpha::SetValue(float a) {
  if (UIWidget* w = GetComponent<UIWidget>()) w->SetAlpha(a);
  else if (UIPanel* p = GetComponent<UIPanel>()) p->alpha = a;
  else kept_ = a;
}

void TweenAlpha::OnUpdate(float f, bool) { SetValue(Mathf::LerpUnclamped(from, to, f)); }

TweenAlpha* TweenAlpha::Begin(GameObject* go, float duration, float alpha) {
  if (!go) return nullptr;
  TweenAlpha* t = go->GetOrAddComponent<TweenAlpha>();
  t->from = t->value();
  t->to = alpha;
  t->started_ = false;
  t->amountPerDelta_ = std::fabs(t->amountPerDelta());
  StartBegun(t, duration);
  return t;
}

}  // namespace engine
