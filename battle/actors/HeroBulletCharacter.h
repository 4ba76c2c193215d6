#pragma once
// A hero bullet actor. For now it only keeps its bag: it neither flies nor hits.
#include "battle/actors/BaseCharacter.h"

class HeroBulletCharacter : public BaseCharacter {
 public:
  HeroBulletCharacterInfo* heroBulletInfo() const { return dynamic_cast<HeroBulletCharacterInfo*>(info.get()); }
};
