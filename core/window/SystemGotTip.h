#pragma once
// The got tips: a column of up to nine rows, filled from the top in batches at least 0.4 s apart,
// each row staggered by 0.3 s and living 2.3 s; rows are used again from the top only after all
// have gone.
#include <optional>
#include <string>
#include <vector>

#include "core/window/SystemGotTipItem.h"
#include "core/window/UITopWindow.h"

class SystemGotTip : public UITopWindow {
 public:
  static constexpr float PER_TIME_SHOW_TIME_STRIDE = 0.4f;
  static constexpr float PER_TIP_LIFE_TIME = 2.3f;
  static constexpr float PER_TIP_ALPHA_HIDE_TIME = 1.8f;
  static constexpr float PER_DELAY_TIME = 0.3f;
  // Shared by every instance.
  static inline int curShowPosIndex = 0;
  static inline int curShowCount = 0;

  std::vector<engine::Ref<SystemGotTipItem>> m_listLabel;
  std::vector<float> m_listTipHideTime;
  std::vector<std::string> m_queTip;
  float m_lastShowTipTime = 0;
  std::string m_lastContent;

  std::optional<std::vector<std::string>> GetListNotificationInterests() override;
  void HandleNotification(const engine::mvc::INotification& notification) override;
  void ModuleAwake() override;
  // The pair's text joins the queue; its repeat flag is not read.
  void Show(const std::any& data) override;
  void LateUpdate() override;

 private:
  void StartRow(int index, float delay, float now);
};
