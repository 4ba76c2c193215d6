#pragma once
// The toolkit's texture widget: a widget that shows one whole texture.
#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/UIWidget.h"

namespace engine {

class UITexture : public UIWidget {
 public:
  std::shared_ptr<Texture> mainTexture;

  // Sizes the widget to its texture's pixel size (nothing without a texture).
  void MakePixelPerfect();

  bool hasGeometry() const override { return mainTexture != nullptr; }
  const void* batchKey() const override { return mainTexture.get(); }
};

}  // namespace engine
