/*
 * Shows one text at a time on m_tipNode with a flip and a fade-in. Show queues a text and has
 * NextTip take it out at once, while LateUpdate calls NextTip when the life time is over; with
 * nothing queued, that call hides the node. Both paths meet in m_lastShowTime, which is set again
 * for each text shown.
 */
#include "core/window/SystemPopTip.h"

#include "core/base/NoticeConst.h"
#include "core/window/TipText.h"
#include "engine/runtime/Time.h"
#include "ui/UIStorage.h"

std::optional<std::vector<std::string>> SystemPopTip::GetListNotificationInterests() {
  return std::vector<std::string>{NoticeConst::CLEAR_ALL_SYS_AND_POP_TIP};
}

void SystemPopTip::HandleNotification(const engine::mvc::INotification& notification) {
  // The tip on screen is left alone and goes when its time is up.
  if (notification.Name() == NoticeConst::CLEAR_ALL_SYS_AND_POP_TIP) m_queTip.clear();
}

void SystemPopTip::ModuleAwake() {
  UITopWindow::ModuleAwake();
  SetIsCache(true);
  if (UIStorage* storage = GetComponent<UIStorage>()) {
    m_tipNode = storage->GetGameObject("m_tipNode");
    if (engine::GameObject* label = storage->GetGameObject("m_labelInfo")) m_labelInfo = label->GetComponent<RichLabel>();
  }
  if (engine::GameObject* node = m_tipNode.get()) {
    m_tweenRotation = node->GetOrAddComponent<engine::TweenRotation>();
    m_tweenAlpha = node->GetOrAddComponent<engine::TweenAlpha>();
    node->SetActive(false);
  }
}

void SystemPopTip::Show(const std::any& data) {
  m_queTip.push_back(TipText(data));
  // NextTip hides the node but does not activate it, so that has to happen here.
  if (engine::GameObject* node = m_tipNode.get()) node->SetActive(true);
  NextTip();
}

void SystemPopTip::NextTip() {
  if (m_queTip.empty()) {
    if (engine::GameObject* node = m_tipNode.get()) node->SetActive(false);
    return;
  }
  std::string text = m_queTip.front();
  m_queTip.pop_front();
  if (RichLabel* label = m_labelInfo.get()) label->SetText(text);
  if (engine::TweenRotation* rot = m_tweenRotation.get()) {
    rot->from = engine::Vector3(55, 0, 0);
    rot->to = engine::Vector3(0, 0, 0);
    rot->duration = 0.3f;
    rot->style = engine::UITweener::Style::Once;
    // The same tween runs for every tip, so it is rewound first; otherwise it would still stand at
    // the end of its last run.
    rot->ResetToBeginning();
    rot->PlayForward();
  }
  if (engine::TweenAlpha* alpha = m_tweenAlpha.get()) {
    alpha->duration = 0.3f;
    alpha->from = 0.1f;
    alpha->to = 1.0f;
    alpha->style = engine::UITweener::Style::Once;
    alpha->ResetToBeginning();
    alpha->PlayForward();
  }
  m_lastShowTime = engine::Time::realtimeSinceStartup();
}

void SystemPopTip::LateUpdate() {
  // A tip shown at 20 s goes in the first late update at 23 s or later, unless another Show moves
  // the start time.
  if (engine::Time::realtimeSinceStartup() - m_lastShowTime >= m_tipLifeTime) NextTip();
}
