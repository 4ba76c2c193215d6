/*
 * Keeps item texts and their data in two lists matched by index, and runs the change list when the
 * value changes.
 */
#include "engine/ui/UIPopupList.h"

#include <algorithm>

namespace engine {

void UIPopupList::Clear() {
  items.clear();
  itemData.clear();
}

void UIPopupList::AddItem(const std::string& text, std::any data) {
  items.push_back(text);
  itemData.push_back(std::move(data));
}

void UIPopupList::SetValue(const std::string& v) {
  if (v == value_) return;
  value_ = v;
  // A value missing from the items is still stored, with empty data; among duplicates the first
  // one's data is taken.
  auto it = std::find(items.begin(), items.end(), v);
  data_ = it == items.end() ? std::any() : itemData[static_cast<size_t>(it - items.begin())];
  CurrentScope<UIPopupList> scope(current, this);
  EventDelegate::Execute(onChange);
}

}  // namespace engine
