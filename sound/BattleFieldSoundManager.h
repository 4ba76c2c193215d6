#pragma once
// The battle's sounds. The sound table is not read yet: each call is recorded, and a start is
// recorded unless the same sound started within the last two frames.
#include <map>
#include <memory>
#include <vector>

class BattleFieldSoundManager {
 public:
  // Sound config ids.
  static constexpr int kWallHurt = 1;
  static constexpr int kWallRecoverHp = 2;

  // Created on first use.
  static BattleFieldSoundManager* ins() { return Shared().get(); }
  static std::shared_ptr<BattleFieldSoundManager> Shared();

  void PlayWallHurtEffect();
  void PlayWallRecoverHpEffect();

  // Calls, in order, by sound config id.
  std::vector<int> calls;
  // Frames in which each sound started.
  std::map<int, std::vector<int>> startedFrames;

  // Back to the initial state (tests).
  static void ResetForTest();

 private:
  void Play(int soundConfigId);
};
