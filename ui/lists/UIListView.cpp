/*
 * Shows a long data list with just enough renderers to cover the clip panel. Each pass works out
 * the visible index range, recycles the renderers outside it and fills gaps from the pool or the
 * prefab. Scrolling runs passes at once through the panel's clip handler, while data edits go
 * through DataChanged and are laid out in LateUpdate. dirCurItems maps shown indices to renderers
 * and unUseItems holds idle ones. Scripts called in a pass may ask for another, which RunPasses
 * starts after the current one.
 */
#include "ui/lists/UIListView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/lua/BoxedValue.h"
#include "engine/lua/LuaStack.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UIMath.h"
#include "engine/ui/UIToolkit.h"
#include "ui/lists/ListSort.h"
#include "ui/lists/UIListView_DragScrollView.h"

using namespace engine;

namespace {
// Entries match only when they hold the same type, so int 1 and double 1.0 differ. Two empty
// values match, script values are compared raw without metamethods, boxed objects by pointer, and
// types not listed here do not match.
bool SameData(const std::any& a, const std::any& b) {
  if (a.type() != b.type()) return false;
  if (!a.has_value()) return true;
  if (auto* x = std::any_cast<lua::LuaValue>(&a)) {
    auto* y = std::any_cast<lua::LuaValue>(&b);
    lua_State* L = x->L();
    // Values can only be compared on one Lua state, so a missing or different state counts as
    // unequal.
    if (!L || L != y->L()) return false;
    return lua::detail::KeepTop(L, lua_gettop(L), [&]() -> bool {
      x->Push(L);
      y->Push(L);
      return lua_rawequal(L, -1, -2) != 0;
    });
  }
  if (auto* x = std::any_cast<lua::BoxedObject>(&a)) return x->ptr == std::any_cast<lua::BoxedObject>(&b)->ptr;
  if (auto* x = std::any_cast<int>(&a)) return *x == *std::any_cast<int>(&b);
  if (auto* x = std::any_cast<double>(&a)) return *x == *std::any_cast<double>(&b);
  if (auto* x = std::any_cast<std::string>(&a)) return *x == *std::any_cast<std::string>(&b);
  if (auto* x = std::any_cast<bool>(&a)) return *x == *std::any_cast<bool>(&b);
  return false;
}
int FloorDiv(float v, float d) { return static_cast<int>(std::floor(v / d)); }
}  // namespace

void UIListView::Awake() { Init(); }

void UIListView::Init() {
  if (isInit) return;
  UIPanel* panel = GetComponentInParent<UIPanel>(true);
  // isInit stays false here, so a list not yet under a panel tries again on its next pass.
  if (!panel) return;
  isInit = true;
  mPanel = Ref<UIPanel>(panel);
  mScrollView = Ref<UIScrollView>(panel->GetComponent<UIScrollView>());
  // Every handler the list installs outside itself carries it as owner: skipped once it is gone,
  // also where no OnDestroy removes it (a list that never woke, renderers that outlive it).
  panel->onClipMove.Add(this, [this](UIPanel*) { OnClipMove(); }, this);
  if (!content) content = Ref<GameObject>(gameObject());
  // These empty widgets mark the first and last cell. Only visible entries have renderers, so
  // without the markers the scroll view's bounds would cover just those.
  auto marker = [&](const char* name) {
    GameObject* go = UIToolkit::AddChild(content.get());
    go->name = name;
    auto* w = go->AddComponent<UIWidget>();
    w->pivot = UIWidget::Pivot::TopLeft;
    return Ref<UIWidget>(w);
  };
  topWidget = marker("Top");
  bottomWidget = marker("Bottom");
  if (mScrollView) {
    mScrollView->onDragStarted.Add(this, [this] { isDraging = true; }, this);
    mScrollView->onDragFinished.Add(
        this,
        [this] {
          isDraging = false;
          // The press is forgotten with the drag, so recycling that entry later does not release
          // the scroll view again.
          pressObj.reset();
        },
        this);
  }
}

void UIListView::OnDestroy() {
  // The handlers installed outside the list go with it.
  if (mPanel) mPanel->RemoveClipMove(this);
  if (mScrollView) {
    while (mScrollView->onDragStarted.Remove(this)) {
    }
    while (mScrollView->onDragFinished.Remove(this)) {
    }
  }
  // Also stops RunPasses when a script destroys the list in the middle of a pass.
  isInit = false;
}

