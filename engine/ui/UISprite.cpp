/*
 * Looks its atlas entry up by name on every call, so a changed atlas or spriteName counts from the
 * next call.
 */
#include "engine/ui/UISprite.h"

namespace engine {

const UIAtlas::Sprite* UISprite::GetAtlasSprite() const {
  UIAtlas* a = atlas.get();
  return a ? a->GetSprite(spriteName) : nullptr;
}

void UISprite::MakePixelPerfect() {
  if (const UIAtlas::Sprite* s = GetAtlasSprite()) {
    width = s->width;
    height = s->height;
  }
}

}  // namespace engine
