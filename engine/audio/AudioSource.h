#pragma once
// An audio source. Nothing is heard: every play, one-shot play and stop goes to the recording
// output (AudioOutput) with the clip's name, the volume, the mute and the mixer group.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/Component.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear, Custom };

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  bool mute = false;
  bool loop = false;
  float spatialBlend = 0;  // 0: 2D, 1: 3D
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  float spread = 0;
  float dopplerLevel = 1;
  float minDistance = 1;
  float maxDistance = 500;

  // Starts the clip from its beginning (nothing without a clip).
  void Play();
  void Stop();
  // Started and not stopped; a clip that does not loop ends after its length of unscaled time.
  bool isPlaying() const;
  // Plays clip once over whatever plays, at volume × volumeScale.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);

  void OnDisable() override;

 private:
  bool playing_ = false;
  double startTime_ = 0;
};

// What the sources played, in order.
struct AudioEvent {
  enum class Kind { Play, PlayOneShot, Stop };
  Kind kind;
  std::string clip;   // the clip's name
  float volume;       // the source's volume (× the scale of a one-shot)
  bool mute;
  std::string group;  // the output mixer group's name, "" for none
  std::string source; // the source's object name
  int frame;
};

class AudioOutput {
 public:
  static std::vector<AudioEvent>& events();
  static void Clear() { events().clear(); }
};

}  // namespace engine