void UIListView::Measure() {
  // Runs once, but is tried again on each pass until the list is active and has a prefab. A
  // temporary instance is measured and then destroyed.
  if (gameObject()->activeInHierarchy() && !isInitOffset && itemPrefab) {
    GameObject* inst = UIToolkit::AddChild(content.get(), itemPrefab.get());
    Bounds b = UIMath::CalculateRelativeWidgetBounds(inst->transform(), inst->transform());
    Vector3 s = inst->transform()->localScale;
    Vector3 mn = Vector3::Scale(b.min, s), mx = Vector3::Scale(b.max, s);
    // The upper left corner relative to the prefab's own origin: a centred 100 by 40 prefab gives
    // (-50, 20), which shifts both markers onto the real cell corners.
    itemOffset = {mn.x, mx.y, 0};
    Destroy(inst);
    for (auto* w : {topWidget.get(), bottomWidget.get()}) {
      if (!w) continue;
      w->width = static_cast<int>(mx.x - mn.x);
      w->height = static_cast<int>(mx.y - mn.y);
    }
    isInitOffset = true;
  }
  int n = static_cast<int>(dataList.size());
  // An empty list gives 0, which puts the bottom marker on top of the top one.
  int last = std::max(n - 1, 0);
  if (topWidget) topWidget->transform()->localPosition = itemOffset;
  Vector3 place;
  switch (layout) {
    case UIListViewLayout::Vertical: place = {0, -static_cast<float>(itemHeight) * last, 0}; break;
    case UIListViewLayout::Horizontal: place = {static_cast<float>(itemWidth) * last, 0, 0}; break;
    case UIListViewLayout::Grid:
      // The last entry's row, by whole division: 10 entries in 3 columns give 9 / 3 = 3, so the
      // marker sits three item heights down. With isCol the same count moves it right instead.
      if (!isCol)
        place = {0, -static_cast<float>(itemHeight) * std::max(0, (n - 1) / GridColumns()), 0};
      else
        place = {static_cast<float>(itemWidth) * std::max(0, (n - 1) / GridColumns()), 0, 0};
      break;
  }
  if (bottomWidget) bottomWidget->transform()->localPosition = itemOffset + place;
}

void UIListView::OnClipMove() {
  if (!isInit) return;
  if (inPass_) {
    // Laid out right after the pass under way.
    passAgain_ = true;
    moveWaiting_ = true;
    return;
  }
  RunPasses();
}

void UIListView::RunPasses() {
  // A move left waiting by an earlier call is laid out by this pass.
  const bool waiting = std::exchange(moveWaiting_, false);
  UpdateView();
  if (waiting) MovePassed();
  for (int passes = 1; passAgain_; ++passes) {
    passAgain_ = false;
    if (!isInit || IsDestroyed()) {
      moveWaiting_ = false;
      return;
    }
    if (passes >= kMaxPassesAtOnce) {
      // A script that asks for a pass from every pass: the rest goes to the next frame.
      isInvalid = true;
      // UpdateNow overwrites isInvalid with this flag once RunPasses returns, so setting isInvalid
      // alone would lose the request. moveWaiting_ is left as it is, and the next RunPasses
      // reports that movement.
      invalidAgain_ = true;
      if (!passesWarned_) {
        passesWarned_ = true;
        Debug::LogWarning("UIListView: " + std::to_string(kMaxPassesAtOnce) +
                          " passes in a row, each asked for by the one before; the next waits for the next frame");
      }
      return;
    }
    // Taken before the pass, so that a movement arriving during it stays marked for the following
    // one.
    const bool moved = std::exchange(moveWaiting_, false);
    UpdateView();
    if (moved) MovePassed();
  }
}

