/*
 * Rotates items through fixed slots by changing curSelectIndex and then tweening the items to the
 * slots they now map to. OnDrag adds up movement and calls Preview until a full slidingDistanve is
 * reached; OnDragEnd settles a shorter drag after a short delay. EndAnimation completes a step and
 * RecoverAnimation undoes a preview, and both start a pause, counted by Update, in which drag
 * movement is ignored. InitCircleDragManagerData must run before InitCircleDragManager, which
 * reads the scales while it builds the slots.
 */
#include "ui/CircleDragManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/base/GameVars.h"
#include "core/base/TickUtils.h"
#include "engine/runtime/Time.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UITweener.h"
#include "ui/DragSlot.h"

using namespace engine;

namespace {
constexpr float kTweenTime = 0.3f;

GameObject* Child(GameObject* go, const char* name) {
  if (!go) return nullptr;
  Transform* t = go->transform()->Find(name);
  return t ? t->gameObject() : nullptr;
}

Vector3 Uniform(float s) { return {s, s, s}; }
}  // namespace

void CircleDragManager::SetCurSelectIndex(int v) { curSelectIndex = WrapDragSlot(v, SlotCount()); }
void CircleDragManager::SetCurSelectNextIndex(int v) { curSelectNextIndex = WrapDragSlot(v, SlotCount()); }

int CircleDragManager::GetCorrectIndex(int i) const {
  return DragSlotFrom(i, curSelectIndex, SlotCount());
}

int CircleDragManager::GetCorrectNextIndex(int i, int d) {
  // Stores the stepped selection in curSelectNextIndex as a side effect; a d of 0 sets it back to
  // the current selection.
  SetCurSelectNextIndex(curSelectIndex + d);
  return DragSlotFrom(i, curSelectNextIndex, SlotCount());
}

void CircleDragManager::Awake() {
  if (!GoDrag) return;
  auto* l = UIEventListener::Get(GoDrag.get());
  l->onDrag.Set(this, [this](GameObject* go, Vector2 d) { OnDrag(go, d); });
  l->onDragEnd.Set(this, [this](GameObject* go) { OnDragEnd(go); });
  l->onDragStart.Set(this, [this](GameObject* go) { OnDragStart(go); });
}

void CircleDragManager::OnDestroy() {
  if (delayKey && GameVars::tickUtils) GameVars::tickUtils->ClearForId(delayKey);
  delayKey = 0;
}

void CircleDragManager::Update() {
  if (!beginChangeNextPos) return;
  currentNextTime += Time::deltaTime();
  if (currentNextTime > changeNextPosTime) {
    beginChangeNextPos = false;
    currentNextTime = 0;
  }
}

void CircleDragManager::InitCircleDragManagerData(const std::vector<float>& scales) {
  // With {0.5} stored, passing {1, 0.8} gives {1, 0.5} and then {1, 0.8, 0.5}: new scales go ahead
  // of older ones.
  for (size_t k = 0; k < scales.size(); ++k)
    arryScale.insert(arryScale.begin() + static_cast<std::ptrdiff_t>(std::min(k, arryScale.size())), scales[k]);
}

void CircleDragManager::InitCircleDragManager(const std::vector<GameObject*>& items, int selectIndex) {
  effectTransDic.clear();
  for (size_t k = 0; k < items.size(); ++k) {
    GameObject* item = items[k];
    if (!item) continue;
    int index = static_cast<int>(k);
    float scale = k < arryScale.size() ? arryScale[k] : 1.0f;
    // The item's position at this moment becomes a slot's fixed target, so items must already be
    // laid out.
    dragDataList.push_back({index, scale, item->transform()->localPosition});
    goList.emplace_back(item);
    GameObject* panel = Child(item, "panel");
    goChildList.emplace_back(panel);
    if (GameObject* effect = Child(panel, "effect"); effect && !effectTransDic.count(index))
      effectTransDic[index] = Ref<Transform>(effect->transform());
    goWidgetList.emplace_back(item->GetComponent<UIWidget>());
  }
  SetCurSelectIndex(selectIndex);
  EndAnimation(false);
}

