#pragma once
// A monster bullet actor. For now it only keeps its bag: it neither flies nor hits.
#include "battle/actors/BaseCharacter.h"

class MonsterBulletCharacter : public BaseCharacter {
 public:
  MonsterBulletCharacterInfo* monsterBulletInfo() const {
    return dynamic_cast<MonsterBulletCharacterInfo*>(info.get());
  }
};
