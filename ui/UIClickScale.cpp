/*
 * Awake records the resting and pressed scales, and OnPress tweens to one or the other. The
 * message table lets the engine reach OnPress by name; while vaild is false a press or release is
 * ignored.
 */
#include "ui/UIClickScale.h"

UIClickScale::UIClickScale() {
  static const engine::MessageTable messages{
      {"OnPress", engine::MessageThunkOf<&UIClickScale::OnPress>},
  };
  UseMessages(messages);
}

void UIClickScale::Awake() {
  vecOriginalScale = transform()->localScale;
  // Computed once: with pressScale 0.9 a scale of 2 gives 1.8, and later changes to pressScale
  // have no effect.
  vecPressScale = vecOriginalScale * pressScale;
}

void UIClickScale::OnEnable() {
  if (engine::TweenScale* t = tmp.get()) {
    t->Finish();
    t->SetStartToCurrentValue();
  }
  tmp.reset();
  vaild = true;
}

void UIClickScale::OnDisable() { vaild = false; }

void UIClickScale::OnPress(const std::any& arg) {
  if (!vaild) return;
  const bool* pressed = std::any_cast<bool>(&arg);
  if (!pressed) return;
  // Both targets are fixed scales, not factors, so quick repeated presses do not add up.
  engine::TweenScale* t = *pressed ? engine::TweenScale::Begin(gameObject(), duration, vecPressScale)
                                   : engine::TweenScale::Begin(gameObject(), duration + 0.1f, vecOriginalScale);
  if (t) t->method = engine::UITweener::Method::EaseOut;
  tmp = t;
}
