/*
 * One texture serves all masks, and Start assigns it only to a widget it had to find itself.
 */
#include "ui/UIMask.h"

const std::shared_ptr<engine::Texture2D>& UIMask::GetMaskTexture() {
  // Testing the pointer as well rebuilds the texture if it was released.
  if (!isInit || !maskTexture) {
    isInit = true;
    maskTexture = std::make_shared<engine::Texture2D>(2, 2, engine::TextureFormat::Alpha8, false);
    maskTexture->wrapMode = engine::TextureWrapMode::Clamp;
    maskTexture->filterMode = engine::FilterMode::Bilinear;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) maskTexture->SetPixel(x, y, {255, 255, 255, 255});
    // Pixels written with SetPixel reach the graphics card only through Apply.
    maskTexture->Apply();
  }
  return maskTexture;
}

void UIMask::Start() {
  GetMaskTexture();
  if (uiTexture) return;
  uiTexture = GetComponentInChildren<engine::UITexture>();
  if (engine::UITexture* t = uiTexture.get()) {
    t->mainTexture = maskTexture;
    t->SetAlpha(0.8f);
  }
}
