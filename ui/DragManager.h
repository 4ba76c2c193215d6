#pragma once
// A turning selector: the drag panel turns about its local up axis while the finger moves and
// keeps turning with inertia after the release; its items sit on slots like the carousel's.
#include <cstdint>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/UIWidget.h"

struct DragData {
  int index = 0;
  float defaultScaleValue = 0;
  engine::Vector3 defaultPos;
};

class DragManager : public engine::Component {
 public:
  engine::Ref<engine::GameObject> GoDrag;
  std::vector<DragData> dragDataList;
  std::vector<engine::Ref<engine::GameObject>> goList;
  std::vector<engine::Ref<engine::UIWidget>> goWidgetList;
  std::vector<float> arryScale;
  int curSelectIndex = 0;
  int curSelectNextIndex = 0;
  bool beginChangeNextPos = false;
  float currentNextTime = 0;
  float changeNextPosTime = 0.3f;
  uint32_t delayKey = 0;
  engine::Ref<engine::GameObject> dragPanel;
  engine::Vector2 dragOffset;
  engine::Vector2 oldDragDelta;
  bool isDrag = false;
  bool isPress = false;
  float slidingSpeedDistance = 120;
  bool isExtraSpeed = false;
  float extraSpeed = 25;
  float normalSpeed = 8;

  int CurSelectIndex() const { return curSelectIndex; }
  void SetCurSelectIndex(int v);
  int CurSelectNextIndex() const { return curSelectNextIndex; }
  void SetCurSelectNextIndex(int v);
  int GetCorrectIndex(int i) const;
  int GetCorrectNextIndex(int i, int d);

  void InitDragManagerData(const std::vector<float>& scales, engine::GameObject* panel);
  void InitDragManager(const std::vector<engine::GameObject*>& items, int selectIndex);
  void DragSelectIndex(int selectIndex);
  void OnClearDragManagerData();
  // Degrees per frame of the turn for an offset x.
  float GetSpeed(float x);

  void OnDragStart(engine::GameObject* go);
  void OnDrag(engine::GameObject* go, engine::Vector2 delta);
  void OnDragEnd(engine::GameObject* go);
  void OnPress(engine::GameObject* go, bool pressed);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  int SlotCount() const { return static_cast<int>(dragDataList.size()); }
  void Turn(float degrees);
  void EndAnimation();
};
