/*
 * Takes both widget dimensions from the texture, replacing any earlier size.
 */
#include "engine/ui/UITexture.h"

namespace engine {

void UITexture::MakePixelPerfect() {
  if (!mainTexture) return;
  width = mainTexture->width();
  height = mainTexture->height();
}

}  // namespace engine
