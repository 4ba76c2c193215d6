#pragma once
// The battle's sounds: each skill's release and hit sound by its owner's type and skill position,
// and the wall's hurt and heal sounds, all from "Sound/PlayerSkill/". A name is not started again
// within two frames of its last start.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

class BattleFieldSoundManager {
 public:
  // Sound ids of "soundCfg".
  static constexpr int kWallHurt = 1;
  static constexpr int kWallRecoverHp = 2;

  // Created on first use, kept for the run.
  static BattleFieldSoundManager* ins() { return Shared().get(); }
  static std::shared_ptr<BattleFieldSoundManager> Shared();

  // characterTypeId: the hero type or the monster base id; skillIndex from 0.
  void PlaySkillReleaseSound(int32_t characterTypeId, int skillIndex);
  void PlaySkillHitSound(int32_t characterTypeId, int skillIndex);
  void PlayWallHurtEffect();
  void PlayWallRecoverHpEffect();
  void PlaySound(const std::string& name);

  // Real time of each name's last start.
  std::unordered_map<std::string, double> playingSound;

  // Back to the initial state (tests).
  static void ResetForTest();

 private:
  void PlaySkillSound(int32_t characterTypeId, int skillIndex, bool hit);
  void PlayById(int soundId);
  // Rows found missing, each logged once.
  std::set<int32_t> missingSoundRows_;
  std::set<int32_t> missingBattleRows_;
};
