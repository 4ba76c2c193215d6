#include "engine/ui/UITweener.h"

#include <cmath>

#include "engine/runtime/Time.h"

namespace engine {

UITweener* UITweener::current = nullptr;

float UITweener::amountPerDelta() const {
  if (duration == 0) return 1000.0f;
  if (lastDuration_ != duration) {
    lastDuration_ = duration;
    float a = std::fabs(1.0f / duration);
    amountPerDelta_ = amountPerDelta_ < 0 ? -a : a;
  }
  return amountPerDelta_;
}

void UITweener::SetTweenFactor(float f) { factor_ = Mathf::Clamp01(f); }

void UITweener::Start() { Advance(0); }

void UITweener::Update() { Advance(ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void UITweener::Advance(float delta) {
  double now = ignoreTimeScale ? Time::unscaledTimeAsDouble() : Time::timeAsDouble();
  if (!started_) {
    delta = 0;
    started_ = true;
    startTime_ = now + delay;
  }
  if (now < startTime_) return;
  float apd = amountPerDelta();
  factor_ += (duration == 0) ? (apd > 0 ? 1.0f : -1.0f) : apd * delta;
  if (style == Style::Loop) {
    if (factor_ > 1) factor_ -= std::floor(factor_);
  } else if (style == Style::PingPong) {
    if (factor_ > 1) {
      factor_ = 1 - (factor_ - std::floor(factor_));
      amountPerDelta_ = -amountPerDelta_;
    } else if (factor_ < 0) {
      factor_ = -factor_;
      factor_ -= std::floor(factor_);
      amountPerDelta_ = -amountPerDelta_;
    }
  }
  if (style == Style::Once && (duration == 0 || factor_ > 1 || factor_ < 0)) {
    factor_ = Mathf::Clamp01(factor_);
    Sample(factor_, true);
    SetEnabled(false);
    if (current != this) {
      UITweener* before = current;
      current = this;
      try {
        EventDelegate::Execute(onFinished);
      } catch (...) {
        current = before;
        throw;
      }
      current = before;
    }
  } else {
    Sample(factor_, false);
  }
}

void UITweener::Sample(float factor, bool isFinished) {
  float v = Mathf::Clamp01(factor);
  switch (method) {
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
  float a = std::fabs(amountPerDelta());
  amountPerDelta_ = forward ? a : -a;
  if (!enabled()) {
    started_ = false;
    SetEnabled(true);
  }
}

void UITweener::ResetToBeginning() {
  started_ = false;
  factor_ = amountPerDelta() < 0 ? 1.0f : 0.0f;
  Sample(factor_, false);
}

void UITweener::Finish() {
  if (!enabled()) return;
  factor_ = amountPerDelta() > 0 ? 1.0f : 0.0f;
  Sample(factor_, true);
  SetEnabled(false);
}

void UITweener::OnDisable() { started_ = false; }

Vector3 TweenScale::value() const { return transform() ? transform()->localScale : Vector3::one(); }

void TweenScale::SetValue(Vector3 v) {
  if (transform()) transform()->localScale = v;
}

void TweenScale::OnUpdate(float f, bool) { SetValue(from * (1.0f - f) + to * f); }

TweenScale* TweenScale::Begin(GameObject* go, float duration, Vector3 scale) {
  if (!go) return nullptr;
  TweenScale* t = go->GetOrAddComponent<TweenScale>();
  t->from = t->value();
  t->to = scale;
  t->duration = duration;
  t->style = Style::Once;
  t->SetTweenFactor(0);
  t->started_ = false;
  t->amountPerDelta_ = std::fabs(t->amountPerDelta());
  if (duration <= 0) {
    t->Sample(1.0f, true);
    t->SetEnabled(false);
  } else {
    t->SetEnabled(true);
  }
  return t;
}

}  // namespace engine
