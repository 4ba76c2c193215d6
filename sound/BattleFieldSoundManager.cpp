#include "sound/BattleFieldSoundManager.h"

#include "engine/runtime/Time.h"

std::shared_ptr<BattleFieldSoundManager> BattleFieldSoundManager::Shared() {
  static const auto m = std::make_shared<BattleFieldSoundManager>();
  return m;
}

void BattleFieldSoundManager::PlayWallHurtEffect() { Play(kWallHurt); }

void BattleFieldSoundManager::PlayWallRecoverHpEffect() { Play(kWallRecoverHp); }

void BattleFieldSoundManager::Play(int soundConfigId) {
  calls.push_back(soundConfigId);
  auto& frames = startedFrames[soundConfigId];
  int now = engine::Time::frameCount();
  if (!frames.empty() && now - frames.back() <= 2) return;
  frames.push_back(now);
}

void BattleFieldSoundManager::ResetForTest() {
  ins()->calls.clear();
  ins()->startedFrames.clear();
}
