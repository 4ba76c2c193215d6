#pragma once
// The sound manager: a component on "SoundRoot", a child of the common persistent object. It keeps
// the channels' volumes and mutes (saved in the preferences), the clip cache, the pool of sound
// players and the one cached music clip, and plays the toolkit's click sounds.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/base/ObjectPoolUtil.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "sound/SoundData.h"
#include "sound/SoundPlayer.h"

class SoundManager : public engine::Component {
 public:
  using Callback = std::function<void()>;
  using DataCallback = SoundData::Callback;

  // Creates "SoundRoot" under the common object, adds the manager to it and makes it the instance.
  static SoundManager* Create();
  // The instance, created through Create when there is none.
  static SoundManager* ins();
  // The instance or none, never creating one.
  static SoundManager* current() { return instance_.get(); }
  // No instance any more; the manager's object is destroyed at once.
  void Dispose();

  std::vector<engine::Ref<SoundPlayer>> soundList;
  std::map<std::string, std::shared_ptr<SoundData>> cacheSounds;  // by lower-cased url
  ObjectPoolUtil<engine::Ref<SoundPlayer>> soundPools;
  std::shared_ptr<SoundData> cacheBGSound;
  bool isSendReport = false;

  engine::Transform* rootTrans() const;
  engine::AudioSource* AudioSource2D() const;
  engine::AudioSource* SceneSource2D() const;
  engine::AudioSource* DialogSource2D() const;

  float sceneVolume() const { return sceneVolume_; }
  void SetSceneVolume(float v);
  float audioVolume() const { return audioVolume_; }
  void SetAudioVolume(float v);
  bool sceneMute() const;
  void SetSceneMute(bool m);
  // The mute of "EffectMusic"; while that channel is not registered, the last mute set.
  bool audioMute() const;
  void SetAudioMute(bool m);
  void InitVolume();
  void UpdateAllVolume();

  // Playback.
  SoundPlayer* PlaySound(const std::string& url, Callback callBack, Callback fnIOError);
  void PlayOneShot2D(const std::string& url, float volumeScale);
  void PlayOneShot(engine::AudioSource* audioSource, const std::string& url, float volumeScale);
  // Both end a player's hand-out: off soundList, stopped, cleared, deactivated and pooled. A
  // player already parked, or none (a script's handle of an ended hand-out), is ignored with a
  // warning, so the pool never holds one player twice.
  void HandlerPlayEnd(SoundPlayer* player);
  void RecoverSoundPlayer(SoundPlayer* player);
  void ClearAll();
  // owner: the player whose callbacks these are (once per player), or none.
  void LoadAudioClip(const std::string& url, DataCallback fnComplete, DataCallback fnIOError,
                     const void* owner = nullptr);
  std::shared_ptr<SoundData> GetSoundData(const std::string& url) const;
  static bool CheckNeedRemoveSoundData(const std::shared_ptr<SoundData>& data) { return data && !data->isLoaded(); }
  void RemoveSoundData(const std::string& url);
  void PlayAudioSound(engine::AudioSource* audioSource);
  void PlayAudioSoundOneShot(const std::shared_ptr<engine::AudioClip>& audioClip, engine::AudioSource* audioSource,
                             float volumeScale);
  void PlayDialog(const std::string& url);
  void StopDialog();
  void PlayWorlkSound();
  void StopWorlk();
  void PlaySceneBGM(const std::string& url);
  void LoadBGMAudioClip(const std::string& url, DataCallback fnComplete, DataCallback fnIOError);
  void ClearBGM();
  // "Sound/" + the "soundUrl" of row typeID of the scripts' table "audioEffectMusic" + ".tavno3d";
  // "" without the row.
  static std::string GetSoundUrlByTypeID(int typeID);

  void Awake() override;
  void OnDestroy() override;

 private:
  // The load of record through the shared loader, calling back on the record.
  void StartLoad(const std::shared_ptr<SoundData>& record);
  // Steps 2 to 4 of a cache request on record.
  void RequestOn(const std::shared_ptr<SoundData>& record, DataCallback fnComplete, DataCallback fnIOError,
                 const void* owner);
  void ReportClipFailure(const std::string& text);
  void PlayOnChannelOf(const std::shared_ptr<SoundData>& record);

  float sceneVolume_ = 1;
  float audioVolume_ = 1;
  bool audioMute_ = false;
  static inline engine::Ref<SoundManager> instance_;
};
