/*
 * Turns a panel by dragging and places a ring of items on slots relative to the selected one. Drag
 * events add up dragOffset and turn the panel at once; Update then turns it further each frame and
 * shrinks the offset until it dies out. Selecting an item instead starts position tweens and
 * blocks drag input for changeNextPosTime. InitDragManagerData should run before InitDragManager,
 * which reads the scales it stored.
 */
#include "ui/DragManager.h"

#include <algorithm>
#include <cmath>

#include "core/base/GameVars.h"
#include "core/base/TickUtils.h"
#include "engine/runtime/Time.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UITweener.h"
#include "ui/DragSlot.h"

using namespace engine;

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void DragManager::SetCurSelectIndex(int v) { curSelectIndex = WrapDragSlot(v, SlotCount()); }
void DragManager::SetCurSelectNextIndex(int v) { curSelectNextIndex = WrapDragSlot(v, SlotCount()); }

// The selected item lands on slot 0 and the others follow round the ring: with 5 slots and 2
// selected, item 0 gives -2 and so slot 3.
int DragManager::GetCorrectIndex(int i) const {
  return DragSlotFrom(i, curSelectIndex, SlotCount());
}

// Also stores the wrapped next index. With 5 slots, 4 selected and d of 1, the next index becomes
// 0.
int DragManager::GetCorrectNextIndex(int i, int d) {
  SetCurSelectNextIndex(curSelectIndex + d);
  return DragSlotFrom(i, curSelectNextIndex, SlotCount());
}

void DragManager::Awake() {
  if (!GoDrag) return;
  auto* l = UIEventListener::Get(GoDrag.get());
  l->onDrag.Set(this, [this](GameObject* go, Vector2 d) { OnDrag(go, d); });
  l->onDragEnd.Set(this, [this](GameObject* go) { OnDragEnd(go); });
  l->onDragStart.Set(this, [this](GameObject* go) { OnDragStart(go); });
  l->onPress.Set(this, [this](GameObject* go, bool p) { OnPress(go, p); });
}

void DragManager::OnDestroy() { OnClearDragManagerData(); }

void DragManager::InitDragManagerData(const std::vector<float>& scales, GameObject* panel) {
  // New scales go in front of those already present, in their given order.
  for (size_t k = 0; k < scales.size(); ++k)
    arryScale.insert(arryScale.begin() + static_cast<std::ptrdiff_t>(std::min(k, arryScale.size())), scales[k]);
  dragPanel = Ref<GameObject>(panel);
}

void DragManager::InitDragManager(const std::vector<GameObject*>& items, int selectIndex) {
  for (size_t k = 0; k < items.size(); ++k) {
    GameObject* item = items[k];
    // Skipping a null adds to none of the three lists, so they stay parallel; the stored index
    // still counts the skipped place.
    if (!item) continue;
    float scale = k < arryScale.size() ? arryScale[k] : 1.0f;
    dragDataList.push_back({static_cast<int>(k), scale, item->transform()->localPosition});
    goList.emplace_back(item);
    goWidgetList.emplace_back(item->GetComponent<UIWidget>());
  }
  // Must follow the loop, because wrapping uses the number of slots just added.
  SetCurSelectIndex(selectIndex);
  EndAnimation();
}

void DragManager::DragSelectIndex(int selectIndex) {
  if (selectIndex == curSelectIndex) return;
  SetCurSelectIndex(selectIndex);
  EndAnimation();
}

void DragManager::OnClearDragManagerData() {
  if (delayKey && GameVars::tickUtils) GameVars::tickUtils->ClearForId(delayKey);
  delayKey = 0;
}

void DragManager::EndAnimation() {
  beginChangeNextPos = true;
  currentNextTime = 0;
  for (size_t i = 0; i < goList.size() && i < dragDataList.size(); ++i)
    if (GameObject* item = goList[i].get()) TweenPosition::Begin(item, 0.3f, dragDataList[GetCorrectIndex(static_cast<int>(i))].defaultPos);
}

void DragManager::Turn(float degrees) {
  if (GameObject* p = dragPanel.get()) {
    Transform* t = p->transform();
    t->localRotation = t->localRotation * Quaternion::AngleAxis(degrees, Vector3(0, 1, 0));
  }
}

void DragManager::OnDragStart(GameObject*) {}

void DragManager::OnPress(GameObject*, bool pressed) { isPress = pressed; }

void DragManager::OnDrag(GameObject*, Vector2 delta) {
  if (beginChangeNextPos) return;
  isDrag = true;
  // A change of direction discards the old offset, so the panel follows the finger at once: 30
  // followed by a delta of -4 becomes -4, not 26.
  if ((delta.x > 0 && oldDragDelta.x < 0) || (delta.x < 0 && oldDragDelta.x > 0)) dragOffset = {};
  dragOffset = dragOffset + delta;
  if (dragOffset.x != 0) Turn(-0.02f * dragOffset.x);
  oldDragDelta = delta;
}

void DragManager::OnDragEnd(GameObject*) {
  TickUtils* ticks = GameVars::tickUtils.get();
  if (!ticks) return;
  if (delayKey) ticks->ClearForId(delayKey);
  Ref<DragManager> self(this);
  // The callback holds a Ref and checks it, as the component may be gone when the delay ends.
  delayKey = ticks->SetTimeOut(
      0.1f,
      [self](const std::any&) {
        if (DragManager* m = self.get()) {
          m->delayKey = 0;
          m->oldDragDelta = {};
        }
      },
      {}, false, false);
}

float DragManager::GetSpeed(float x) {
  if (isDrag) {
    if (x >= 0) return Clamp01(std::min(x, 120.0f) / 120.0f) * normalSpeed;
    return Clamp01(std::max(x, -120.0f) / -120.0f) * normalSpeed;
  }
  const float d = slidingSpeedDistance;
  if (std::fabs(x) > d) {
    // Stays set while the offset shrinks, so a fast spin slows from the higher limit: at 60 of 120
    // the speed is 12.5 instead of 4.
    isExtraSpeed = true;
    return extraSpeed;
  }
  return Clamp01(std::fabs(x) / d) * (isExtraSpeed ? extraSpeed : normalSpeed);
}

void DragManager::Update() {
  if (beginChangeNextPos) {
    currentNextTime += Time::deltaTime();
    if (currentNextTime > changeNextPosTime) {
      beginChangeNextPos = false;
      currentNextTime = 0;
    }
  }
  if (dragOffset.x == 0) return;
  if (isPress) {
    // A finger held still since the last frame stops the turn.
    if (!isDrag) dragOffset.x = 0;
    isDrag = false;
    return;
  }
  const float x = dragOffset.x;
  const float speed = GetSpeed(x);
  if (x < 0) {
    // With an offset of -60 and a speed of 4 this turns by 4 degrees, then the offset shrinks to
    // -48.
    Turn(-std::max(x, -speed));
    if (dragOffset.x > -0.1f) {
      dragOffset.x = 0;
      isExtraSpeed = false;
    }
    dragOffset.x *= 0.8f;
  }
  if (dragOffset.x > 0) {
    Turn(-std::min(dragOffset.x, speed));
    if (dragOffset.x < 0.1f) {
      dragOffset.x = 0;
      isExtraSpeed = false;
    }
    dragOffset.x *= 0.8f;
  }
}
