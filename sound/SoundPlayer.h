#pragma once
// A pooled sound player: its own audio source on an object "SoundPlayer", the url it plays, and
// the end of a clip that does not loop, found once on game time.
#include <cstdint>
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

  // Pool state, kept by the manager. parked: idle in the pool. poolToken: the generation of the
  // current hand-out, bumped at every take-back, so a holder of an earlier hand-out is stale.
  bool parked() const { return parked_; }
  uint32_t poolToken() const { return poolToken_; }
  // The life of the current hand-out (the object's own life for a player never handed out):
  // what the scripts got from PlaySound turns invalid when the player goes back to the pool.
  std::shared_ptr<engine::detail::Life> handOutLife() const { return lease_ ? lease_ : life(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  friend class SoundManager;
  // A hand-out from the pool: a new life for its holders.
  void BeginHandOut();
  // The take-back: the hand-out's holders turn stale.
  void EndHandOut();

  bool parked_ = false;
  uint32_t poolToken_ = 0;
  std::shared_ptr<engine::detail::Life> lease_;
};
