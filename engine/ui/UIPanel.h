#pragma once
// The toolkit's panel: it groups the widgets under it and orders them by its `depth`. Each panel
// draws from a render queue that is chosen automatically, or starts at `startingRenderQueue`
// (StartAt), or is that queue exactly (Explicit). `alpha` fades everything under it.
// Enabled panels are kept in one global list; SortPanels orders it by depth.
// Clipping: the base region (centre x, y, width, height) moved by the clip offset is the final
// region; a panel without clipping covers the screen. Once per frame, after LateUpdate, UpdateAll
// rebuilds every panel's draw calls (widgets in depth order, batched by material) and gives them
// render queues from 3000 upward, each draw call advancing the queue by its renderQCount.
#include <functional>
#include <vector>

#include "engine/runtime/Multicast.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"
#include "engine/ui/UIDrawCall.h"

namespace engine {

class UIWidget;

class UIPanel : public Component {
  static inline std::uint64_t created_ = 0;

 public:
  enum class RenderQueue { Automatic, StartAt, Explicit };

  UIPanel() { ++created_; }
  // Raised by every new panel (widgets find their panel again).
  static std::uint64_t created() { return created_; }

  int depth = 0;
  RenderQueue renderQueue = RenderQueue::Automatic;
  int startingRenderQueue = 3000;
  float alpha = 1.0f;

  // Enabled panels on active objects, in enable order until sorted.
  static std::vector<UIPanel*>& list();
  // Sorts the list by CompareFunc.
  static void SortPanels();
  // Lower depth first; on equal depth the lower instance id first.
  static int CompareFunc(const UIPanel* a, const UIPanel* b);

  // What draw calls are clipped by: the final region with half sizes (centre x, centre y, half
  // width, half height), or the screen when the panel does not clip.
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

  // ---- Clipping and scrolling (UIPanelClip.cpp)
  enum class Clipping { None, TextureMask, SoftClip, ConstrainButDontClip };
  // A rectangle by its centre and size, in the panel's local space.
  struct Region {
    float x = 0, y = 0, width = 0, height = 0;
  };
  Clipping clipping = Clipping::None;
  Region baseClipRegion;
  Vector2 clipSoftness;
  // Widgets are not culled while a scroll view of this panel is dragged.
  bool cullWhileDragging = false;
  // Called after every clip move with the panel.
  Multicast<UIPanel*> onClipMove;

  Vector2 clipOffset() const { return clipOffset_; }
  void SetClipOffset(Vector2 offset) { clipOffset_ = offset; }
  // The base region moved by the clip offset.
  Region finalClipRegion() const;
  bool hasClipping() const { return clipping == Clipping::SoftClip || clipping == Clipping::TextureMask; }
  // Corners of the final region (bottom left, top left, top right, bottom right): local and world.
  void GetLocalCorners(Vector3 out[4]) const;
  void GetWorldCorners(Vector3 out[4]) const;
  // Scrolls by d: local position += d, clip offset -= d, then the clip-moved handlers run.
  void MoveBy(Vector3 d);
  // Runs the clip-moved handlers.
  void FireClipMove();
  // Clip-moved handlers by owner tag.
  void AddClipMove(std::function<void(UIPanel*)> fn, const void* tag) { onClipMove.Add(std::move(fn), tag); }
  bool RemoveClipMove(const void* tag) { return onClipMove.Remove(tag); }
  void RemoveAllClipMove() { onClipMove.Clear(); }
  void SetOnlyClipMove(std::function<void(UIPanel*)> fn, const void* tag) { onClipMove.Set(std::move(fn), tag); }
  // The move that brings the content box [min, max] (panel space) inside the final region less
  // the softness; a box larger than the region may move until its edges reach the region's.
  Vector3 CalculateConstrainOffset(Vector2 min, Vector2 max) const;
  // A world rectangle given by four corners is visible when it overlaps the final region (always
  // without clipping).
  bool IsVisible(const Vector3 worldCorners[4]) const;

 private:
  std::vector<UIDrawCallPtr> drawCalls_;
  Vector2 clipOffset_;
};

}  // namespace engine
