#pragma once
// Stacks objects of any height top to bottom under a vertical scroll view; removed objects are
// parked under "cache_pool" until the next update, so they can be taken back before then.
#include <vector>

#include "engine/scene/GameObject.h"
#include "ui/lists/UIListView_DragScrollView.h"

class UIProgressiveListView : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> showList;
  std::vector<engine::Ref<engine::GameObject>> cacheList;
  bool auto_destroy = true;
  bool needClearCache = false;
  float m_width = 0;
  float m_height = 0;
  engine::Ref<UIListView_DragScrollView> dragView;

  engine::GameObject* cachePool();
  void SetCachePool(engine::GameObject* go) { cache_pool_ = engine::Ref<engine::GameObject>(go); }
  int Count() const { return static_cast<int>(showList.size()); }
  float height() const { return m_height < 0 ? -m_height : m_height; }
  float width() const { return m_width < 0 ? -m_width : m_width; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void addObjToLast(engine::GameObject* obj);
  engine::GameObject* addPrefabToLast(engine::GameObject* prefab);
  void addObjToFirst(engine::GameObject* obj);
  // Null when obj is not stacked.
  engine::GameObject* removeGameObject(engine::GameObject* obj);
  // Null for a number of 0 or less.
  const std::vector<engine::Ref<engine::GameObject>>* removeFromHead(int number) { return RemoveEnd(number, true); }
  const std::vector<engine::Ref<engine::GameObject>>* removeFromLast(int number) { return RemoveEnd(number, false); }
  const std::vector<engine::Ref<engine::GameObject>>& ClearAll();
  void Reposition(bool iSScrollViewRepos = true);
  void clearCache(bool destroy);

 private:
  const std::vector<engine::Ref<engine::GameObject>>* RemoveEnd(int number, bool head);
  bool Place(engine::GameObject* obj);
  void Park();
  engine::Ref<engine::GameObject> cache_pool_;
};
