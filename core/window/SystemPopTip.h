#pragma once
// The pop tip: one tip that flips in; a new tip replaces the one on screen at once, and the tip
// hides 3 seconds after the last one.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/window/UITopWindow.h"
#include "engine/ui/UITweener.h"
#include "ui/text/RichLabel.h"

class SystemPopTip : public UITopWindow {
 public:
  static constexpr float m_tipLifeTime = 3.0f;

  engine::Ref<engine::GameObject> m_tipNode;
  engine::Ref<RichLabel> m_labelInfo;
  engine::Ref<engine::TweenRotation> m_tweenRotation;
  engine::Ref<engine::TweenAlpha> m_tweenAlpha;
  float m_lastShowTime = 0;
  std::deque<std::string> m_queTip;

  std::optional<std::vector<std::string>> GetListNotificationInterests() override;
  void HandleNotification(const engine::mvc::INotification& notification) override;
  void ModuleAwake() override;
  void Show(const std::any& data) override;
  void LateUpdate() override;

 private:
  void NextTip();
};
