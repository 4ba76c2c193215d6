#pragma once
// The sprite set-up of a placed face object, shared by the rich label and the rich input: an icon
// from the icon atlases, a face from the emoticon atlas with its frame animation (both kept by
// UIAtlasHelp).
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UISprite.h"
#include "ui/text/ChatUtil.h"

namespace FaceSprite {

// Depth, sprite, size and frame animation of a face object for a found face or icon. The sprite's
// height (after sizing) is returned, 0 without a sprite.
int SetUp(engine::Transform* face, const FaceIndexInfo& info, int depth, float scaleSize);

}  // namespace FaceSprite