void CircleDragManager::DragSelectIndex(int selectIndex) {
  if (selectIndex == curSelectIndex) return;
  SetCurSelectIndex(selectIndex);
  EndAnimation(true);
}

void CircleDragManager::DragLeft() {
  SetCurSelectIndex(curSelectIndex + 1);
  EndAnimation(true);
}

void CircleDragManager::DragRight() {
  SetCurSelectIndex(curSelectIndex - 1);
  EndAnimation(false);
}

void CircleDragManager::OnClearCircleDragManagerData() {
  if (delayKey && GameVars::tickUtils) GameVars::tickUtils->ClearForId(delayKey);
  delayKey = 0;
  effectTransDic.clear();
}

void CircleDragManager::OnDragStart(GameObject*) {}

void CircleDragManager::OnDrag(GameObject*, Vector2 delta) {
  if (beginChangeNextPos) return;
  dragOffset = dragOffset + delta;
  if (dragOffset.x < 0) {
    float c = std::max(dragOffset.x, -slidingDistanve);
    // With a distance of 80, an offset of -20 leaves 60 and previews a quarter step; -80 or beyond
    // leaves 0 and commits the step.
    if (slidingDistanve + c <= 0) {
      dragOffset = {};
      SetCurSelectIndex(curSelectIndex + 1);
      EndAnimation(true);
    } else {
      Preview(std::fabs(c / slidingDistanve), true);
    }
  }
  if (dragOffset.x > 0) {
    float c = std::min(dragOffset.x, slidingDistanve);
    if (c - slidingDistanve >= 0) {
      dragOffset = {};
      SetCurSelectIndex(curSelectIndex - 1);
      EndAnimation(false);
    } else {
      Preview(c / slidingDistanve, false);
    }
  }
}

void CircleDragManager::OnDragEnd(GameObject*) {
  TickUtils* ticks = GameVars::tickUtils.get();
  if (!ticks) return;
  if (delayKey) ticks->ClearForId(delayKey);
  Ref<CircleDragManager> self(this);
  // Drag movement arriving within the 0.1 s still counts, because the offset is read when the
  // timer fires.
  delayKey = ticks->SetTimeOut(
      0.1f,
      [self](const std::any&) {
        CircleDragManager* m = self.get();
        if (!m) return;
        m->delayKey = 0;
        float half = m->slidingDistanve / 2;
        if (m->dragOffset.x > 0) {
          // With a distance of 80, half is 40: an offset of 45 steps, while exactly 40 returns.
          // After a full step the offset is already zero, so neither direction runs.
          if (m->dragOffset.x > half) {
            m->SetCurSelectIndex(m->curSelectIndex - 1);
            m->EndAnimation(false);
          } else {
            m->RecoverAnimation();
          }
        }
        if (m->dragOffset.x < 0) {
          if (m->dragOffset.x < -half) {
            m->SetCurSelectIndex(m->curSelectIndex + 1);
            m->EndAnimation(true);
          } else {
            m->RecoverAnimation();
          }
        }
        m->dragOffset = {};
      },
      {}, false, false);
}

UIWidget* CircleDragManager::PanelWidget(int i) const {
  GameObject* panel = i < static_cast<int>(goChildList.size()) ? goChildList[i].get() : nullptr;
  return panel ? panel->GetComponent<UIWidget>() : nullptr;
}

