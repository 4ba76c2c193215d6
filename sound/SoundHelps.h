#pragma once
// Scene sounds: remembers the scene entered; nothing plays yet. The interface sounds that are
// asked for are recorded.
#include <string>
#include <vector>

class SoundHelps {
 public:
  // Created on first use.
  static SoundHelps* ins();

  // The scene was entered: remembers its id.
  void OnEnterScene(int sceneId);
  // An interface effect sound by id: recorded (nothing plays yet).
  void PlayUIEffectSound(int id);

  int curSceneId = -1;
  // Every id PlayUIEffectSound was called with, in order.
  std::vector<int> playedUIEffectSounds;

  // Back to the initial state (tests).
  static void ResetForTest();
};
