#pragma once
// The toolkit's panel: it groups the widgets under it and orders them by its `depth`. Each panel
// draws from a render queue that is chosen automatically, or starts at `startingRenderQueue`
// (StartAt), or is that queue exactly (Explicit). `alpha` fades everything under it.
// Enabled panels are kept in one global list; SortPanels orders it by depth.
// Clipping: the base region (centre x, y, width, height) moved by the clip offset is the final
// region; a panel without clipping covers the screen. Once per frame, after LateUpdate, UpdateAll
// rebuilds every panel's draw calls (widgets in depth order, batched by material) and gives them
// render queues from 3000 upward, each draw call advancing the queue by its renderQCount.
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/UIDrawCall.h"

namespace engine {

class UIWidget;

class UIPanel : public Component {
 public:
  enum class RenderQueue { Automatic, StartAt, Explicit };
  enum class Clipping { None, TextureMask, SoftClip, ConstrainButDontClip };

  int depth = 0;
  RenderQueue renderQueue = RenderQueue::Automatic;
  int startingRenderQueue = 3000;
  float alpha = 1.0f;

  Clipping clipping = Clipping::None;
  Vector4 baseClipRegion{0, 0, 300, 200};
  Vector2 clipOffset{0, 0};
  Vector2 clipSoftness{4, 4};

  // Enabled panels on active objects, in enable order until sorted.
  static std::vector<UIPanel*>& list();
  // Sorts the list by CompareFunc.
  static void SortPanels();
  // Lower depth first; on equal depth the lower instance id first.
  static int CompareFunc(const UIPanel* a, const UIPanel* b);

  bool hasClipping() const { return clipping == Clipping::SoftClip || clipping == Clipping::TextureMask; }
  // (centre x, centre y, width, height) in the panel's space: the base region moved by the clip
  // offset, or the screen when the panel does not clip.
  Vector4 finalClipRegion() const;
  // The final region with half sizes: what draw calls are clipped by.
  Vector4 drawCallClipRange() const;
  // The clipping panels of the chain from this panel up (itself included).
  int clipCount() const;
  // The nearest panel above this one; null when none.
  UIPanel* parentPanel() const;
  // This panel's position in an ancestor's local space.
  Vector3 PositionIn(const UIPanel* ancestor) const;

  // The draw calls of the last rebuild, in order; the queue the first one starts at.
  const std::vector<UIDrawCallPtr>& drawCalls() const { return drawCalls_; }
  // The widgets drawn by this panel (those whose nearest panel it is), by depth.
  std::vector<UIWidget*> widgets() const;
  // Rebuilds the draw calls: visible widgets with geometry batched by their batch key; widgets
  // that reserve render queues get filter draw calls (joined when they batch).
  void FillAllDrawCalls();
  // Gives the draw calls their queues from start (advancing by renderQCount); returns the sum of
  // their renderQCount.
  int AssignRenderQueues(int start);
  // The frame's walk: every enabled panel in depth order rebuilds its draw calls and takes queues.
  static void UpdateAll();

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<UIDrawCallPtr> drawCalls_;
};

}  // namespace engine