void CircleDragManager::Preview(float p, bool left) {
  const int n = static_cast<int>(goList.size());
  for (int i = 0; i < n && i < SlotCount(); ++i) {
    const CircleDragData& a = dragDataList[GetCorrectNextIndex(i, 0)];
    const CircleDragData& b = dragDataList[GetCorrectNextIndex(i, left ? 1 : -1)];
    // Each drag event starts a new tween towards the blended point: p 0.25 between x 100 and x 200
    // aims at 125.
    if (GameObject* item = goList[i].get()) TweenPosition::Begin(item, kTweenTime, a.defaultPos + (b.defaultPos - a.defaultPos) * p);
    if (GameObject* panel = goChildList[i].get())
      TweenScale::Begin(panel, kTweenTime, Uniform(a.defaultScaleValue + (b.defaultScaleValue - a.defaultScaleValue) * p));
    // These two items cross between the first and last slot, one for each direction, so their
    // panels are hidden instead of being seen sliding across. Index 11 is the item before 0 in a
    // set of twelve.
    bool hidden = i == curSelectIndex || i == curSelectIndex - 1 || (i == 11 && curSelectIndex == 0);
    if (UIWidget* w = PanelWidget(i); w && hidden) w->color.a = 0;
  }
}

void CircleDragManager::OpaqueWhenMoved(int i, GameObject* item) {
  // The caller must have begun the position tween already; without one the panel stays
  // transparent.
  auto* tween = item->GetComponent<TweenPosition>();
  if (!tween) return;
  Ref<CircleDragManager> self(this);
  EventDelegate::Add(
      tween->onFinished,
      [self, i] {
        if (CircleDragManager* m = self.get())
          if (UIWidget* w = m->PanelWidget(i)) w->color.a = 1;
      },
      true);
}

void CircleDragManager::EndAnimation(bool left) {
  beginChangeNextPos = true;
  currentNextTime = 0;
  const int s = curSelectIndex;
  const int n = static_cast<int>(goList.size());
  for (int i = 0; i < n && i < SlotCount(); ++i) {
    const CircleDragData& r = dragDataList[GetCorrectIndex(i)];
    GameObject* item = goList[i].get();
    GameObject* panel = goChildList[i].get();
    if (item) TweenPosition::Begin(item, kTweenTime, r.defaultPos);
    if (panel) TweenScale::Begin(panel, kTweenTime, Uniform(r.defaultScaleValue));
    // The item half the ring from the selection gets the effect: with 12 items and selection 2
    // that is item 8, as the difference is 6.
    bool featured = std::abs(s - i) == n / 2;
    if (auto it = effectTransDic.find(i); it != effectTransDic.end() && it->second) it->second->gameObject()->SetActive(featured);
    if (GameObject* bg = Child(panel, "bgBlack")) bg->SetActive(!featured);
    UIWidget* w = PanelWidget(i);
    if (!w) continue;
    // Picks the item that wraps between the end slots. After a left step to 4 it is item 3, which
    // has just left slot 0; after a right step to 4 it is item 4, which arrives there.
    bool hide = (left ? i - s == -1 : i - s == 0) || (left && s == 0 && i == 11);
    if (hide) {
      w->color.a = 0;
      if (item) OpaqueWhenMoved(i, item);
    } else if (w->color.a == 0) {
      // Restores a panel that Preview hid but that does not wrap now: when stepping from 3 to 4,
      // the preview hid 2 and 3, and 2 comes back here.
      TweenAlpha* fade = TweenAlpha::Begin(panel, 0.01f, 1);
      fade->delay = 0.1f;
    }
  }
}

// The selection has not changed, so GetCorrectIndex sends each item back to the slot the preview
// started from; panels hidden by the preview reappear once the move ends.
void CircleDragManager::RecoverAnimation() {
  beginChangeNextPos = true;
  currentNextTime = 0;
  const int n = static_cast<int>(goList.size());
  for (int i = 0; i < n && i < SlotCount(); ++i) {
    const CircleDragData& r = dragDataList[GetCorrectIndex(i)];
    GameObject* item = goList[i].get();
    if (item) TweenPosition::Begin(item, kTweenTime, r.defaultPos);
    if (GameObject* panel = goChildList[i].get()) TweenScale::Begin(panel, kTweenTime, Uniform(r.defaultScaleValue));
    if (UIWidget* w = PanelWidget(i); w && w->color.a == 0 && item) OpaqueWhenMoved(i, item);
  }
}
