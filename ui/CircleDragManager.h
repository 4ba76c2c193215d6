#pragma once
// A carousel of item objects on fixed slots: a sideways drag previews the move to the
// neighbouring slots, a full step or a release past half a step rotates it by one item with
// position, scale and visibility tweens. The selected item stands on slot 0.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/UIWidget.h"

struct CircleDragData {
  int index = 0;
  float defaultScaleValue = 0;
  engine::Vector3 defaultPos;
};

class CircleDragManager : public engine::Component {
 public:
  engine::Ref<engine::GameObject> GoDrag;
  std::vector<CircleDragData> dragDataList;
  std::vector<engine::Ref<engine::GameObject>> goList;
  std::vector<engine::Ref<engine::GameObject>> goChildList;
  std::vector<engine::Ref<engine::UIWidget>> goWidgetList;
  std::vector<float> arryScale;
  std::map<int, engine::Ref<engine::Transform>> effectTransDic;
  int curSelectIndex = 0;
  int curSelectNextIndex = 0;
  engine::Vector2 dragOffset;
  bool beginChangeNextPos = false;
  float currentNextTime = 0;
  float changeNextPosTime = 0.3f;
  float slidingDistanve = 80;
  uint32_t delayKey = 0;

  // The wrapping selection: above N - 1 gives 0, below 0 adds N.
  int CurSelectIndex() const { return curSelectIndex; }
  void SetCurSelectIndex(int v);
  int CurSelectNextIndex() const { return curSelectNextIndex; }
  void SetCurSelectNextIndex(int v);
  // The slot of item i now, and after a step of d.
  int GetCorrectIndex(int i) const;
  int GetCorrectNextIndex(int i, int d);

  // The slot scales, inserted at the front in order.
  void InitCircleDragManagerData(const std::vector<float>& scales);
  // Appends a slot per item (its local position, the next scale), its "panel", "effect" and
  // widget; then selects selectIndex with the rightward end animation.
  void InitCircleDragManager(const std::vector<engine::GameObject*>& items, int selectIndex);
  void DragSelectIndex(int selectIndex);
  void DragLeft();
  void DragRight();
  void OnClearCircleDragManagerData();

  void OnDragStart(engine::GameObject* go);
  void OnDrag(engine::GameObject* go, engine::Vector2 delta);
  void OnDragEnd(engine::GameObject* go);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  int SlotCount() const { return static_cast<int>(dragDataList.size()); }
  engine::UIWidget* PanelWidget(int i) const;
  void Preview(float p, bool left);
  void EndAnimation(bool left);
  void RecoverAnimation();
  void OpaqueWhenMoved(int i, engine::GameObject* item);
};
