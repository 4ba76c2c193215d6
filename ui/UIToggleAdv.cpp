/*
 * Hooks its own handler onto the toggle's onChange, which recolours the label and sets or tweens
 * the background's alpha.
 */
#include "ui/UIToggleAdv.h"

#include "engine/ui/UITweener.h"

void UIToggleAdv::Awake() {
  engine::UIToggle::Awake();
  // Taken from the label as it stands, so the label's colour replaces any normalColor set
  // beforehand.
  if (engine::UILabel* l = label.get()) normalColor = l->color;
  engine::EventDelegate::Add(onChange, [r = engine::Ref<UIToggleAdv>(this)] {
    if (r) r->OnChange();
  });
}

void UIToggleAdv::OnChange() {
  engine::UILabel* l = label.get();
  if (!l) return;
  bool on = value();
  l->color = on ? selectedColor : normalColor;
  if (engine::UIWidget* w = normalUIWidget.get()) {
    float a = on ? 0.0f : 1.0f;
    if (instantTween || !gameObject()->activeInHierarchy())
      w->SetAlpha(a);
    else
      engine::TweenAlpha::Begin(w->gameObject(), 0.15f, a);
  }
}
