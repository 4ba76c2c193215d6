#pragma once
// The body of "OPEN_LOADING_TIP_PANEL": the kind of prompt, its callbacks and its text.
#include <functional>
#include <string>

enum class LoadingTipType : int { SINGLE_BTN = 0, DOUBLE_BTN = 1, FORCE_UPDATE = 2 };

class LoadingTipData {
 public:
  LoadingTipType tipType = LoadingTipType::SINGLE_BTN;
  std::function<void()> cancelFun;  // may be none
  std::function<void()> okFun;      // may be none
  std::string label;
};