// Gives an inclusive index range, or false when there is no panel or content to lay out against.
bool UIListView::VisibleRange(int& first, int& end) {
  Init();
  if (!isInit || !mPanel || !content) return false;
  Measure();
  Vector3 c[4];
  mPanel->GetWorldCorners(c);
  Transform* ct = content->transform();
  // In content space the corners already include the scrolling, so no separate offset is needed
  // below.
  for (auto& p : c) p = ct->InverseTransformPoint(p);
  float left = c[0].x, bottom = c[0].y, right = c[2].x, top = c[2].y;
  float h = static_cast<float>(itemHeight), w = static_cast<float>(itemWidth);
  int n = static_cast<int>(dataList.size());
  int last = std::max(n - 1, 0);
  first = 0, end = 0;
  // Rows run downwards, hence the division by -h, and one spare row is added at each end. With h
  // 100, top -250 and bottom -650, rows 1 to 7 result although only 2 to 6 are in view. The limit
  // of 0 keeps the range from going negative when the list is pulled past its start.
  auto vertical = [&](int& f, int& e) {
    f = FloorDiv(std::min(top + h, 0.0f), -h);
    e = FloorDiv(std::min(bottom - h, 0.0f), -h);
  };
  auto horizontal = [&](int& f, int& e) {
    f = FloorDiv(std::max(left - w, 0.0f), w);
    e = FloorDiv(std::max(right + w, 0.0f), w);
  };
  switch (layout) {
    case UIListViewLayout::Vertical: vertical(first, end); break;
    case UIListViewLayout::Horizontal: horizontal(first, end); break;
    case UIListViewLayout::Grid: {
      int a = 0, b = 0;
      if (!isCol)
        vertical(a, b);
      else
        horizontal(a, b);
      const int cols = GridColumns();
      // Turns rows into cells: rows 1 to 7 with 3 columns become indices 3 to 23.
      first = cols * a;
      end = cols * (b + 1) - 1;
      break;
    }
  }
  // An empty list also ends up with 0 to 0, so callers must check the entry count before filling.
  first = std::min(first, last);
  end = std::min(end, last);
  return true;
}

// Tells whether the entry under the current drag was among those recycled, in which case the
// caller has to release the scroll view.
bool UIListView::RecycleOutside(int first, int end) {
  int n = static_cast<int>(dataList.size());
  bool heldRecycled = false;
  // The walk goes over the last pass's entries in tmpDic2: Recycle calls scripts, and only a pass
  // writes either map (a pass started inside this one waits, see PassScope).
  tmpDic2.clear();
  swap(dirCurItems, tmpDic2);
  size_t i = 0;
  try {
    // The walk goes by position so that the handler below can resume after the failing entry. That
    // entry is not put back, because Recycle pools it before calling its script.
    for (; i < tmpDic2.size(); ++i) {
      auto& [index, ref] = *(tmpDic2.begin() + static_cast<std::ptrdiff_t>(i));
      UIItemRender* r = ref.get();
      if (!r) continue;  // destroyed: dropped
      if (n < 1 || index < first || index > end)
        heldRecycled |= Recycle(r);
      else
        dirCurItems[index] = ref;
    }
  } catch (...) {
    // The entries not reached yet stay shown.
    for (++i; i < tmpDic2.size(); ++i) {
      auto& [index, ref] = *(tmpDic2.begin() + static_cast<std::ptrdiff_t>(i));
      if (ref) dirCurItems[index] = ref;
    }
    tmpDic2.clear();
    throw;
  }
  tmpDic2.clear();
  return heldRecycled;
}

// With 3 columns, w 100 and h 80, index 7 is column 1 of row 2, at (100, -160). With isCol the
// cells fill downwards first, which gives (200, -80).
Vector3 UIListView::ItemPosition(int k) const {
  float h = static_cast<float>(itemHeight), w = static_cast<float>(itemWidth);
  switch (layout) {
    case UIListViewLayout::Vertical: return {0, -h * k, 0};
    case UIListViewLayout::Horizontal: return {w * k, 0, 0};
    case UIListViewLayout::Grid: {
      const int cols = GridColumns();
      if (!isCol) return {w * static_cast<float>(k % cols), -h * static_cast<float>(k / cols), 0};
      return {w * static_cast<float>(k / cols), -h * static_cast<float>(k % cols), 0};
    }
  }
  return {};
}

// The result is used as a divisor, so it must be at least 1. The warning comes once and is armed
// again by a valid colMax.
int UIListView::GridColumns() const {
  if (colMax >= 1) {
    colMaxWarned_ = false;
    return colMax;
  }
  if (!colMaxWarned_) {
    colMaxWarned_ = true;
    Debug::LogWarning("UIListView: colMax " + std::to_string(colMax) + " is not a column count; laid out as one column");
  }
  return 1;
}

// A renderer destroyed from outside is dropped from the map here, so the pass treats its index as
// a gap and fills it.
UIItemRender* UIListView::Shown(int k) {
  auto it = dirCurItems.find(k);
  if (it == dirCurItems.end()) return nullptr;
  if (UIItemRender* r = it->second.get()) return r;
  dirCurItems.erase(it);
  return nullptr;
}

