/*
 * Runs queued texts one by one across the strip by moving a single label. Show starts the chain
 * only when the strip is hidden; after that the tween's finish event calls NextTip for each
 * following text, and an empty queue hides the strip again. The active state of m_goElementNode
 * thus doubles as the running flag.
 */
#include "core/window/SystemTip.h"

#include "core/base/NoticeConst.h"
#include "core/window/TipText.h"
#include "ui/UIStorage.h"

std::optional<std::vector<std::string>> SystemTip::GetListNotificationInterests() {
  return std::vector<std::string>{NoticeConst::CLEAR_ALL_SYS_AND_POP_TIP};
}

void SystemTip::HandleNotification(const engine::mvc::INotification& notification) {
  // The text now moving still finishes its run; only the waiting ones are dropped.
  if (notification.Name() == NoticeConst::CLEAR_ALL_SYS_AND_POP_TIP) m_queTip.clear();
}

void SystemTip::ModuleAwake() {
  Module::ModuleAwake();
  SetIsCache(true);
  UIStorage* storage = GetComponent<UIStorage>();
  if (storage) {
    m_goElementNode = storage->GetGameObject("m_GoElementNode");
    if (engine::GameObject* clip = storage->GetGameObject("m_GoClipTipPanel")) m_panelClipTip = clip->GetComponent<engine::UIPanel>();
    if (engine::GameObject* label = storage->GetGameObject("m_GoTipLabel")) {
      m_labelTip = label->GetComponent<SystemTipItem>();
      m_tweenPos = label->GetOrAddComponent<engine::TweenPosition>();
    }
  }
  if (engine::GameObject* node = m_goElementNode.get()) node->SetActive(false);
  m_tipLifeTime = 10;
  if (engine::TweenPosition* tween = m_tweenPos.get()) {
    // The tween's callback may fire after this module is gone, so it holds a reference that it
    // checks, not a bare pointer.
    engine::Ref<SystemTip> self(this);
    engine::EventDelegate::Add(tween->onFinished, [self] {
      if (SystemTip* tip = self.get()) tip->NextTip();
    });
  }
}

void SystemTip::Show(const std::any& data) {
  m_queTip.push_back(TipText(data));
  engine::GameObject* node = m_goElementNode.get();
  // While the strip is visible a text is only queued; calling NextTip here would cut off the one
  // that is running.
  if (node && !node->activeInHierarchy()) {
    node->SetActive(true);
    NextTip();
  }
}

void SystemTip::NextTip() {
  engine::GameObject* node = m_goElementNode.get();
  if (m_queTip.empty()) {
    if (node) node->SetActive(false);
    return;
  }
  const engine::Vector3 start(265, 151, 0);
  std::string text = m_queTip.front();
  m_queTip.pop_front();
  int w = 0;
  if (SystemTipItem* item = m_labelTip.get()) {
    item->transform()->localPosition = start;
    if (RichLabel* label = item->richLabel.get()) {
      label->SetText(text);
      if (engine::UILabel* l = label->label.get()) w = l->width;
    }
  }
  engine::TweenPosition* tween = m_tweenPos.get();
  if (!tween) return;
  tween->from = start;
  // The end point moves left with the text width: a label 100 wide goes from x 265 to -365.
  // Without a label w stays 0 and the end is -265.
  tween->to = engine::Vector3(static_cast<float>(-w - 265), 151, 0);
  // Whole seconds: a label 500 units wide runs 15 seconds.
  m_tipLifeTime = static_cast<float>((w + 265) / 50);
  tween->duration = m_tipLifeTime;
  tween->ResetToBeginning();
  tween->PlayForward();
}

void SystemTip::OnDisable() {
  // Hiding the node lets the next Show start the chain again. The queue is kept, so texts left
  // waiting then come first.
  if (engine::GameObject* node = m_goElementNode.get()) node->SetActive(false);
}
