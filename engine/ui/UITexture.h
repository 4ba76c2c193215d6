#pragma once
// The toolkit's texture widget: a widget that shows one whole texture. Headless: the texture and
// the geometry printed into it (corner lists, four a rectangle) are kept as data.
#include <memory>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/ui/UIWidget.h"

namespace engine {

class UITexture : public UIWidget {
 public:
  std::shared_ptr<Object> mainTexture;
  // Pixel size of the texture, for MakePixelPerfect (0: unknown).
  int textureWidth = 0, textureHeight = 0;
  // Printed geometry: four corners a rectangle.
  std::vector<Vector3> geometry;

  void MakePixelPerfect() {
    if (textureWidth > 0 && textureHeight > 0) width = textureWidth, height = textureHeight;
  }
  bool hasGeometry() const override { return mainTexture && !geometry.empty(); }
  const void* batchKey() const override { return mainTexture.get(); }
};

}  // namespace engine
