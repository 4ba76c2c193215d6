/*
 * Holds a zero-based page index and a page count. Clicks, InitPage and SetCurrentIndex store a new
 * value first, then UpdateState brings it into range and refreshes buttons and label, and
 * CallChange tells the handlers. That order lets handlers read an index already in range.
 */
#include "ui/UIPagePart.h"

#include "engine/ui/UIEventListener.h"

void UIPagePart::Awake() {
  for (engine::UIButton* b : {btnFirst.get(), btnPrev.get(), btnNext.get(), btnLast.get()}) {
    if (!b) continue;
    engine::UIEventListener::Get(b->gameObject())->onClick.Add(this, [this](engine::GameObject* g) { OnBtnClick(g); });
    engine::UIEventListener::SetSoundUrl(b->gameObject(), engine::UIEventListener::DefaultSoundUrl);
  }
  // Overwrites earlier values, so InitPage has to come after Awake to take effect.
  currentIndex_ = 0;
  pageCount_ = 1;
  UpdateState();
  CallChange();
}

void UIPagePart::OnDestroy() { onChange.clear(); }

void UIPagePart::InitPage(int curPageIndex, int count) {
  currentIndex_ = curPageIndex;
  pageCount_ = count == 0 ? 1 : count;
  UpdateState();
  CallChange();
}

void UIPagePart::SetCurrentIndex(int value) {
  // Compares the value before it is limited: on the last of 5 pages, setting 9 ends at index 4
  // again, yet the handlers run.
  if (value == currentIndex_) return;
  currentIndex_ = value;
  UpdateState();
  CallChange();
}

// Affects the first and last buttons only; previous, next and the label stay as they are.
void UIPagePart::SetVisibleAll(bool value) {
  if (btnFirst) btnFirst->gameObject()->SetActive(value);
  if (btnLast) btnLast->gameObject()->SetActive(value);
}

std::optional<std::string> UIPagePart::text() const {
  if (!textLabel) return std::nullopt;
  return textLabel->text();
}

void UIPagePart::SetText(const std::string& value) {
  if (textLabel) textLabel->SetText(value);
}

// Steps without range checks, relying on UpdateState to limit the result.
void UIPagePart::OnBtnClick(engine::GameObject* go) {
  auto is = [go](const engine::Ref<engine::UIButton>& b) { return b && b->gameObject() == go; };
  if (is(btnFirst))
    currentIndex_ = 0;
  else if (is(btnLast))
    currentIndex_ = pageCount_ - 1;
  else if (is(btnPrev))
    --currentIndex_;
  else if (is(btnNext))
    ++currentIndex_;
  else
    return;
  UpdateState();
  CallChange();
}

void UIPagePart::UpdateState() {
  // A negative page count keeps the index at 0.
  if (currentIndex_ > pageCount_ - 1) currentIndex_ = pageCount_ - 1;
  if (currentIndex_ < 0) currentIndex_ = 0;
  if (btnFirst) btnFirst->SetIsEnabled(currentIndex_ > 0);
  if (btnPrev) btnPrev->SetIsEnabled(currentIndex_ > 0);
  // With a single page the index is both first and last, so all four buttons are off and the label
  // reads "1/1".
  if (btnNext) btnNext->SetIsEnabled(currentIndex_ < pageCount_ - 1);
  if (btnLast) btnLast->SetIsEnabled(currentIndex_ < pageCount_ - 1);
  if (textLabel) textLabel->SetText(std::to_string(currentIndex_ + 1) + "/" + std::to_string(pageCount_));
}

void UIPagePart::CallChange() {
  // Stops a handler that changes the page from starting the handlers again. Since current is
  // shared, a change to another pager meanwhile updates its display but is not announced either.
  if (current || !gameObject()->activeInHierarchy() || !engine::EventDelegate::IsValid(onChange)) return;
  engine::CurrentScope<UIPagePart> scope(current, this);
  engine::EventDelegate::Execute(onChange);
}