void UIListView::UpdateView() {
  PassScope pass(*this);
  if (!pass.entered) return;
  int first = 0, end = 0;
  if (!VisibleRange(first, end)) return;
  int n = static_cast<int>(dataList.size());
  bool heldRecycled = RecycleOutside(first, end);
  if (n >= 1) {
    for (int k = first; k <= end; ++k) {
      // The renderers' scripts may change the data: indices past its end wait for the next pass.
      if (static_cast<size_t>(k) >= dataList.size()) break;
      // Marks a renderer that was given data in this pass. Plain scrolling only repositions those
      // already shown, without calling SetData or SetSelected again.
      bool filled = false;
      UIItemRender* r = Shown(k);
      if (r) {
        if (isInvalid) {
          r->__index = k;
          r->SetData(dataList[static_cast<size_t>(k)]);
          filled = true;
        }
      } else {
        r = Take();
        if (!r) continue;
        r->__index = k;
        // Entered in the map before SetData runs, so a renderer whose script throws is still
        // tracked and can be recycled later.
        dirCurItems[k] = r;
        r->SetData(dataList[static_cast<size_t>(k)]);
        filled = true;
      }
      r->transform()->localPosition = ItemPosition(k);
      if (filled && k == _selectedIndex) r->SetSelected(true);
    }
  }
  if (heldRecycled && mScrollView) mScrollView->Press(false);
}

// Reuses the renderer that has been idle longest and makes a new one only when the pool is empty.
// Without a prefab the answer is null, and the pass skips that index.
UIItemRender* UIListView::Take() {
  while (!unUseItems.empty()) {
    Ref<UIItemRender> kept = unUseItems.front();
    unUseItems.erase(unUseItems.begin());
    if (UIItemRender* r = kept.get()) {  // a destroyed one is dropped
      r->gameObject()->SetActive(true);
      return r;
    }
  }
  if (!itemPrefab || !content) return nullptr;
  GameObject* go = UIToolkit::AddChild(content.get(), itemPrefab.get());
  auto* r = go->GetComponent<UIItemRender>();
  if (!r) r = go->AddComponent<UIItemRender>();
  auto* listener = UIEventListener::Get(go);
  if (go->GetComponent<UIDragScrollView>())
    listener->onPress.Add(this, [this](GameObject* g, bool pressed) { OnItemPress(g, pressed); }, this);
  listener->onClick.Add(this, [this](GameObject* g) { OnItemClick(g); }, this);
  UIEventListener::SetSoundUrl(go, UIEventListener::DefaultSoundUrl);
  go->SetActive(true);
  // A running number, not the data index: a renderer keeps its name while it moves between
  // entries.
  go->name = std::to_string(itemId++);
  if (fnOnCreateItem) {
    try {
      fnOnCreateItem(r);
    } catch (...) {
      // A renderer whose set-up raised is not kept: the next pass makes another.
      go->SetActive(false);
      Destroy(go);
      throw;
    }
  }
  return r;
}

bool UIListView::Recycle(UIItemRender* r) {
  bool held = false;
  // The pressed object is about to be deactivated in the middle of a drag, so UpdateView ends the
  // press on the scroll view itself.
  if (isDraging && pressObj && pressObj.get() == r->gameObject()) {
    pressObj.reset();
    held = true;
  }
  // Pooled before the script call below, so an error there does not lose the renderer.
  unUseItems.emplace_back(r);
  r->SetSelected(false);
  r->gameObject()->SetActive(false);
  return held;
}

void UIListView::OnItemClick(GameObject* go) {
  if (!canSelected || !go) return;
  if (auto* r = go->GetComponent<UIItemRender>()) SetSelectedIndex(r->__index);
}

void UIListView::OnItemPress(GameObject* go, bool pressed) {
  if (pressed)
    pressObj = Ref<GameObject>(go);
  else if (pressObj.get() == go)
    pressObj.reset();
}

// The shared last step of the edits. Indices may have shifted, so the selection is dropped,
// without firing onChange, and the raised version tells a running sort that its copy is stale.
void UIListView::DataChanged() {
  ++dataVersion_;
  SetSelectedIndex(-1);
  Invalidate();
}

void UIListView::AddData(std::any obj) {
  dataList.push_back(std::move(obj));
  DataChanged();
}

void UIListView::InsertData(std::any obj, int inx) {
  if (inx < 0 || inx > static_cast<int>(dataList.size())) {
    Debug::LogError("UIListView.InsertData: index " + std::to_string(inx) + " outside 0.." +
                    std::to_string(dataList.size()));
    return;
  }
  dataList.insert(dataList.begin() + inx, std::move(obj));
  DataChanged();
}

