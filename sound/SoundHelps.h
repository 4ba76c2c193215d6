#pragma once
// Scene and interface sounds: entering a scene ends every pooled sound and starts one of the
// scene's tracks at random, again each time a track ends; interface sounds play by sound id.
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

class SoundHelps {
 public:
  // Created on first use.
  static SoundHelps* ins() { return Shared().get(); }
  static std::shared_ptr<SoundHelps> Shared();

  void OnEnterScene(int sceneId);
  void PlayBGMSound();
  void PlayUIEffectSound(int soundSceneId);

  int curSceneId = -1;
  // The latest ids PlayUIEffectSound was called with, in order; the older half is dropped when
  // kPlayedKept are held, so the record stays small over a whole run.
  static constexpr std::size_t kPlayedKept = 256;
  std::vector<int> playedUIEffectSounds;

  // Back to the initial state (tests).
  static void ResetForTest();

 private:
  std::set<int> missingRows_;  // sound rows found missing, each logged once
};
