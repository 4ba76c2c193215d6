/*
 * Queues tip texts and hands them out to the rows that ModuleAwake collects. Show only appends;
 * LateUpdate picks free rows, lets StartRow move the oldest text into each, and hides rows whose
 * time is up. curShowCount counts the rows in use and curShowPosIndex marks the last one started;
 * both must stay in step with m_listTipHideTime, where 0 means not in use.
 */
#include "core/window/SystemGotTip.h"

#include <algorithm>

#include "core/base/NoticeConst.h"
#include "core/window/TipText.h"
#include "engine/runtime/Time.h"
#include "ui/UIStorage.h"

std::optional<std::vector<std::string>> SystemGotTip::GetListNotificationInterests() {
  return std::vector<std::string>{NoticeConst::CLEAR_ALL_SYS_AND_POP_TIP};
}

void SystemGotTip::HandleNotification(const engine::mvc::INotification& notification) {
  // Drops the waiting texts only; rows already started run out their time.
  if (notification.Name() == NoticeConst::CLEAR_ALL_SYS_AND_POP_TIP) m_queTip.clear();
}

void SystemGotTip::ModuleAwake() {
  UITopWindow::ModuleAwake();
  SetIsCache(true);
  m_listLabel.clear();
  m_listTipHideTime.clear();
  UIStorage* storage = GetComponent<UIStorage>();
  for (int i = 1; storage && i <= 9; ++i) {
    engine::GameObject* row = storage->GetGameObject("tipNode" + std::to_string(i));
    // The first missing number ends the column, so a gap in the names cuts off the rows after it.
    if (!row) break;
    m_listLabel.push_back(row->GetComponent<SystemGotTipItem>());
    m_listTipHideTime.push_back(0);
    row->SetActive(false);
  }
}

void SystemGotTip::Show(const std::any& data) { m_queTip.push_back(TipText(data)); }

// The caller makes sure that the queue is not empty and that index is a valid row.
void SystemGotTip::StartRow(int index, float delay, float now) {
  SystemGotTipItem* item = m_listLabel[index].get();
  std::string text = m_queTip.front();
  m_queTip.erase(m_queTip.begin());
  m_lastContent = text;
  if (item) {
    item->gameObject()->SetActive(true);
    item->SetContent(text);
    item->SetStart(delay);
  }
  // A row started at 10 s with a delay of 0.3 s hides at 12.6 s, just as its fade-out ends.
  m_listTipHideTime[index] = now + PER_TIP_LIFE_TIME + delay;
  ++curShowCount;
}

void SystemGotTip::LateUpdate() {
  float now = engine::Time::realtimeSinceStartup();
  int rows = static_cast<int>(m_listLabel.size());
  if (now - m_lastShowTipTime > PER_TIME_SHOW_TIME_STRIDE && !m_queTip.empty()) {
    if (curShowCount == 0) {
      // With 12 texts and 9 rows, nine start with delays from 0 to 2.4 s and three wait.
      int n = std::min(rows, static_cast<int>(m_queTip.size()));
      for (int i = 0; i < n; ++i) {
        StartRow(i, i * PER_DELAY_TIME, now);
        curShowPosIndex = i;
      }
    } else if (curShowPosIndex < rows - 1) {
      // Rows after the last used one are free.
      float delay = 0;
      int last = curShowPosIndex;
      for (int i = curShowPosIndex + 1; i < rows && !m_queTip.empty(); ++i) {
        StartRow(i, delay, now);
        delay += PER_DELAY_TIME;
        last = i;
      }
      curShowPosIndex = last;
    }
    m_lastShowTipTime = now;
  }
  if (curShowCount > 0) {
    for (int i = 0; i < rows; ++i) {
      if (m_listTipHideTime[i] > 0 && m_listTipHideTime[i] <= now) {
        if (SystemGotTipItem* item = m_listLabel[i].get()) item->gameObject()->SetActive(false);
        m_listTipHideTime[i] = 0;
        --curShowCount;
      }
    }
  }
}