void UIListView::UpdateDataAt(std::any obj, int inx) {
  if (inx < 0 || inx >= static_cast<int>(dataList.size())) return;
  dataList[static_cast<size_t>(inx)] = std::move(obj);
  DataChanged();
}

void UIListView::RemoveDataAt(int inx) {
  if (inx < 0 || inx >= static_cast<int>(dataList.size())) return;
  dataList.erase(dataList.begin() + inx);
  DataChanged();
}

void UIListView::RemoveData(const std::any& obj) {
  // Only the first match goes. When nothing matches, the selection is still cleared and the list
  // invalidated.
  auto it = std::find_if(dataList.begin(), dataList.end(), [&](const std::any& d) { return SameData(d, obj); });
  if (it != dataList.end()) dataList.erase(it);
  DataChanged();
}

void UIListView::SortData(const Comparison& fnSort) {
  if (fnSort) {
    const std::uint64_t before = dataVersion_;
    // Sorting a copy leaves dataList intact when the comparison throws, and DataChanged is then
    // not reached.
    std::vector<std::any> sorted = dataList;
    StableSortCommitted(sorted, [&](const std::any& a, const std::any& b) { return fnSort(a, b) < 0; });
    if (dataVersion_ != before || dataList.size() != sorted.size()) {
      // The comparison changed the data: its answers were about other entries.
      Debug::LogWarning("UIListView.SortData: the data changed during the sort; it is kept unsorted");
    } else {
      dataList = std::move(sorted);
    }
  }
  DataChanged();
}

void UIListView::ClearAll() {
  dataList.clear();
  DataChanged();
}

void UIListView::LateUpdate() { UpdateNow(); }

void UIListView::UpdateNow() {
  if (inPass_) {
    // From a script inside a pass: right after it.
    passAgain_ = true;
    return;
  }
  if (!isInvalid || !gameObject()->activeInHierarchy()) return;
  invalidAgain_ = false;
  RunPasses();
  // The passes come first because they move the bottom marker, and the bounds have to be measured
  // with it in its new place.
  if (mScrollView) {
    mScrollView->InvalidateBounds();
    mScrollView->RestrictWithinBounds(true);
    mScrollView->UpdateScrollbars(true);
  }
  // A data change made by the renderers during these passes waits for the next one.
  isInvalid = std::exchange(invalidAgain_, false);
}

void UIListView::UpdateDataList() {
  // UpdateUI calls scripts: the walk is over a copy of the shown renderers.
  std::vector<Ref<UIItemRender>> shown;
  shown.reserve(dirCurItems.size());
  for (auto& [k, r] : dirCurItems)
    if (r) shown.push_back(r);
  for (auto& r : shown)
    if (UIItemRender* p = r.get()) p->UpdateUI();
}

void UIListView::UpdateSelectedNode(int oldInx) {
  // Only shown entries have a renderer to tell; others get their selected state when a pass fills
  // them. The old one is cleared first, so choosing the same index again ends with it selected.
  if (UIItemRender* r = Shown(oldInx)) r->SetSelected(false);
  canSelected = true;
  if (UIItemRender* r = Shown(_selectedIndex)) r->SetSelected(true);
}

int UIListView::selectedIndex() {
  canSelected = true;
  return _selectedIndex;
}

// Clearing with -1 is silent, while a valid index fires onChange. An index out of range keeps the
// current selection, and a repeated one is ignored unless canRepeatSelected is set.
void UIListView::SetSelectedIndex(int v) {
  int old = _selectedIndex;
  canSelected = true;
  if (v == old && !canRepeatSelected) return;
  if (v == -1) {
    _selectedIndex = -1;
    UpdateSelectedNode(old);
  } else if (v >= 0 && v < static_cast<int>(dataList.size())) {
    _selectedIndex = v;
    UpdateSelectedNode(old);
    FireChange();
  } else {
    UpdateSelectedNode(old);
  }
}

// Handlers can find the calling list in current while they run. It is virtual so that a derived
// list can publish itself through its own current.
void UIListView::FireChange() {
  if (!EventDelegate::IsValid(onChange)) return;
  CurrentScope<UIListView> scope(current, this);
  EventDelegate::Execute(onChange);
}

// Empty when nothing is selected or the index no longer fits the data.
std::any UIListView::selectedData() {
  if (_selectedIndex < 0 || _selectedIndex >= static_cast<int>(dataList.size())) return {};
  return dataList[static_cast<size_t>(_selectedIndex)];
}
