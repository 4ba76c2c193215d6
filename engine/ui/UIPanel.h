#pragma once
// The toolkit's panel: it groups the widgets under it and orders them by its `depth`. Each panel
// draws from a render queue that is chosen automatically, or starts at `startingRenderQueue`
// (StartAt), or is that queue exactly (Explicit). `alpha` fades everything under it.
// Enabled panels are kept in one global list; SortPanels orders it by depth.
#include <vector>

#include "engine/scene/GameObject.h"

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
};

}  // namespace engine
