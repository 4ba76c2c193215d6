/*
 * Builds a window of mFitNumb entries and slides it by at most one entry per clip move. Data comes
 * in through InitData, or one message at a time through AddChatItemToLast. Init sizes the window,
 * and Rebuild creates its entries and then sets the panel's clip handler, which leads to OnStep.
 * mItemList holds the window in display order and each object's name holds its data index, so
 * neither may be changed from outside.
 */
#include "ui/lists/UIProgressiveCycleListView.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/lua/Lua.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIToolkit.h"
#include "engine/ui/UIWidget.h"
#include "ui/lists/ListStack.h"

using namespace engine;

namespace {
constexpr const char* kWho = "UIProgressiveCycleListView";

// A name that is not a number gives -1, which OnStep takes for an end of the data when the anchor
// bears it.
int IndexOf(const GameObject* go) {
  try {
    return std::stoi(go->name);
  } catch (const std::exception&) {
    return -1;
  }
}
}  // namespace

UIScrollView* UIProgressiveCycleListView::scrollView() const { return dragView ? dragView->scrollView.get() : nullptr; }

int UIProgressiveCycleListView::TypeOf(int index) const {
  if (!typeInfoList || index < 0 || index >= typeInfoList.Length()) return 0;
  return typeInfoList.Get<int>(index + 1);
}

void UIProgressiveCycleListView::InitData(const lua::LuaTable& t) {
  msgInfoList = t.Get<lua::LuaTable>(1);
  typeInfoList = t.Get<lua::LuaTable>(3);
  if (t.Get<bool>(4) || !isCheck) {
    cacheObjLists.assign(cacheLists.size(), {});
    if (GameObject* linked = t.Get<GameObject*>(2)) ListStack::LinkDragView(this, dragView, linked, kWho);
  }
  Init(msgInfoList ? msgInfoList.Length() : 0);
}

void UIProgressiveCycleListView::Init(int max) {
  if (max < 0) return;
  UIScrollView* sv = scrollView();
  UIPanel* panel = sv ? sv->panel() : nullptr;
  if (panel) {
    panel->cullWhileDragging = true;
    float preload = static_cast<float>(preLoadSize);
    // A height of 1000 with preLoadSize 4 gives ceil(2 + 4) + 13 = 19 entries; a width of 720
    // gives ceil(7.2 + 4) + 13 = 25. Without a panel, or with a clip region of size 0, mFitNumb
    // keeps its former value.
    if (sv->movement == UIScrollView::Movement::Vertical && panel->baseClipRegion.height > 0)
      mFitNumb = static_cast<int>(std::ceil(panel->baseClipRegion.height / 500.0f + preload)) + 13;
    else if (sv->movement == UIScrollView::Movement::Horizontal && panel->baseClipRegion.width > 0)
      mFitNumb = static_cast<int>(std::ceil(panel->baseClipRegion.width / 100.0f + preload)) + 13;
  }
  if (modelObjLists.empty()) return;
  isInit = true;
  mMaxCount = max;
  mStartMaxIndex = max - mFitNumb + preLoadSize;
  SetToDirectionInfo(direction);
  if (sv) {
    sv->ResetPosition();
    sv->disableDragIfFits = mFitNumb > max;
  }
}

void UIProgressiveCycleListView::SetToDirectionInfo(bool isFront) {
  if (!isInit) {
    Debug::Log("没有初始化");
    return;
  }
  UIScrollView* sv = scrollView();
  UIPanel* panel = sv ? sv->panel() : nullptr;
  // The handler goes first, so the position resets in Rebuild cannot start OnStep on a half-built
  // mItemList. If Rebuild throws, the handler is not set again and the entries made so far stay.
  if (panel) panel->RemoveAllClipMove();
  try {
    Rebuild(isFront);
  } catch (const std::exception& e) {
    std::string message = e.what();
    std::string full = std::string(typeid(e).name()) + ": " + message;
    Debug::LogError(message + full + std::string(9, ' ') + std::string(10, ' ') + std::string(3, ' ') + kWho);
  }
}

