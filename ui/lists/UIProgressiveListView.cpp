/*
 * Stacks widgets under its own transform in showList order and lends removed ones to the caller
 * for a short time. A removal moves objects to cacheList and parks them under a pool child. With
 * auto_destroy on, the next Update destroys those still parented there, so a caller keeps an
 * object by giving it another parent first.
 */
#include "ui/lists/UIProgressiveListView.h"

#include <algorithm>

#include "engine/runtime/Debug.h"
#include "engine/ui/UIToolkit.h"
#include "engine/ui/UIWidget.h"
#include "ui/lists/ListStack.h"

using namespace engine;

GameObject* UIProgressiveListView::cachePool() {
  if (!cache_pool_) {
    GameObject* go = UIToolkit::AddChild(gameObject());
    go->name = "cache_pool";
    go->transform()->localPosition = {1, 1, 1};
    cache_pool_ = Ref<GameObject>(go);
  }
  return cache_pool_.get();
}

void UIProgressiveListView::Start() { cachePool(); }

void UIProgressiveListView::Update() {
  if (!needClearCache) return;
  clearCache(true);
  needClearCache = false;
}

void UIProgressiveListView::OnDestroy() { clearCache(true); }

bool UIProgressiveListView::Place(GameObject* obj) { return ListStack::Place(obj, m_width, m_height); }

void UIProgressiveListView::addObjToLast(GameObject* obj) {
  if (!obj || !obj->GetComponent<UIWidget>()) {
    Debug::Log("The Item add to UIProgressiveListView not contain UIWidget or UIWidget‘s successor");
    return;
  }
  if (!ListStack::LinkDragView(this, dragView, obj, "UIProgressiveListView")) return;
  obj->transform()->SetParent(transform(), false);
  Place(obj);
  obj->transform()->localScale = Vector3::one();
  showList.emplace_back(obj);
}

GameObject* UIProgressiveListView::addPrefabToLast(GameObject* prefab) {
  if (!prefab) return nullptr;
  GameObject* go = UIToolkit::AddChild(gameObject(), prefab);
  go->SetActive(true);
  addObjToLast(go);
  return go;
}

void UIProgressiveListView::addObjToFirst(GameObject* obj) {
  if (showList.empty()) {
    addObjToLast(obj);
    return;
  }
  if (!obj || !obj->GetComponent<UIWidget>()) {
    Debug::Log("The Item add to UIProgressiveListView not contain UIWidget or UIWidget‘s successor");
    return;
  }
  obj->transform()->SetParent(transform(), false);
  showList.insert(showList.begin(), Ref<GameObject>(obj));
  // A new first entry shifts all the others, so the whole stack is placed again; false leaves the
  // scroll position alone.
  Reposition(false);
}

void UIProgressiveListView::Reposition(bool iSScrollViewRepos) {
  m_width = m_height = 0;
  for (auto& o : showList)
    if (o) Place(o.get());
  if (iSScrollViewRepos && dragView && dragView->scrollView) dragView->scrollView->ResetPosition();
}

void UIProgressiveListView::Park() {
  GameObject* pool = cachePool();
  for (auto& o : cacheList)
    if (o) o->transform()->SetParent(pool->transform(), false);
}

GameObject* UIProgressiveListView::removeGameObject(GameObject* obj) {
  auto it = std::find_if(showList.begin(), showList.end(), [&](const Ref<GameObject>& r) { return r.get() == obj; });
  if (!obj || it == showList.end()) {
    Debug::Log("Can not find GameOnject in list");
    return nullptr;
  }
  // Flushes earlier removals, so cacheList will hold just this object. showList is untouched,
  // which keeps the iterator valid for the erase.
  clearCache(true);
  showList.erase(it);
  cacheList.emplace_back(obj);
  needClearCache = true;
  Park();
  Reposition(true);
  return obj;
}

const std::vector<Ref<GameObject>>* UIProgressiveListView::RemoveEnd(int number, bool head) {
  if (number <= 0) {
    Debug::Log("Can not remove item for number less than 0");
    return nullptr;
  }
  clearCache(true);
  needClearCache = true;
  // From A, B, C, removing two yields A, B at the head or C, B at the tail; a number above the
  // size empties the list. The caller gets a pointer to cacheList itself, so its content lasts
  // only until the next removal or Update.
  for (int i = 0; i < number && !showList.empty(); ++i) {
    if (head) {
      cacheList.push_back(showList.front());
      showList.erase(showList.begin());
    } else {
      cacheList.push_back(showList.back());
      showList.pop_back();
    }
  }
  Park();
  Reposition(true);
  return &cacheList;
}

const std::vector<Ref<GameObject>>& UIProgressiveListView::ClearAll() {
  // There is no flush here, so objects still waiting from an earlier removal are returned too.
  for (auto& o : showList) cacheList.push_back(o);
  Park();
  showList.clear();
  m_width = m_height = 0;
  needClearCache = true;
  return cacheList;
}

void UIProgressiveListView::clearCache(bool destroy) {
  // Reads cache_pool_ directly because cachePool() could create a new child, even during
  // OnDestroy. With auto_destroy off the objects are only forgotten, not destroyed.
  GameObject* pool = cache_pool_.get();
  for (auto& o : cacheList)
    if (o && destroy && auto_destroy && pool && o->transform()->parent() == pool->transform()) Destroy(o.get());
  cacheList.clear();
}
