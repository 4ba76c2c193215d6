#pragma once
// A twin of UIListView that re-sets every shown renderer on each scroll movement, calls back after
// each pass and each movement, keeps the renderers of the last pass, jumps to an entry and keeps
// its panel aligned. A grid always fills rows.
#include <functional>
#include <vector>

#include "ui/lists/UIListView.h"

class UICustomScrollView : public UIListView {
 public:
  std::function<void()> renderCallBack;
  std::function<void()> onMove;
  std::vector<engine::Ref<UIItemRender>> currentShows;
  static inline engine::Current<UICustomScrollView> current;

  UICustomScrollView() { isCol = false; }
  void UpdateView() override;
  void UpdateNow() override;
  // Empties the data; the shown renderers stay until the next movement or invalidation.
  void ClearAll() override;
  // Brings entry index to the top of a vertical list.
  void updateView(int index);

 protected:
  void OnClipMove() override;
  void MovePassed() override;
  void FireChange() override;
};
