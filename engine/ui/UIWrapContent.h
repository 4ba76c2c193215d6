#pragma once
// Keeps its children, spaced itemSize apart, wrapped around the parent panel's view as it scrolls:
// a child leaving one side moves to the other and onInitializeItem shows its new index.
#include <functional>

#include "engine/scene/GameObject.h"

namespace engine {

class UIPanel;
class UIScrollView;

class UIWrapContent : public Component {
 public:
  int itemSize = 100;
  // (child, wrapped index, real index): real index 0 at the first place, counting down or right.
  std::function<void(GameObject*, int, int)> onInitializeItem;

  void Start() override;
  void OnDestroy() override;
  // Wraps the children that left the view; called on every clip move of the panel.
  void WrapContent();

 private:
  Ref<UIPanel> panel_;
  Ref<UIScrollView> scroll_;
};

}  // namespace engine