void UIProgressiveCycleListView::Rebuild(bool isFront) {
  for (auto& o : mItemList)
    if (o) Destroy(o.get());
  mItemList.clear();
  UIScrollView* sv = scrollView();
  if (mFitNumb < mMaxCount) {
    int s = mStartIndex = std::min(mStartIndex, mStartMaxIndex);
    if (isFront) {
      // The window may run preLoadSize entries past the data: with 100 entries, mFitNumb 20 and
      // preLoadSize 4 the last start is 84, which makes 84 to 103. Those from 100 on get no info
      // and are hidden.
      for (int i = s; i < s + mFitNumb; ++i) {
        GameObject* obj = CreateOneItem(i);
        if (obj && i >= mMaxCount) obj->SetActive(false);
      }
    } else {
      // Counts back from the end: 100 entries, start 0 and mFitNumb 20 make 80 to 99.
      for (int i = std::max(0, mMaxCount - s - mFitNumb); i < mMaxCount; ++i) CreateOneItem(i);
    }
    if (sv) {
      sv->restrictWithinPanel = false;
      sv->ResetPosition();
    }
  } else {
    for (int i = 0; i < mMaxCount; ++i) CreateOneItem(i);
    if (sv) {
      sv->restrictWithinPanel = true;
      sv->ResetPosition();
    }
  }
  isCheck = true;
  if (UIPanel* panel = sv ? sv->panel() : nullptr) {
    lastClipOffset_ = panel->clipOffset();
    // The Ref reads as null once the list is destroyed, and passing this as the second argument
    // lets OnDestroy remove just this handler.
    Ref<UIProgressiveCycleListView> self(this);
    panel->SetOnlyClipMove(
        [self](UIPanel* p) {
          auto* l = self.get();
          if (!l) return;
          Vector2 o = p->clipOffset();
          // Small moves leave lastClipOffset_ alone and so add up: three of 0.0004 pass the limit
          // together.
          if (std::fabs(o.x - l->lastClipOffset_.x) <= 0.001f && std::fabs(o.y - l->lastClipOffset_.y) <= 0.001f) return;
          l->lastClipOffset_ = o;
          l->OnStep();
        },
        this);
  }
}

// Pooled objects destroyed in the meantime are skipped. A type without a template throws instead
// of returning null, so callers use the result unchecked.
GameObject* UIProgressiveCycleListView::Fetch(int type) {
  if (type >= 0 && type < static_cast<int>(cacheObjLists.size())) {
    auto& pool = cacheObjLists[type];
    while (!pool.empty()) {
      Ref<GameObject> o = pool.back();
      pool.pop_back();
      if (o) return o.get();
    }
  }
  if (type < 0 || type >= static_cast<int>(modelObjLists.size()) || !modelObjLists[type])
    throw std::runtime_error("UIProgressiveCycleListView: no template of type " + std::to_string(type));
  GameObject* obj = UIToolkit::AddChild(gameObject(), modelObjLists[type].get());
  ListStack::LinkDragView(this, dragView, obj, kWho);
  return obj;
}

void UIProgressiveCycleListView::Fill(GameObject* obj, int index, int type) {
  if (!scriptObjectOf) return;
  lua::LuaTable script = scriptObjectOf(obj);
  if (!script) return;
  lua::LuaTable info;
  if (msgInfoList && index >= 0 && index < msgInfoList.Length()) info = msgInfoList.Get<lua::LuaTable>(index + 1);
  script.CallMethod("InitWidget");
  script.CallMethod("SetInfo", info, type);
}

void UIProgressiveCycleListView::Stack(GameObject* obj) {
  obj->transform()->SetParent(transform(), false);
  if (!ListStack::Place(obj, m_width, m_height))
    Debug::Log("The Item add to UIProgressiveCycleListView not contain UIWidget or UIWidget‘s successor");
  obj->transform()->localScale = Vector3::one();
}

void UIProgressiveCycleListView::SetCrossPosition(GameObject* obj, int type) {
  if (type < 0 || type >= static_cast<int>(changePos.size())) return;
  Vector3& p = obj->transform()->localPosition;
  UIScrollView* sv = scrollView();
  if (sv && sv->movement == UIScrollView::Movement::Vertical)
    p.x = changePos[type].x;
  else
    p.y = changePos[type].y;
}

// Fill runs before SetActive(true), so a pooled object appears only with its new content. The
// entry joins the end of mItemList, so callers must create in rising index order.
GameObject* UIProgressiveCycleListView::CreateOneItem(int index) {
  int type = TypeOf(index);
  GameObject* obj = Fetch(type);
  Fill(obj, index, type);
  Stack(obj);
  SetCrossPosition(obj, type);
  obj->name = std::to_string(index);
  obj->transform()->SetSiblingIndex(index);
  mItemList.emplace_back(obj);
  obj->SetActive(true);
  return obj;
}

void UIProgressiveCycleListView::addObjToLast(GameObject* obj) {
  if (!obj) return;
  if (!ListStack::LinkDragView(this, dragView, obj, kWho)) return;
  Stack(obj);
}

void UIProgressiveCycleListView::SetObjToLast(GameObject* obj) {
  if (obj) Stack(obj);
}

