#pragma once
// The toolkit's panel: it groups the widgets under it and orders them by its `depth`. Each panel
// draws from a render queue that is chosen automatically, or starts at `startingRenderQueue`
// (StartAt), or is that queue exactly (Explicit). `alpha` fades everything under it.
// Enabled panels are kept in one global list; SortPanels orders it by depth.
#include <vector>

#include "engine/runtime/Multicast.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

namespace engine {

class UIPanel : public Component {
 public:
  enum class RenderQueue { Automatic, StartAt, Explicit };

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

  void OnEnable() override;
  void OnDisable() override;

  // ---- Clipping and scrolling (UIPanelClip.cpp)
  enum class Clipping { None, SoftClip, ConstrainButDontClip };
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
  bool hasClipping() const { return clipping == Clipping::SoftClip; }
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
  Vector2 clipOffset_;
};

}  // namespace engine
