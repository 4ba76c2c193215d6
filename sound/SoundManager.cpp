#include "sound/SoundManager.h"

#include "core/base/GameVars.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

SoundManager* SoundManager::Create() {
  engine::GameObject* root = engine::GameObject::Create("SoundRoot");
  if (engine::GameObject* common = GameVars::getCommonObj()) root->transform()->SetParent(common->transform(), false);
  SoundManager* manager = root->AddComponent<SoundManager>();
  instance_ = manager;
  return manager;
}

SoundManager* SoundManager::ins() {
  if (!instance_) Create();
  return instance_.get();
}

void SoundManager::InitVolume() {}

void SoundManager::OnDestroy() {
  if (instance_.get() == this) instance_.reset();
}
