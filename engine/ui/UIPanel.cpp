/*
 * Turns the widgets under each enabled panel into batched draw calls and numbers them with render
 * queues. UpdateAll drives this: it sorts the global list that OnEnable and OnDisable maintain,
 * then has each panel rebuild its draw calls before assigning their queues. One running queue
 * passes from panel to panel, so the sorted order decides the numbers.
 */
#include "engine/ui/UIPanel.h"

#include <algorithm>

#include "engine/runtime/Application.h"
#include "engine/ui/UIWidget.h"

namespace engine {

std::vector<UIPanel*>& UIPanel::list() {
  static std::vector<UIPanel*> panels;
  return panels;
}

// Null sorts last, and the instance id settles equal depths, so the order doesn't depend on when
// panels were enabled.
int UIPanel::CompareFunc(const UIPanel* a, const UIPanel* b) {
  if (a == b) return 0;
  if (!a) return 1;
  if (!b) return -1;
  if (a->depth != b->depth) return a->depth < b->depth ? -1 : 1;
  return a->GetInstanceID() < b->GetInstanceID() ? -1 : 1;
}

void UIPanel::SortPanels() {
  auto& l = list();
  std::stable_sort(l.begin(), l.end(), [](const UIPanel* a, const UIPanel* b) { return CompareFunc(a, b) < 0; });
}

Vector4 UIPanel::drawCallClipRange() const {
  if (clipping == Clipping::None)
    return {0, 0, static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f};
  Region r = finalClipRegion();
  return {r.x, r.y, r.width * 0.5f, r.height * 0.5f};
}

UIPanel* UIPanel::parentPanel() const {
  const Transform* t = transform() ? transform()->parent() : nullptr;
  return t ? t->gameObject()->GetComponentInParent<UIPanel>(true) : nullptr;
}

int UIPanel::clipCount() const {
  int n = 0;
  for (const UIPanel* p = this; p; p = p->parentPanel())
    if (p->hasClipping()) ++n;
  return n;
}

Vector3 UIPanel::PositionIn(const UIPanel* ancestor) const {
  Vector3 world = transform()->position();
  return ancestor ? ancestor->transform()->InverseTransformPoint(world) : world;
}

std::vector<UIWidget*> UIPanel::widgets() const {
  std::vector<UIWidget*> out;
  for (UIWidget* w : GetComponentsInChildren<UIWidget>(true))
    if (w->panel() == this) out.push_back(w);
  std::stable_sort(out.begin(), out.end(), [](const UIWidget* a, const UIWidget* b) { return a->depth < b->depth; });
  return out;
}

// Walks the widgets in depth order with at most one draw call open. A new batch key closes it even
// if the old key returns later, so keys A, A, B, A give three draw calls; merging the last A would
// break the depth order.
void UIPanel::FillAllDrawCalls() {
  // Every old link is cleared first, because a widget that is no longer drawn is skipped below and
  // would keep its stale draw call.
  for (auto& dc : drawCalls_)
    for (auto& w : dc->widgets)
      if (w) w->SetDrawCall(nullptr);
  drawCalls_.clear();
  UIDrawCallPtr open;
  auto close = [&] {
    // A filter is kept without vertices, since it exists to hold render queues.
    if (open && (open->isFilter || open->verts() > 0)) drawCalls_.push_back(open);
    open.reset();
  };
  auto start = [&](const std::string& name) {
    open = std::make_shared<UIDrawCall>();
    open->name = name;
    open->panel = const_cast<UIPanel*>(this);
  };
  for (UIWidget* w : widgets()) {
    if (w->reservesRenderQueues()) {
      if (!w->isDrawn()) continue;
      if (open && open->isFilter && w->batchesReservation()) {
        // Joined reservations share queues, so the largest counts, not the sum: 2 and 3 reserve 3.
        open->renderQCount = std::max(open->renderQCount, w->reservedRenderQueues());
      } else {
        close();
        start(UIDrawCall::kFilterName);
        open->isFilter = true;
        open->depthStart = w->depth;
        open->depthEnd = w->depth + 1;
        open->renderQCount = w->reservedRenderQueues();
      }
      open->widgets.emplace_back(w);
      w->SetDrawCall(open);
      continue;
    }
    if (!w->isDrawn() || !w->hasGeometry()) continue;
    if (!open || open->isFilter || open->batchKey != w->batchKey()) {
      close();
      start(w->gameObject()->name);
      open->batchKey = w->batchKey();
      open->dynamicMaterial = std::make_shared<Material>(open->name);
    }
    open->depthStart = std::min(open->depthStart, w->depth);
    open->depthEnd = std::max(open->depthEnd, w->depth);
    open->widgets.emplace_back(w);
    w->SetDrawCall(open);
  }
  close();
}

// Counts of 1, 3 and 1 from 3000 give queues 3000, 3001 and 3004, and return 5. An Explicit panel
// puts all its draw calls on one queue.
int UIPanel::AssignRenderQueues(int start) {
  int q = start, sum = 0;
  for (auto& dc : drawCalls_) {
    dc->renderQueue = renderQueue == RenderQueue::Explicit ? startingRenderQueue : q;
    q += dc->renderQCount;
    sum += dc->renderQCount;
  }
  return sum;
}

void UIPanel::UpdateAll() {
  SortPanels();
  // A copy, so that a change to the global list during the rebuild can't upset this loop.
  std::vector<Ref<UIPanel>> panels(list().begin(), list().end());
  int rq = 3000;
  for (auto& ref : panels) {
    UIPanel* p = ref.get();
    if (!p) continue;
    p->FillAllDrawCalls();
    switch (p->renderQueue) {
      case RenderQueue::Automatic:
        rq += p->AssignRenderQueues(rq);
        break;
      case RenderQueue::StartAt: {
        int sum = p->AssignRenderQueues(p->startingRenderQueue);
        // The running queue never goes back: at 3010, a panel starting at 3005 with a sum of 3
        // leaves it at 3010, with a sum of 8 moves it to 3013.
        if (!p->drawCalls_.empty()) rq = std::max(rq, p->startingRenderQueue + sum);
        break;
      }
      case RenderQueue::Explicit:
        p->AssignRenderQueues(p->startingRenderQueue);
        // Explicit draw calls share one queue, so the next free one is just one higher.
        if (!p->drawCalls_.empty()) rq = std::max(rq, p->startingRenderQueue + 1);
        break;
    }
  }
}

void UIPanel::OnEnable() {
  auto& l = list();
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void UIPanel::OnDisable() {
  auto& l = list();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

}  // namespace engine
