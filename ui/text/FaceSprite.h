#pragma once
// The sprite set-up of a placed face object, shared by the rich label and the rich input: an icon
// from the icon atlases, a face from the emoticon atlas with its frame animation.
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UISprite.h"
#include "ui/text/ChatUtil.h"

namespace FaceSprite {

// The emoticon atlas: the template "ChatFaceAtlas.prefab" of "UI/Common.tavno3d", else its asset
// "ChatFaceAtlas.asset"; kept once found, looked for again while missing.
engine::UIAtlas* ChatFaceAtlas();
// Puts an icon of the icon atlases on a sprite; an unknown name is logged and changes nothing.
void SetItemIcon(engine::UISprite* sprite, const std::string& iconName);
// Depth, sprite, size and frame animation of a face object for a found face or icon. The sprite's
// height (after sizing) is returned, 0 without a sprite.
int SetUp(engine::Transform* face, const FaceIndexInfo& info, int depth, float scaleSize);
// Forgets the emoticon atlas (tests).
void ResetForTest();

}  // namespace FaceSprite
