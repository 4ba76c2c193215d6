#pragma once
// An input field that keeps the caret out of links and draws its label with rich-text encoding
// on, so links show as their visible text while their tags stay in the value.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/UIInput.h"
#include "ui/text/RichInput.h"

class UIEncodeInput : public engine::UIInput {
 public:
  std::vector<std::shared_ptr<EncodeUrlInfo>> encodeUrlInfos;
  static inline std::string strUrlAll = R"(\[[u,U][r,R][l,L][^\]]*\].*?\[/[u,U][r,R][l,L][^\]]*\])";

  void OnSelect(bool isSelected) override;
  // Inside a link the caret first moves after it (a selection widens over it).
  void Insert(const std::string& text) override;
  void UpdateLabel() override;
  // Collapses the links of the value and shows it.
  void SearchUrlEncode();
  // Every collapsed text back to its link.
  void ReturnUrlEncode();
};
