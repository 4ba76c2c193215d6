#pragma once
// The scrolling strip of system tips: tips wait in a queue and run one after another across the
// clipping panel.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/module/Module.h"
#include "core/window/SystemTipItem.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UITweener.h"

class SystemTip : public Module {
 public:
  engine::Ref<engine::GameObject> m_goElementNode;
  engine::Ref<engine::UIPanel> m_panelClipTip;
  engine::Ref<SystemTipItem> m_labelTip;
  engine::Ref<engine::TweenPosition> m_tweenPos;
  float m_tipLifeTime = 10;
  std::deque<std::string> m_queTip;

  std::optional<std::vector<std::string>> GetListNotificationInterests() override;
  void HandleNotification(const engine::mvc::INotification& notification) override;
  void ModuleAwake() override;
  void Show(const std::any& data) override;
  void OnDisable() override;

 private:
  void NextTip();
};
