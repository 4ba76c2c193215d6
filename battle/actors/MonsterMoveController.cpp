/*
 * Each FightUpdate advances the monster by one step, and the first case that applies decides
 * which: a running repel, then standing still, then the walk. MoveTo and OnRepal store a goal that
 * later steps carry out. Init comes first, since the owner and own speed come from it.
 */
#include "battle/actors/MonsterMoveController.h"

#include <algorithm>
#include <cmath>

#include "battle/FightTickUtils.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/field/BattleFieldManager.h"
#include "engine/runtime/Random.h"

void MonsterMoveController::Init(MonsterCharacter* character) {
  owner = character;
  _repalTag = false;
  float speed = owner && owner->info ? static_cast<float>(owner->info->GetValueDouble(CharacterPropsId::MoveSpeed)) : 0;
  _moveSpeed = speed * engine::Random::Range(0.9f, 1.1f);
}

void MonsterMoveController::MoveTo(engine::Vector3 pos, std::function<void()> fnBack) {
  targetPos.x = pos.x;
  targetPos.y = pos.y;
  _fnBack = std::move(fnBack);
  isMoveing = true;
}

void MonsterMoveController::OnRepal(float distance) {
  if (!owner) return;
  _repalTag = true;
  _repalEndY = owner->transform()->localPosition.y + distance;
  // A distance of 40 gives 40 / 0.2 = 200 units per battle second.
  _repalSpeed = distance / _RepalTime;
}

float MonsterMoveController::GetCurMoveSpeed() const {
  if (!owner || !owner->info) return 0;
  double plus = owner->info->GetValueDouble(CharacterPropsId::MoveSpeedPlus);
  double rate = owner->info->GetValueDouble(CharacterPropsId::MoveSpeedRate);
  return static_cast<float>((_moveSpeed + plus) * (rate / 100 + 1));
}

void MonsterMoveController::FightUpdate() {
  BattleFieldManager* bf = BattleFieldManager::ins;
  FightUpdate(bf && bf->fightTickUtils ? bf->fightTickUtils->deltaTime : 0.0f);
}

void MonsterMoveController::FightUpdate(float dt) {
  if (!owner) return;
  engine::Transform* t = owner->transform();
  engine::Vector3 p = t->localPosition;
  // Tested before the states, so a monster that may not walk is still pushed back.
  if (_repalTag) {
    float y = p.y + _repalSpeed * dt;
    // A long frame would overshoot, so the last step is cut to the end height.
    if (y >= _repalEndY) {
      y = _repalEndY;
      _repalTag = false;
    }
    t->localPosition = engine::Vector3(p.x, y, p.z);
    return;
  }
  if (!owner->stateController()->CheckCanMove()) return;
  if (owner->skillController && !owner->skillController->CheckCanMove()) return;
  float step = GetCurMoveSpeed() * dt;
  float dx = targetPos.x - p.x;
  float dy = targetPos.y - p.y;
  float dz = targetPos.z;
  float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Depth runs from -1 at y = -900 to 0 at y = 900, clamped beyond; y = 0 gives 0.5 - 1 = -0.5.
  float zd = std::clamp((p.y + 900.0f) / 1800.0f, 0.0f, 1.0f) - 1.0f;
  if (dist < step) {
    t->localPosition = engine::Vector3(targetPos.x, targetPos.y, zd);
    isMoveing = false;
    if (_fnBack) _fnBack();
    return;
  }
  // At the target with a step of 0 the test above fails; this one prevents a division by zero
  // below.
  if (dist <= 1e-5f) {
    t->localPosition = engine::Vector3(p.x, p.y, zd);
    return;
  }
  t->localPosition = engine::Vector3(p.x + step * dx / dist, p.y + step * dy / dist, zd);
}
