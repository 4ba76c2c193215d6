#pragma once
// The component of the "DamageTipItem" template: the number's text and font.
#include <cstdint>

#include "engine/scene/GameObject.h"
#include "engine/ui/BitmapFont.h"
#include "engine/ui/UILabel.h"

class DamageTipItem : public engine::Component {
 public:
  engine::Ref<engine::UILabel> textDamage;
  engine::BitmapFontPtr normalFont;
  engine::BitmapFontPtr redFont;

  // The value in decimal; the wall's with a leading "-" in the red font, otherwise the red font
  // for a crit and the normal one for a normal hit.
  void Init(int32_t damageValue, bool isCrit, bool isWall);
};

// Registers the avatars, the tip item and the hp bar for templates (from the battle's components).
void RegisterActorViewComponents();
