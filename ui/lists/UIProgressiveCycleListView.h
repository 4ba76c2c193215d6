#pragma once
// A long vertical list of entries of several kinds and heights (a chat history) that keeps only a
// window of entry objects alive: scrolling to either end of the window moves one object from the
// far end to the near end and refills it; objects leaving the window wait in a pool of their type.
// Entries are filled through their script object's InitWidget(self) and SetInfo(self, info, type).
#include <functional>
#include <vector>

#include "engine/lua/LuaRef.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIScrollView.h"
#include "ui/lists/UIListView_DragScrollView.h"

class UIProgressiveCycleListView : public engine::Component {
 public:
  // The script object of an entry (the table of its root's first script proxy); set by the
  // composition root, none without scripts.
  static inline std::function<engine::lua::LuaTable(engine::GameObject*)> scriptObjectOf;

  std::vector<engine::Ref<engine::GameObject>> modelObjLists;
  std::vector<engine::Ref<engine::GameObject>> cacheLists;
  std::vector<engine::Vector2> changePos;
  bool direction = false;
  int preLoadSize = 4;
  bool auto_destroy = true;

  engine::lua::LuaTable msgInfoList;
  engine::lua::LuaTable typeInfoList;
  std::vector<engine::Ref<engine::GameObject>> mItemList;
  std::vector<std::vector<engine::Ref<engine::GameObject>>> cacheObjLists;
  engine::Ref<UIListView_DragScrollView> dragView;
  int mMaxCount = 0;
  int mFitNumb = 0;
  int mStartIndex = 0;
  int mStartMaxIndex = 0;
  float m_width = 0;
  float m_height = 0;
  bool isInit = false;
  bool isCheck = false;
  bool needClearCache = false;

  int Count() const { return static_cast<int>(mItemList.size()); }
  float height() const { return m_height < 0 ? -m_height : m_height; }
  float width() const { return m_width < 0 ? -m_width : m_width; }

  // t[1] the info tables, t[2] an object whose drag component is linked, t[3] the types, t[4]
  // renew the pools; then Init with #t[1].
  void InitData(const engine::lua::LuaTable& t);
  void Init(int max);
  void SetToDirectionInfo(bool isFront);
  void AddChatItemToLast(const engine::lua::LuaTable& info, int type);
  engine::GameObject* CreateOneItem(int index);
  void addObjToLast(engine::GameObject* obj);
  void SetObjToLast(engine::GameObject* obj);
  void ClearAll();
  void SetMaxCount(int count) { mMaxCount = count; }
  void SetMaxStartIndex(int index) { mStartMaxIndex = index; }

  void Update() override;
  void OnDestroy() override;

 private:
  engine::UIScrollView* scrollView() const;
  int TypeOf(int index) const;
  engine::GameObject* Fetch(int type);
  void Fill(engine::GameObject* obj, int index, int type);
  void Stack(engine::GameObject* obj);
  void SetCrossPosition(engine::GameObject* obj, int type);
  void Rebuild(bool isFront);
  void OnStep();
  // The clip offset at the last step: a clip move that moved nothing is no movement.
  engine::Vector2 lastClipOffset_;
};
