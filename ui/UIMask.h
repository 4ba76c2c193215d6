#pragma once
// A dimming mask: the first texture widget below it shows a shared 2x2 opaque alpha texture at
// alpha 0.8, unless the template names its texture widget.
#include <memory>

#include "engine/assets/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UITexture.h"

class UIMask : public engine::Component {
 public:
  engine::Ref<engine::UITexture> uiTexture;
  engine::Ref<engine::UIWidget> content;

  static inline std::shared_ptr<engine::Texture2D> maskTexture;
  static inline bool isInit = false;

  // The shared mask texture, made on first use.
  static const std::shared_ptr<engine::Texture2D>& GetMaskTexture();

  void Start() override;
};
