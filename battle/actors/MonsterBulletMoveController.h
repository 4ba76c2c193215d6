#pragma once
// The straight flight of a monster bullet down to the wall's height, on the battle clock.
#include "engine/scene/Math.h"

class MonsterBulletCharacter;

class MonsterBulletMoveController {
 public:
  MonsterBulletCharacter* owner = nullptr;

  // Owner and speed (MoveSpeed of the bag now).
  void Init(MonsterBulletCharacter* bullet);
  // The unit direction (zero for a near-zero one); the bullet turns to face it.
  void SetDirection(const engine::Vector3& dir);
  engine::Vector3 GetDirection() const { return _moveDir; }
  // Ends the bullet once at or below the wall's height, else moves it, never below that height.
  void FightUpdate();

  float moveSpeed() const { return _moveSpeed; }

 private:
  float _moveSpeed = 0;
  engine::Vector3 _moveDir{0, -1, 0};
};
