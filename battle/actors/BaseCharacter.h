#pragma once
// The base of every battle actor: a component holding the actor's info record.
#include <memory>

#include "battle/BaseCharacterInfo.h"
#include "battle/CharacterPropsId.h"
#include "engine/scene/Component.h"

class BaseCharacter : public engine::Component {
 public:
  std::shared_ptr<BaseCharacterInfo> info;

  virtual void Init(std::shared_ptr<BaseCharacterInfo> cInfo) { info = std::move(cInfo); }
  // Hp 0 or less (or none).
  bool isDead() const { return !info || info->GetValueDouble(CharacterPropsId::Hp) <= 0; }
};
