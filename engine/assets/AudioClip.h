#pragma once
// An audio clip: its length, channels and rate, read by libsndfile from WAV, Ogg Vorbis or MPEG
// bytes. The headless engine plays nothing, so the samples themselves are not decoded.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/Asset.h"

namespace engine {

enum class AudioType { UNKNOWN = 0, MPEG, WAV, OGGVORBIS };
enum class AudioDataLoadState { Unloaded = 0, Loading, Loaded, Failed };

class AudioClip : public Asset {
 public:
  // Reads the stream's header; none when the bytes are not of that type (error tells why).
  static std::shared_ptr<AudioClip> Decode(AudioType type, const uint8_t* data, size_t size,
                                           std::string* error = nullptr);
  // A clip with the given shape, as the engine makes one at run time.
  static std::shared_ptr<AudioClip> Create(const std::string& name, int64_t samples, int channels, int frequency);

  float length() const { return frequency > 0 ? static_cast<float>(samples) / frequency : 0.0f; }
  int64_t samples = 0;  // per channel
  int channels = 0;
  int frequency = 0;
  AudioDataLoadState loadState = AudioDataLoadState::Loaded;
  // Loads the samples of an unloaded clip: true once they are loaded. A clip still loading stays
  // so; failAudioDataLoad (tests) makes the load fail.
  bool LoadAudioData();
  bool failAudioDataLoad = false;
  // Destroys the clip with its asset data: no samples, nothing to load any more.
  void Destroy();
  bool destroyed = false;
};

}  // namespace engine
