#include "ui/lists/UIListView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/lua/BoxedValue.h"
#include "engine/lua/LuaStack.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UIMath.h"
#include "engine/ui/UIToolkit.h"
#include "ui/lists/UIListView_DragScrollView.h"

using namespace engine;

namespace {
bool SameData(const std::any& a, const std::any& b) {
  if (a.type() != b.type()) return false;
  if (!a.has_value()) return true;
  if (auto* x = std::any_cast<lua::LuaValue>(&a)) {
    auto* y = std::any_cast<lua::LuaValue>(&b);
    lua_State* L = x->L();
    if (!L || L != y->L()) return false;
    lua::detail::StackGuard guard(L);
    x->Push(L);
    y->Push(L);
    return lua_rawequal(L, -1, -2) != 0;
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
  if (!panel) return;
  isInit = true;
  mPanel = Ref<UIPanel>(panel);
  mScrollView = Ref<UIScrollView>(panel->GetComponent<UIScrollView>());
  panel->AddClipMove([this](UIPanel*) { OnClipMove(); }, this);
  if (!content) content = Ref<GameObject>(gameObject());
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
    mScrollView->onDragStarted.Add([this] { isDraging = true; }, this);
    mScrollView->onDragFinished.Add(
        [this] {
          isDraging = false;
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
  isInit = false;
}

void UIListView::Measure() {
  if (gameObject()->activeInHierarchy() && !isInitOffset && itemPrefab) {
    GameObject* inst = UIToolkit::AddChild(content.get(), itemPrefab.get());
    Bounds b = UIMath::CalculateRelativeWidgetBounds(inst->transform(), inst->transform());
    Vector3 s = inst->transform()->localScale;
    Vector3 mn = Vector3::Scale(b.min, s), mx = Vector3::Scale(b.max, s);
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
  int last = std::max(n - 1, 0);
  if (topWidget) topWidget->transform()->localPosition = itemOffset;
  Vector3 place;
  switch (layout) {
    case UIListViewLayout::Vertical: place = {0, -static_cast<float>(itemHeight) * last, 0}; break;
    case UIListViewLayout::Horizontal: place = {static_cast<float>(itemWidth) * last, 0, 0}; break;
    case UIListViewLayout::Grid:
      if (!isCol)
        place = {0, -static_cast<float>(itemHeight) * std::max(0, (n - 1) / colMax), 0};
      else
        place = {static_cast<float>(itemWidth) * std::max(0, (n - 1) / colMax), 0, 0};
      break;
  }
  if (bottomWidget) bottomWidget->transform()->localPosition = itemOffset + place;
}

void UIListView::OnClipMove() {
  if (isInit) UpdateView();
}

bool UIListView::VisibleRange(int& first, int& end) {
  Init();
  if (!isInit || !mPanel || !content) return false;
  Measure();
  Vector3 c[4];
  mPanel->GetWorldCorners(c);
  Transform* ct = content->transform();
  for (auto& p : c) p = ct->InverseTransformPoint(p);
  float left = c[0].x, bottom = c[0].y, right = c[2].x, top = c[2].y;
  float h = static_cast<float>(itemHeight), w = static_cast<float>(itemWidth);
  int n = static_cast<int>(dataList.size());
  int last = std::max(n - 1, 0);
  first = 0, end = 0;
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
      first = colMax * a;
      end = colMax * (b + 1) - 1;
      break;
    }
  }
  first = std::min(first, last);
  end = std::min(end, last);
  return true;
}

bool UIListView::RecycleOutside(int first, int end) {
  int n = static_cast<int>(dataList.size());
  bool heldRecycled = false;
  tmpDic2.clear();
  for (auto& [index, r] : dirCurItems) {
    if (n < 1 || index < first || index > end)
      heldRecycled |= Recycle(r);
    else
      tmpDic2[index] = r;
  }
  dirCurItems.clear();
  swap(dirCurItems, tmpDic2);
  return heldRecycled;
}

Vector3 UIListView::ItemPosition(int k) const {
  float h = static_cast<float>(itemHeight), w = static_cast<float>(itemWidth);
  switch (layout) {
    case UIListViewLayout::Vertical: return {0, -h * k, 0};
    case UIListViewLayout::Horizontal: return {w * k, 0, 0};
    case UIListViewLayout::Grid:
      if (!isCol) return {w * static_cast<float>(k % colMax), -h * static_cast<float>(k / colMax), 0};
      return {w * static_cast<float>(k / colMax), -h * static_cast<float>(k % colMax), 0};
  }
  return {};
}

void UIListView::UpdateView() {
  int first = 0, end = 0;
  if (!VisibleRange(first, end)) return;
  int n = static_cast<int>(dataList.size());
  bool heldRecycled = RecycleOutside(first, end);
  if (n >= 1) {
    for (int k = first; k <= end; ++k) {
      bool filled = false;
      UIItemRender* r = nullptr;
      auto it = dirCurItems.find(k);
      if (it != dirCurItems.end()) {
        r = it->second;
        if (isInvalid) {
          r->__index = k;
          r->SetData(dataList[static_cast<size_t>(k)]);
          filled = true;
        }
      } else {
        r = Take();
        if (!r) continue;
        r->__index = k;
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

UIItemRender* UIListView::Take() {
  if (!unUseItems.empty()) {
    UIItemRender* r = unUseItems.front();
    unUseItems.erase(unUseItems.begin());
    r->gameObject()->SetActive(true);
    return r;
  }
  if (!itemPrefab) return nullptr;
  GameObject* go = UIToolkit::AddChild(content.get(), itemPrefab.get());
  auto* r = go->GetComponent<UIItemRender>();
  if (!r) r = go->AddComponent<UIItemRender>();
  auto* listener = UIEventListener::Get(go);
  if (go->GetComponent<UIDragScrollView>())
    listener->onPress.Add([this](GameObject* g, bool pressed) { OnItemPress(g, pressed); }, this);
  listener->onClick.Add([this](GameObject* g) { OnItemClick(g); }, this);
  UIEventListener::SetSoundUrl(go, UIEventListener::DefaultSoundUrl);
  go->SetActive(true);
  go->name = std::to_string(itemId++);
  if (fnOnCreateItem) fnOnCreateItem(r);
  return r;
}

bool UIListView::Recycle(UIItemRender* r) {
  bool held = false;
  if (isDraging && pressObj && pressObj.get() == r->gameObject()) {
    pressObj.reset();
    held = true;
  }
  unUseItems.push_back(r);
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

void UIListView::DataChanged() {
  SetSelectedIndex(-1);
  isInvalid = true;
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
  auto it = std::find_if(dataList.begin(), dataList.end(), [&](const std::any& d) { return SameData(d, obj); });
  if (it != dataList.end()) dataList.erase(it);
  DataChanged();
}

void UIListView::SortData(const Comparison& fnSort) {
  if (fnSort) std::sort(dataList.begin(), dataList.end(), [&](const std::any& a, const std::any& b) { return fnSort(a, b) < 0; });
  DataChanged();
}

void UIListView::ClearAll() {
  dataList.clear();
  DataChanged();
}

void UIListView::LateUpdate() { UpdateNow(); }

void UIListView::UpdateNow() {
  if (!isInvalid || !gameObject()->activeInHierarchy()) return;
  UpdateView();
  if (mScrollView) {
    mScrollView->InvalidateBounds();
    mScrollView->RestrictWithinBounds(true);
    mScrollView->UpdateScrollbars(true);
  }
  isInvalid = false;
}

void UIListView::UpdateDataList() {
  for (auto& [k, r] : dirCurItems) r->UpdateUI();
}

void UIListView::UpdateSelectedNode(int oldInx) {
  auto it = dirCurItems.find(oldInx);
  if (it != dirCurItems.end()) it->second->SetSelected(false);
  canSelected = true;
  it = dirCurItems.find(_selectedIndex);
  if (it != dirCurItems.end()) it->second->SetSelected(true);
}

int UIListView::selectedIndex() {
  canSelected = true;
  return _selectedIndex;
}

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

void UIListView::FireChange() {
  if (!EventDelegate::IsValid(onChange)) return;
  CurrentScope<UIListView> scope(current, this);
  EventDelegate::Execute(onChange);
}

std::any UIListView::selectedData() {
  if (_selectedIndex < 0 || _selectedIndex >= static_cast<int>(dataList.size())) return {};
  return dataList[static_cast<size_t>(_selectedIndex)];
}
