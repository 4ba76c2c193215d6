/*
 * Links tab toggles to pages by position, so the nth toggle found belongs to the nth child of the
 * content root. A tab switching on reaches OnToggleChange, which shows the page, records the index
 * and runs onChange with current set. SetSelectedIndex starts from the other end and works by
 * setting the toggles.
 */
#include "ui/UITabPanel.h"

#include "ui/UIToggleIDHelp.h"

void UITabPanel::Awake() { Init(); }

void UITabPanel::Init() {
  if (isInit) return;
  isInit = true;
  tabButtons.clear();
  contents.clear();
  // Children without a toggle are skipped and do not count, whereas every child of rootContent
  // becomes a page.
  if (engine::Transform* t = rootToggle.get())
    for (int i = 0; i < t->childCount(); ++i)
      if (auto* tog = t->GetChild(i)->GetComponent<engine::UIToggle>()) tabButtons.emplace_back(tog);
  if (engine::Transform* t = rootContent.get())
    for (int i = 0; i < t->childCount(); ++i) contents.emplace_back(t->GetChild(i)->gameObject());
  int group = UIToggleIDHelp::NewId();
  for (auto& tog : tabButtons) {
    tog->group = group;
    engine::EventDelegate::Add(tog->onChange, [r = engine::Ref<UITabPanel>(this)] {
      if (r) r->OnToggleChange();
    });
  }
}

void UITabPanel::SetSelectedIndex(int value) {
  if (value == _selectedIndex) return;
  Init();
  if (value < 0 || value >= static_cast<int>(contents.size())) return;
  // Stored before the toggles are set, so if they raise onChange, the call that comes back here
  // stops at the equality test above.
  _selectedIndex = value;
  for (size_t i = 0; i < tabButtons.size(); ++i)
    if (static_cast<int>(i) != value && tabButtons[i]) tabButtons[i]->Set(false, true);
  if (value < static_cast<int>(tabButtons.size()) && tabButtons[static_cast<size_t>(value)])
    tabButtons[static_cast<size_t>(value)]->Set(true, true);
}

void UITabPanel::OnToggleChange() {
  engine::UIToggle* tog = engine::UIToggle::current;
  // A change to off is ignored; only a tab that is now on selects a page.
  if (!tog || !tog->value()) return;
  int i = -1;
  for (size_t k = 0; k < tabButtons.size(); ++k)
    if (tabButtons[k].get() == tog) i = static_cast<int>(k);
  if (i < 0) return;
  ShowPage(i);
  SetSelectedIndex(i);
  if (!engine::EventDelegate::IsValid(onChange)) return;
  engine::CurrentScope<UITabPanel> scope(current, this);
  engine::EventDelegate::Execute(onChange);
}

void UITabPanel::ShowPage(int index) {
  if (index < 0 || index > static_cast<int>(contents.size())) return;
  for (size_t k = 0; k < contents.size(); ++k)
    if (engine::GameObject* page = contents[k].get()) page->SetActive(static_cast<int>(k) == index);
}
