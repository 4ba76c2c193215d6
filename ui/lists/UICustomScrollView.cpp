/*
 * Replaces the base list's movement handling, layout pass and update so that scrolling refreshes
 * each shown renderer and reports back. A clip movement marks the list invalid and runs passes at
 * once, or leaves flags for RunPasses when a pass is already under way. UpdateNow settles the
 * scroll bounds, runs the passes and then straightens the panel.
 */
#include "ui/lists/UICustomScrollView.h"

#include <utility>

using namespace engine;

void UICustomScrollView::OnClipMove() {
  if (!isInit) return;
  // This flag outlasts the passes started here, so the next UpdateNow on an active list runs again
  // and realigns the panel.
  isInvalid = true;
  if (inPass_) {
    // Laid out right after the pass under way; onMove follows that pass.
    passAgain_ = true;
    moveWaiting_ = true;
    return;
  }
  RunPasses();
  MovePassed();
}

void UICustomScrollView::MovePassed() {
  if (onMove) onMove();
}

void UICustomScrollView::UpdateView() {
  PassScope pass(*this);
  if (!pass.entered) return;
  isCol = false;
  int first = 0, end = 0;
  if (!VisibleRange(first, end)) return;
  int n = static_cast<int>(dataList.size());
  bool heldRecycled = RecycleOutside(first, end);
  if (n >= 1) {
    // Slot k - first belongs to index k and stays null when no renderer could be had. Building the
    // list aside keeps currentShows whole if a script throws midway.
    std::vector<Ref<UIItemRender>> shows(static_cast<size_t>(end - first + 1));
    for (int k = first; k <= end; ++k) {
      // The renderers' scripts may change the data: indices past its end wait for the next pass.
      if (static_cast<size_t>(k) >= dataList.size()) break;
      bool filled = false;
      UIItemRender* r = Shown(k);
      if (r) {
        if (isInvalid) {
          r->__index = k;
          filled = true;
        }
      } else {
        r = Take();
        if (!r) continue;
        r->__index = k;
        dirCurItems[k] = r;
        filled = true;
        isInvalid = true;  // the rest of this pass treats the data as changed
      }
      r->transform()->localPosition = ItemPosition(k);
      if (filled && k == _selectedIndex) r->SetSelected(true);
      if (isInvalid) r->SetData(dataList[static_cast<size_t>(k)]);
      shows[static_cast<size_t>(k - first)] = Ref<UIItemRender>(r);
    }
    currentShows = std::move(shows);
    if (renderCallBack) renderCallBack();
  }
  if (heldRecycled && mScrollView) mScrollView->Press(false);
}

void UICustomScrollView::UpdateNow() {
  if (inPass_) {
    passAgain_ = true;
    return;
  }
  if (!isInvalid || !gameObject()->activeInHierarchy()) return;
  // Cleared before the passes, so that what is set at their end was asked for by the passes
  // themselves.
  invalidAgain_ = false;
  if (mScrollView) {
    mScrollView->InvalidateBounds();
    mScrollView->RestrictWithinBounds(true);
    mScrollView->UpdateScrollbars(true);
  }
  RunPasses();
  isInvalid = std::exchange(invalidAgain_, false);
  if (!mPanel) return;
  Vector2 off = mPanel->clipOffset();
  Transform* pt = mPanel->transform();
  if (layout == UIListViewLayout::Horizontal && off.y != 0) {
    mPanel->SetClipOffset({off.x, 0});
    pt->localPosition = {pt->localPosition.x, 0, 0};
  } else if (layout == UIListViewLayout::Vertical && off.x != 0) {
    mPanel->SetClipOffset({0, off.y});
    pt->localPosition = {45, pt->localPosition.y, 0};
  }
}

void UICustomScrollView::ClearAll() {
  dataList.clear();
  // Lets a SortData whose comparison calls this notice that its copy is out of date.
  ++dataVersion_;
  SetSelectedIndex(-1);
}

void UICustomScrollView::updateView(int index) {
  Init();
  float offset = static_cast<float>(index) * static_cast<float>(layout == UIListViewLayout::Horizontal ? itemWidth : itemHeight);
  if (mPanel) {
    // The clip offset and the panel move by opposite amounts, so the view window stays put while
    // the content slides. Index 3 with itemHeight 80 gives -240 and 240.
    mPanel->SetClipOffset({0, -offset});
    mPanel->transform()->localPosition = {45, offset, 0};
  }
  isInvalid = true;
}

void UICustomScrollView::FireChange() {
  if (!EventDelegate::IsValid(onChange)) return;
  CurrentScope<UICustomScrollView> scope(current, this);
  EventDelegate::Execute(onChange);
}
