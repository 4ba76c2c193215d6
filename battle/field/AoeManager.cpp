#include "battle/field/AoeManager.h"

#include "battle/field/AoeCharacter.h"

AoeManager::AoeManager() = default;
AoeManager::~AoeManager() = default;

AoeCharacter* AoeManager::CreateAoe(int32_t, int32_t, HeroSkillBaseItem*, const engine::Vector3&, engine::GameObject*) {
  return nullptr;
}
void AoeManager::FightUpdate() {}
void AoeManager::RemoveAoe(int32_t) {}
void AoeManager::RemoveAoeByFromId(int32_t) {}
AoeCharacter* AoeManager::GetAoe(int32_t aoeInsId) const {
  auto it = _aoes.find(aoeInsId);
  return it == _aoes.end() ? nullptr : it->second.get();
}
int AoeManager::parkedCount(int32_t aoeCfgId) const {
  auto it = _aoePool.find(aoeCfgId);
  return it == _aoePool.end() ? 0 : static_cast<int>(it->second.size());
}
void AoeManager::RecoverAoe(AoeCharacter*) {}

void AoeCharacter::Init(int32_t, int32_t cFromId, int32_t cInsId, HeroSkillBaseItem* cFromSkill) {
  fromId = cFromId;
  insId = cInsId;
  fromSkill = cFromSkill;
}
bool AoeCharacter::CheckEffect() const { return false; }
void AoeCharacter::OnEffect() {}
bool AoeCharacter::CheckEnd() const { return false; }
float AoeCharacter::ModelScale() const { return 0; }
