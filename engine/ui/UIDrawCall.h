#pragma once
// A draw call of a panel: the widgets of consecutive depths batched on one material, drawn at one
// render queue. Headless: it keeps the numbers (queue, depth range, widgets) and a dynamic material
// that receives the panel's clipping. A draw call may stand for widgets that reserve render queues
// for the 3D renderers below them (`isFilter`): it has no geometry and occupies `renderQCount`
// queues of its panel's sequence.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class UIPanel;
class UIWidget;

class UIDrawCall {
 public:
  // The name of a draw call of reserving widgets.
  static inline const std::string kFilterName = "UIFilterDCWidget";

  std::string name;
  int renderQueue = 0;
  int depthStart = INT_MAX;
  int depthEnd = INT_MIN;
  Ref<UIPanel> panel;
  // The material, texture and shader of the batch (none for a filter draw call).
  const void* batchKey = nullptr;
  MaterialPtr dynamicMaterial;
  int renderQCount = 1;
  bool isFilter = false;
  std::vector<Ref<UIWidget>> widgets;
  int verts() const { return static_cast<int>(widgets.size()); }

  // The property id of "_UIWorldtoUIRoot", looked up on first use.
  static int uiWorldToUIRootId();
  // The clip range and argument property names of clip levels 0 to 3.
  static const std::string& ClipRangeName(int level);
  static const std::string& ClipArgsName(int level);

  // Hands one clip level to a material (none: the draw call's dynamic material): the level's
  // range (-cx / hw, -cy / hh, 1 / hw, 1 / hh) and arguments (sharpness x, sharpness y, sin a,
  // cos a) with a = -angle in radians. Levels of 4 and above change nothing.
  void SetClipping(int level, Vector4 range, Vector2 soft, float angle, const MaterialPtr& material = nullptr);
};

using UIDrawCallPtr = std::shared_ptr<UIDrawCall>;

}  // namespace engine
