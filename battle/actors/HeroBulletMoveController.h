#pragma once
// The flight of a hero bullet on the battle clock: homing on a monster, flying to an end point,
// or straight along a direction, ending the flight when the bullet leaves the field.
#include <cstdint>

#include "engine/scene/Math.h"

class HeroBulletCharacter;

class HeroBulletMoveController {
 public:
  HeroBulletCharacter* owner = nullptr;

  // Owner, speed (MoveSpeed), end-point flight and arrival off, out-of-field check on, no target.
  // The direction is kept.
  void Init(HeroBulletCharacter* bullet);
  // One flight step (the arrival of the previous step, the field's edge, then the move).
  void FightUpdate();

  // Homes on the monster of that id (0: none); aims at it now, or straight up when it is gone.
  void SetTargetId(int32_t targetId);
  int32_t GetTargetId() const { return _targetId; }
  // The unit direction in x and y (zero for a near-zero one); turns the bullet when asked.
  void SetDirection(const engine::Vector3& dir, bool isUpdateBulletDirection);
  engine::Vector3 GetDirection() const { return _moveDir; }
  // Flies to (x, y, 0) from now on; the arrival flag is cleared.
  void SetEndPosition(const engine::Vector3& position);
  engine::Vector3 GetEndPosition() const { return _endPosition; }
  void SetIsCheckOutScreen(bool isCheck) { _isCheckOutScreen = isCheck; }

  float moveSpeed() const { return _moveSpeed; }
  bool isCheckEndPosition() const { return _isCheckEndPosition; }
  bool isMoveEnd() const { return _isMoveEnd; }
  bool isCheckOutScreen() const { return _isCheckOutScreen; }

 private:
  float _moveSpeed = 0;
  engine::Vector3 _moveDir;
  engine::Vector3 _endPosition;
  bool _isCheckEndPosition = false;
  bool _isMoveEnd = false;
  int32_t _targetId = 0;
  bool _isCheckOutScreen = true;
};
