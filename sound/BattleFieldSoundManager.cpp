/*
 * Turns battle events into sound names and plays them through SoundManager. Skill sounds come from
 * the character's row and the skill's position in it, wall sounds from a fixed sound id, and both
 * paths end in PlaySound. playingSound is shared by all callers there, so one name asked for by
 * several characters in the same frame starts once. A missing config row costs one log line and no
 * sound.
 */
#include "sound/BattleFieldSoundManager.h"

#include <exception>

#include "assets/UrlManager.h"
#include "battle/config/BattleFieldSoundConfig.h"
#include "battle/config/SoundConfig.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "sound/SoundManager.h"

std::shared_ptr<BattleFieldSoundManager> BattleFieldSoundManager::Shared() {
  static const auto m = std::make_shared<BattleFieldSoundManager>();
  return m;
}

void BattleFieldSoundManager::PlaySkillReleaseSound(int32_t characterTypeId, int skillIndex) {
  PlaySkillSound(characterTypeId, skillIndex, false);
}

void BattleFieldSoundManager::PlaySkillHitSound(int32_t characterTypeId, int skillIndex) {
  PlaySkillSound(characterTypeId, skillIndex, true);
}

void BattleFieldSoundManager::PlaySkillSound(int32_t characterTypeId, int skillIndex, bool hit) {
  const BattleFieldSoundItemConfig* record = nullptr;
  try {
    record = &BattleFieldSoundConfig::GetBattleFieldSoundItemConfig(characterTypeId);
  } catch (const std::exception& e) {
    // A cosmetic row never stops the battle.
    if (missingBattleRows_.insert(characterTypeId).second)
      engine::Debug::LogError(std::string("BattleFieldSoundManager: no battle sounds: ") + e.what());
    return;
  }
  // A row with three skills answers positions 0 to 2; any other position is silent.
  if (skillIndex < 0 || static_cast<size_t>(skillIndex) >= record->skillSounds.size()) return;
  const auto& sounds = record->skillSounds[skillIndex];
  PlaySound(hit ? sounds.hitSound : sounds.releaseSound);
}

void BattleFieldSoundManager::PlayWallHurtEffect() { PlayById(kWallHurt); }

void BattleFieldSoundManager::PlayWallRecoverHpEffect() { PlayById(kWallRecoverHp); }

void BattleFieldSoundManager::PlayById(int soundId) {
  try {
    const std::string& name = SoundConfig::GetSoundItemConfig(soundId).name;
    if (!name.empty()) PlaySound(name);
  } catch (const std::exception& e) {
    if (missingSoundRows_.insert(soundId).second)
      engine::Debug::LogError(std::string("BattleFieldSoundManager: no sound: ") + e.what());
  }
}

void BattleFieldSoundManager::PlaySound(const std::string& name) {
  if (name.empty()) return;
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  // With a frame of 0.02 s the limit is 0.03999 s: a repeat after 0.02 s is dropped and leaves the
  // old start time, one after 0.04 s plays and becomes the new start.
  auto [it, added] = playingSound.try_emplace(name, now);
  if (!added) {
    // Two frames of frame time, measured in float steps: exactly two frames later plays again.
    if (now - it->second < 2.0 * engine::Time::deltaTime() - 1e-5) return;
    it->second = now;
  }
  SoundManager::ins()->PlaySound(UrlManager::GetPlayerSkillSoundUrl(name), nullptr, nullptr);
}

void BattleFieldSoundManager::ResetForTest() {
  auto* m = ins();
  // Emptied in place, not replaced, because Shared's pointer may still be held elsewhere.
  m->playingSound.clear();
  m->missingSoundRows_.clear();
  m->missingBattleRows_.clear();
}
