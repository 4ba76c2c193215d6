#pragma once
// Moves one monster on the battle clock: a straight walk to a target with its speed bonuses and
// its depth kept in step with its height, and the repel, a slide up the field over 0.2 battle
// seconds that runs before (and instead of) walking.
#include <functional>

#include "engine/scene/Math.h"

class MonsterCharacter;

class MonsterMoveController {
 public:
  static inline float _RepalTime = 0.2f;

  MonsterCharacter* owner = nullptr;
  bool isMoveing = false;
  engine::Vector3 targetPos;

  // Owner set, repel cancelled, own speed = MoveSpeed x a random factor in [0.9, 1.1].
  void Init(MonsterCharacter* character);
  // One step of the battle clock's scaled frame time.
  void FightUpdate();
  void FightUpdate(float dt);
  void MoveTo(engine::Vector3 pos, std::function<void()> fnBack);
  // A repel of distance units up the field (restarts a running one from the current height).
  void OnRepal(float distance);
  bool IsInRepalState() const { return _repalTag; }
  // (own speed + MoveSpeedPlus) x (MoveSpeedRate / 100 + 1).
  float GetCurMoveSpeed() const;

  float moveSpeed() const { return _moveSpeed; }

 private:
  std::function<void()> _fnBack;
  float _moveSpeed = 0;
  bool _repalTag = false;
  float _repalEndY = 0;
  float _repalSpeed = 0;
};
