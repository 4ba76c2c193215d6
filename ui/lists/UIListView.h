#pragma once
// A virtualised list on a scroll view's content: renderers exist only for the entries in the
// panel's view plus one on each side, recycled first in, first out; single selection with a
// change event; two marker widgets stretch the scroll view over the whole list.
#include <any>
#include <cstdint>
#include <functional>
#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/CurrentScope.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIWidget.h"
#include "ui/lists/UIItemRender.h"
#include "ui/lists/UIListViewLayout.h"

// Renderers by data index in a sorted vector: a pass that keeps its renderers allocates nothing.
// Entries are weak: a renderer whose object was destroyed reads as none and is dropped by the pass.
class UIRenderIndexMap {
 public:
  using value_type = std::pair<int, engine::Ref<UIItemRender>>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  bool empty() const { return items_.empty(); }
  size_t size() const { return items_.size(); }
  void clear() { items_.clear(); }
  iterator find(int k) {
    auto it = lower(k);
    return it != items_.end() && it->first == k ? it : items_.end();
  }
  size_t count(int k) const { return const_cast<UIRenderIndexMap*>(this)->find(k) != items_.end() ? 1 : 0; }
  UIItemRender* at(int k) const {
    auto it = const_cast<UIRenderIndexMap*>(this)->find(k);
    if (it == items_.end()) throw std::out_of_range("UIRenderIndexMap::at");
    return it->second.get();
  }
  iterator erase(iterator it) { return items_.erase(it); }
  engine::Ref<UIItemRender>& operator[](int k) {
    auto it = lower(k);
    if (it == items_.end() || it->first != k) it = items_.insert(it, {k, nullptr});
    return it->second;
  }
  friend void swap(UIRenderIndexMap& a, UIRenderIndexMap& b) noexcept { a.items_.swap(b.items_); }

 private:
  iterator lower(int k) {
    return std::lower_bound(items_.begin(), items_.end(), k, [](const value_type& v, int key) { return v.first < key; });
  }
  std::vector<value_type> items_;
};

class UIListView : public engine::Component {
 public:
  UIListViewLayout layout = UIListViewLayout::Vertical;
  int itemHeight = 100;
  int itemWidth = 100;
  int colMax = 3;
  bool isCol = false;
  engine::Ref<engine::GameObject> itemPrefab;
  engine::Ref<engine::GameObject> content;
  std::function<void(UIItemRender*)> fnOnCreateItem;
  std::vector<engine::EventDelegate> onChange;
  engine::Ref<engine::UIScrollView> mScrollView;
  std::vector<std::any> dataList;
  static inline engine::Current<UIListView> current;
  // A comparison of two data objects: negative, zero or positive.
  using Comparison = std::function<int(const std::any&, const std::any&)>;

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

  void Init();
  void AddData(std::any obj);
  // Refused with a log line outside 0..Count.
  void InsertData(std::any obj, int inx);
  void UpdateDataAt(std::any obj, int inx);
  void RemoveDataAt(int inx);
  // Removes the first entry equal to obj (same Lua value or same stored value).
  void RemoveData(const std::any& obj);
  void SortData(const Comparison& fnSort);
  virtual void ClearAll();
  // Replaces the data as the scripts' `dataList` does: no event and no pass of its own.
  void SetDataList(std::vector<std::any> data) {
    dataList = std::move(data);
    ++dataVersion_;
  }
  void Invalidate() {
    isInvalid = true;
    if (inPass_) invalidAgain_ = true;
  }
  virtual void UpdateNow();
  void UpdateDataList();
  void UpdateSelectedNode(int oldInx);
  void OpenRepeatSelect() { canRepeatSelected = true; }
  int selectedIndex();
  void SetSelectedIndex(int v);
  std::any selectedData();
  // One pass over the visible range.
  virtual void UpdateView();

  // State, readable by tests and subclasses.
  int _selectedIndex = -1;
  bool canSelected = false;
  bool canRepeatSelected = false;
  std::vector<engine::Ref<UIItemRender>> unUseItems;
  UIRenderIndexMap dirCurItems;
  UIRenderIndexMap tmpDic2;
  engine::Ref<engine::GameObject> pressObj;
  bool isDraging = false;
  engine::Ref<engine::UIWidget> topWidget;
  engine::Ref<engine::UIWidget> bottomWidget;
  bool isInvalid = false;
  engine::Ref<engine::UIPanel> mPanel;
  engine::Vector3 itemOffset;
  bool isInitOffset = false;
  int itemId = 0;
  bool isInit = false;

 protected:
  // A clip move of the panel.
  virtual void OnClipMove();
  // onChange with the class's `current` set.
  virtual void FireChange();
  void Measure();
  // The first and last index in view plus one on each side; false when the list cannot run.
  bool VisibleRange(int& first, int& end);
  // Recycles the renderers outside first..end; true when the held entry was among them.
  bool RecycleOutside(int first, int end);
  engine::Vector3 ItemPosition(int k) const;
  // colMax of a grid, or 1 with a warning when it is not a positive count.
  int GridColumns() const;
  mutable bool colMaxWarned_ = false;
  // Raised by every change of the data.
  std::uint64_t dataVersion_ = 0;
  UIItemRender* Take();
  // The renderer shown for index k, dropping an entry whose renderer is gone.
  UIItemRender* Shown(int k);
  // A pass over the renderers calls scripts; one that starts inside another (a clip move, a
  // script's UpdateNow) only asks for a pass, which runs as soon as the pass under way ends, so no
  // walk sees its containers change under it. A data change inside a pass keeps isInvalid set
  // past the end-of-frame pass: the renderers are re-set at the next LateUpdate.
  bool inPass_ = false;
  bool passAgain_ = false;
  bool invalidAgain_ = false;
  // A clip move waits for the pass asked for from inside a pass.
  bool moveWaiting_ = false;
  bool passesWarned_ = false;
  // Passes one call runs at most, the first and those asked for from inside them; a request past
  // them waits for the next LateUpdate.
  static constexpr int kMaxPassesAtOnce = 8;
  struct PassScope {
    UIListView& list;
    bool entered;
    explicit PassScope(UIListView& l) : list(l), entered(!l.inPass_) {
      if (entered)
        list.inPass_ = true;
      else
        list.passAgain_ = true;
    }
    ~PassScope() {
      if (entered) list.inPass_ = false;
    }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;
  };
  // A pass, then every pass asked for from inside one, each right after the one it came from.
  void RunPasses();
  // After the pass that ran for a clip move.
  virtual void MovePassed() {}
  bool Recycle(UIItemRender* r);
  void OnItemClick(engine::GameObject* go);
  void OnItemPress(engine::GameObject* go, bool pressed);
  void DataChanged();
};
