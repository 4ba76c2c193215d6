/*
 * Fades one row by the clock. SetStart stores absolute real times for the start of both fades, and
 * LateUpdate turns the time passed since them into the widget's alpha. isShow switches between the
 * halves: it stays false until full alpha is reached, so the fade-out cannot begin before that.
 */
#include "core/window/SystemGotTipItem.h"

#include <algorithm>

#include "engine/runtime/Time.h"

void SystemGotTipItem::Awake() {
  if (!richLabel) richLabel = GetComponentInChildren<RichLabel>(true);
  if (!uiSprite) uiSprite = GetComponent<engine::UISprite>();
  if (!selfWidget) selfWidget = GetComponent<engine::UIWidget>();
}

void SystemGotTipItem::SetContent(const std::string& text) {
  RichLabel* label = richLabel.get();
  if (!label) return;
  label->SetText(text);
  engine::UILabel* l = label->label.get();
  engine::UISprite* sprite = uiSprite.get();
  if (!l || !sprite) return;
  // A text printed 200 wide gets a background of 250; the height never falls below 36.
  sprite->width = static_cast<int>(l->printedSize().x) + 50;
  sprite->height = std::max(l->height, 36);
}

void SystemGotTipItem::SetStart(float delay) {
  float now = engine::Time::realtimeSinceStartup();
  _hideAlphaT = now + 1.8f + delay;
  _showAlphaT = now + delay;
  isShow = false;
  if (engine::UIWidget* w = selfWidget.get()) w->SetAlpha(0);
}

void SystemGotTipItem::LateUpdate() {
  engine::UIWidget* w = selfWidget.get();
  float now = engine::Time::realtimeSinceStartup();
  if (!isShow) {
    if (_showAlphaT > 0 && now > _showAlphaT) {
      // The factor 2 makes the fade last 0.5 s: 0.25 s after the mark, alpha is half of _maxAlpha.
      float alpha = _maxAlpha * std::clamp(2 * (now - _showAlphaT), 0.0f, 1.0f);
      if (w) w->SetAlpha(alpha);
      if (alpha >= _maxAlpha) isShow = true;
    }
  } else if (_hideAlphaT > 0 && now > _hideAlphaT) {
    float alpha = _maxAlpha * (1 - std::clamp(2 * (now - _hideAlphaT), 0.0f, 1.0f));
    if (w) w->SetAlpha(alpha);
  }
}
