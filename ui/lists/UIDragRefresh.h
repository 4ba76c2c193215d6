#pragma once
// Pull to refresh: on its scroll view's drag end, calls fnOnRefresh when the content was let go
// beyond the chosen end (the spring back is then on its way).
#include <functional>

#include "engine/scene/GameObject.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIWidget.h"

class UIDragRefresh : public engine::Component {
 public:
  enum class DragMode { Top = 0, Bottom = 1 };
  std::function<void()> fnOnRefresh;
  DragMode dragMode = DragMode::Bottom;

  void Awake() override;
  void OnDestroy() override;
  void CallRefresh() {
    if (fnOnRefresh) fnOnRefresh();
  }

 private:
  void OnDragFinished();
  engine::Ref<engine::UIScrollView> scrollView_;
};

// Scales or tilts a list entry's label by its place in the clipped view while the list is
// dragged and for 5/3 s after.
class UIListItemRoller : public engine::Component {
 public:
  bool isScaleRoller = false;
  bool isRotateRoller = true;
  float maxScale = 1.2f;
  float minScale = 0.8f;
  float rotateAngle = 45;
  engine::Vector2 offset;
  engine::Ref<engine::UIScrollView> scrollView;
  engine::Ref<engine::UIPanel> parentPanel;
  engine::Ref<engine::UIWidget> uiWidget;
  engine::Ref<engine::UILabel> itemLabel;
  engine::Vector3 offSetPos;
  bool isWork = false;
  float bufferTime = 0;

  void Start() override;
  void Update() override;
  // 0 at the view's low edge, 1 at its high edge.
  float Ratio() const;
  void ApplyScale();
  void ApplyTilt(float dt);
};
