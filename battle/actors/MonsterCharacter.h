#pragma once
// A monster actor, as far as the formulas read it.
#include "battle/actors/BaseCharacter.h"

class MonsterCharacter : public BaseCharacter {
 public:
  MonsterCharacterInfo* monsterInfo() const { return static_cast<MonsterCharacterInfo*>(info.get()); }
};
