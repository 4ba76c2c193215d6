/*
 * Shows one list item: SetData passes the value to the base class, then writes a string or int
 * from data to the label; other types leave its text unchanged.
 */
#include "platform/examples/Example_ItemList.h"

#include <string>

void Example_ItemList::Awake() {
  if (selectObj) selectObj->SetActive(false);
}

void Example_ItemList::SetData(std::any value) {
  UIItemRender::SetData(value);
  if (!lable) return;
  if (auto* s = std::any_cast<std::string>(&data))
    lable->SetText(*s);
  else if (auto* i = std::any_cast<int>(&data))
    lable->SetText(std::to_string(*i));
}

void Example_ItemList::SetSelected(bool value) {
  UIItemRender::SetSelected(value);
  if (selectObj) selectObj->SetActive(value);
}
