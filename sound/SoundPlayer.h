#pragma once
// A pooled sound player: its own audio source on an object "SoundPlayer", the url it plays, and
// the end of a clip that does not loop, found once on game time.
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"

class SoundData;

class SoundPlayer : public engine::Component {
 public:
  using PlayerCallback = std::function<void(SoundPlayer*)>;

  engine::Ref<engine::AudioSource> audioSource;
  bool isLoaded = false;
  std::string url;
  bool isPlay = false;
  PlayerCallback fnPlayEnd;
  PlayerCallback fnIOError;
  std::string preLoadKey;  // played at the first frame when set on a template
  float startPlayTime = 0;
  float totalTime = 0;

  bool Is3dSound() const;
  void SetIs3dSound(bool value);

  // A new object carrying a new player.
  static SoundPlayer* Create();

  void Load(const std::string& url);
  void Play();
  void Stop();
  // The source back to its defaults, both callbacks dropped, and the player off the waiting
  // lists of the clip it was loading.
  void Clear();
  void SetVolumInfo(engine::AudioSource* audio);
  void UpdateVolumInfo();
  void SetSoundAreaDistance(float minDistance, float maxDistance);
  void LoadComplete(const std::shared_ptr<SoundData>& data);
  void LoadIOError(const std::shared_ptr<SoundData>& data);

  void Awake() override;
  void Start() override;
  void Update() override;
};
