/*
 * Dresses a pooled face object either as an icon at its reserved size or as an animated face
 * scaled from its native size.
 */
#include "ui/text/FaceSprite.h"

#include "engine/ui/UISpriteAnimation.h"
#include "ui/UIAtlasHelp.h"

namespace FaceSprite {

int SetUp(engine::Transform* face, const FaceIndexInfo& info, int depth, float scaleSize) {
  auto* sprite = face->GetComponent<engine::UISprite>();
  auto* anim = face->GetComponent<engine::UISpriteAnimation>();
  if (!sprite) return 0;
  sprite->depth = depth;
  if (info.isIcon) {
    // A pooled object may still animate its former face, whose frames would replace the icon.
    if (anim) anim->SetEnabled(false);
    UIAtlasHelp::SetItemIcon(sprite, info.face_url);
    sprite->width = info.faceInfo ? info.faceInfo->face_width() : 0;
    sprite->height = info.faceInfo ? info.faceInfo->face_height() : 0;
    return sprite->height;
  }
  const std::string name = info.faceInfo ? info.faceInfo->face_name() : std::string();
  sprite->atlas = UIAtlasHelp::chatFaceAtlas();
  // The animation shows its first frame when it gets its prefix: the face is sized after it.
  if (anim) {
    anim->SetEnabled(true);
    anim->SetNamePrefix(name);
  }
  sprite->spriteName = name + "1";
  // The native size is taken first, so a reused object's old size does not count; scaling
  // truncates, so 25 at 1.5 becomes 37.
  sprite->MakePixelPerfect();
  sprite->width = static_cast<int>(scaleSize * static_cast<float>(sprite->width));
  sprite->height = static_cast<int>(scaleSize * static_cast<float>(sprite->height));
  return sprite->height;
}

}  // namespace FaceSprite
