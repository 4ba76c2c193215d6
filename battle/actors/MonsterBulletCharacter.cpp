#include "battle/actors/MonsterBulletCharacter.h"

#include "battle/SkillBaseItem.h"

MonsterBulletCharacter::MonsterBulletCharacter() = default;
MonsterBulletCharacter::~MonsterBulletCharacter() = default;

MonsterSkillBaseItem* MonsterBulletCharacter::skillItem() const {
  MonsterBulletCharacterInfo* i = monsterBulletInfo();
  return i ? i->skillItem.get() : nullptr;
}

void MonsterBulletCharacter::Init(std::shared_ptr<BaseCharacterInfo> cInfo) {
  info = std::move(cInfo);
  if (!_moveController) {
    _moveController = std::make_unique<MonsterBulletMoveController>();
    _moveController->Init(this);
  }
}
void MonsterBulletCharacter::FightUpdate() { BaseCharacter::FightUpdate(); }
void MonsterBulletCharacter::SetDirection(const engine::Vector3& dir) { _moveController->SetDirection(dir); }
engine::Vector3 MonsterBulletCharacter::GetDirection() const {
  return _moveController ? _moveController->GetDirection() : engine::Vector3{0, -1, 0};
}
void MonsterBulletCharacter::UpdateBulletDirection(const engine::Vector3&) {}
void MonsterBulletCharacter::OnMoveEnd() {}

void MonsterBulletMoveController::Init(MonsterBulletCharacter* bullet) { owner = bullet; }
void MonsterBulletMoveController::SetDirection(const engine::Vector3& dir) { _moveDir = dir; }
void MonsterBulletMoveController::FightUpdate() {}
