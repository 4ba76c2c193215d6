#include "battle/actors/HeroBulletCharacter.h"

#include "battle/SkillBaseItem.h"
#include "battle/actors/MonsterCharacter.h"

HeroBulletCharacter::HeroBulletCharacter() = default;
HeroBulletCharacter::~HeroBulletCharacter() = default;

HeroSkillBaseItem* HeroBulletCharacter::skillItem() const {
  HeroBulletCharacterInfo* i = heroBulletInfo();
  return i ? i->skillItem.get() : nullptr;
}

void HeroBulletCharacter::Init(std::shared_ptr<BaseCharacterInfo> cInfo) {
  info = std::move(cInfo);
  if (!_moveController) _moveController = std::make_unique<HeroBulletMoveController>();
  _moveController->Init(this);
}

void HeroBulletCharacter::FightUpdate() { BaseCharacter::FightUpdate(); }
void HeroBulletCharacter::SetTargetId(int32_t targetId) { _moveController->SetTargetId(targetId); }
int32_t HeroBulletCharacter::GetTargetId() const { return _moveController ? _moveController->GetTargetId() : 0; }
void HeroBulletCharacter::SetDirection(const engine::Vector3& dir, bool isUpdateBulletDirection) {
  _moveController->SetDirection(dir, isUpdateBulletDirection);
}
engine::Vector3 HeroBulletCharacter::GetDirection() const {
  return _moveController ? _moveController->GetDirection() : engine::Vector3{};
}
void HeroBulletCharacter::SetEndPosition(const engine::Vector3& position) { _moveController->SetEndPosition(position); }
engine::Vector3 HeroBulletCharacter::GetEndPosition() const {
  return _moveController ? _moveController->GetEndPosition() : engine::Vector3{};
}
void HeroBulletCharacter::SetBulletParam(const SkillBulletParamItemConfig* bulletParam, int32_t bulletIndex) {
  _bulletParam = bulletParam;
  _bulletIndex = bulletIndex;
}
void HeroBulletCharacter::UpdateBulletDirection(const engine::Vector3&) {}
void HeroBulletCharacter::OnMoveEnd() {}
void HeroBulletCharacter::OnMoveToEndPosition() {}
void HeroBulletCharacter::OnHitTarget(MonsterCharacter*) {}
void HeroBulletCharacter::OnTriggerEnter(engine::GameObject*) {}

void HeroBulletMoveController::Init(HeroBulletCharacter* bullet) { owner = bullet; }
void HeroBulletMoveController::FightUpdate() {}
void HeroBulletMoveController::SetTargetId(int32_t targetId) { _targetId = targetId; }
void HeroBulletMoveController::SetDirection(const engine::Vector3& dir, bool) { _moveDir = dir; }
void HeroBulletMoveController::SetEndPosition(const engine::Vector3& position) {
  _endPosition = engine::Vector3(position.x, position.y, 0);
  _isCheckEndPosition = true;
  _isMoveEnd = false;
}
