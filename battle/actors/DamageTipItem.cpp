/*
 * Writes a damage number into its label and registers the actor view components by name. Without a
 * label the tip is left as the template made it.
 */
#include "battle/actors/DamageTipItem.h"

#include <string>

#include "battle/actors/AvatarController.h"
#include "battle/actors/CharacterHpView.h"
#include "battle/actors/MonsterAvatarController.h"
#include "engine/ui/BitmapFontField.h"

void DamageTipItem::Init(int32_t damageValue, bool isCrit, bool isWall) {
  engine::UILabel* label = textDamage.get();
  if (!label) return;
  std::string text = std::to_string(damageValue);
  // The wall is tested first, so a crit on it looks the same as a normal hit.
  if (isWall) {
    label->SetText("-" + text);
    label->SetBitmapFont(redFont);
    return;
  }
  label->SetText(text);
  label->SetBitmapFont(isCrit ? redFont : normalFont);
}

void RegisterActorViewComponents() {
  using engine::ComponentRegistry;
  // Component and field names are strings that templates refer to, so renaming one here must be
  // matched there.
  ComponentRegistry::Register<DamageTipItem>("DamageTipItem")
      .Field("textDamage", &DamageTipItem::textDamage)
      .Field("normalFont", &DamageTipItem::normalFont)
      .Field("redFont", &DamageTipItem::redFont);
  ComponentRegistry::Register<CharacterHpView>("CharacterHpView").Field("hpProgressBar", &CharacterHpView::hpProgressBar);
  ComponentRegistry::Register<AvatarController>("AvatarController");
  ComponentRegistry::Register<MonsterAvatarController>("MonsterAvatarController");
}
