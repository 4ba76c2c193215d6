#pragma once
// The wave spawner, as far as the conditions read it.
#include <cstdint>

class MonsterBirthLogic {
 public:
  int32_t monsterDeadCount = 0;  // monsters dead in this battle

  void Init() {}
};