void UIProgressiveCycleListView::OnStep() {
  if (!isCheck || mItemList.size() < 2) return;
  GameObject* head = mItemList.front().get();
  GameObject* tail = mItemList.back().get();
  if (!head || !tail) return;
  UIWidget* hw = head->GetOrAddComponent<UIWidget>();
  UIWidget* tw = tail->GetOrAddComponent<UIWidget>();
  bool headVisible = hw->isVisible(), tailVisible = tw->isVisible();
  if (headVisible == tailVisible) return;
  const bool up = headVisible;
  GameObject* anchor = up ? head : tail;
  GameObject* other = up ? tail : head;
  const int b = IndexOf(anchor), a = IndexOf(other);
  UIScrollView* sv = scrollView();
  // The anchor is already the first or last data entry, so there is no neighbour to fetch and the
  // scroll view may hold the content within the panel again.
  if (b <= 0 || b >= mMaxCount - 1) {
    if (sv) sv->restrictWithinPanel = true;
    return;
  }
  if (sv) sv->restrictWithinPanel = false;
  // Steps from the anchor away from the other end: in a window of 5 to 22, a visible head gives 4
  // and a visible tail 23.
  const int n = a <= b ? b + 1 : b - 1;
  const int type = TypeOf(n);
  // Fetched before other is pooled, so the object leaving the window is never the one reused in
  // the same step.
  GameObject* obj = Fetch(type);
  Fill(obj, n, type);
  Stack(obj);
  auto* newWidget = obj->GetComponent<UIWidget>();
  auto* anchorWidget = anchor->GetComponent<UIWidget>();
  float h;
  if (!newWidget || !anchorWidget) {
    int at = up ? 0 : static_cast<int>(mItemList.size()) - 1;
    Debug::Log("<color=#ffff00ff>widget is null</color>\n,targetIndex:" + std::to_string(at));
    h = 100;
  } else {
    // The gap is the height of the upper of the two entries: the new one when going up, the anchor
    // when going down. The position set from it replaces the one Stack gave.
    h = static_cast<float>(up ? newWidget->height : anchorWidget->height);
  }
  Vector3 pos = anchor->transform()->localPosition;
  obj->transform()->localPosition = up ? pos + Vector3(0, h, 0) : pos - Vector3(0, h, 0);
  SetCrossPosition(obj, type);

  const int otherType = TypeOf(a);
  other->SetActive(false);
  if (otherType >= 0 && otherType < static_cast<int>(cacheLists.size()) && cacheLists[otherType])
    other->transform()->SetParent(cacheLists[otherType]->transform(), false);
  if (otherType >= 0) {
    if (otherType >= static_cast<int>(cacheObjLists.size())) cacheObjLists.resize(otherType + 1);
    cacheObjLists[otherType].emplace_back(other);
  }
  if (up) {
    mItemList.pop_back();
    mItemList.insert(mItemList.begin(), Ref<GameObject>(obj));
  } else {
    mItemList.erase(mItemList.begin());
    mItemList.emplace_back(obj);
  }
  obj->name = std::to_string(n);
  obj->SetActive(true);
}

void UIProgressiveCycleListView::AddChatItemToLast(const lua::LuaTable& info, int type) {
  // The first message creates missing tables in info's own Lua state, and each lua_pop restores
  // the stack once a LuaTable refers to the table. Init(0) sizes the window before mFitNumb is
  // compared below.
  if (!msgInfoList || msgInfoList.Length() == 0) {
    if (lua_State* L = info.L()) {
      if (!msgInfoList) {
        lua_newtable(L);
        msgInfoList = lua::LuaTable(L, -1);
        lua_pop(L, 1);
      }
      if (!typeInfoList) {
        lua_newtable(L);
        typeInfoList = lua::LuaTable(L, -1);
        lua_pop(L, 1);
      }
    }
    Init(0);
  }
  if (!msgInfoList || !typeInfoList) return;
  int n = msgInfoList.Length() + 1;
  msgInfoList.Set(n, info);
  typeInfoList.Set(typeInfoList.Length() + 1, type);
  mMaxCount = msgInfoList.Length();
  // With mFitNumb 18, the 18th message gets its object at once, as index 17; the 19th only extends
  // the data, and OnStep creates its entry when scrolling gets there.
  if (mFitNumb < mMaxCount) return;
  CreateOneItem(mMaxCount - 1);
}

void UIProgressiveCycleListView::ClearAll() {
  m_height = 0;
  m_width = 0;
  for (auto& o : mItemList)
    if (o) Destroy(o.get());
  mItemList.clear();
  if (UIScrollView* sv = scrollView())
    if (UIPanel* panel = sv->panel()) panel->RemoveAllClipMove();
  // The pools are emptied at the next Update; until then Fetch can still draw on them.
  needClearCache = true;
}

void UIProgressiveCycleListView::Update() {
  if (!needClearCache) return;
  needClearCache = false;
  for (auto& pool : cacheObjLists) pool.clear();
}

void UIProgressiveCycleListView::OnDestroy() {
  if (UIScrollView* sv = scrollView())
    if (UIPanel* panel = sv->panel()) panel->RemoveClipMove(this);
}
