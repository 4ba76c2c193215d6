#pragma once
// The sound channels: one audio source per channel name on a child of "SoundRoot", routed to the
// mixer group of the same name under "Master" of the built-in mixer "SoundMixer". Also the
// channel of a sound url, by its folder under "Sound/".
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Transform.h"

class SoundMixGroup {
 public:
  static inline const std::string Mix_Group_BG_Music = "BGMusic";
  static inline const std::string Mix_Group_UI_Effect_Music = "UIEffectMusic";
  static inline const std::string Mix_Group_Player_Skill_Effect_Music = "PlayerSkillEffectMusic";
  static inline const std::string Mix_Group_Effect_Music = "EffectMusic";
  static inline const std::string Mix_Group_Pet_Skill_Effect_Music = "PetSkillEffectMusic";
  static inline const std::string Mix_Group_Move_Effect_Music = "MoveEffectMusic";
  static inline const std::string Mix_Group_Scene_Effect_Music = "SceneEffectMusic";
  static inline const std::string Mix_Group_Speek_Music = "SpeekMusic";
  static inline const std::string Mix_Group_Master = "Master";

  // The registered channels. The handles turn null with their objects; Clear empties the registry
  // when the manager goes.
  static inline std::map<std::string, engine::Ref<engine::AudioSource>> dicAudioSourceList;

  static std::shared_ptr<SoundMixGroup> ins();
  // The built-in mixer "SoundMixer", looked up again at every use until it loads.
  static std::shared_ptr<engine::AudioMixer> audioMixer();

  // Empties the registry and creates "BGMusic" (looping, the music volume), "UIEffectMusic" and
  // "PlayerSkillEffectMusic" (the effects volume) under parent.
  void InitAudioSourceList(engine::Transform* parent);

  // Creates the channel object `name` under parent, or takes the one there, and registers its
  // source (replacing an earlier registration of the name).
  static engine::AudioSource* CreateAudioSourceGoAndCacheComponent(engine::Transform* parent, const std::string& name,
                                                                   bool loop, float volume, float spatialBlend);
  static std::shared_ptr<engine::AudioMixerGroup> GetOutAudioMixerGroup(const std::string& name);
  static engine::AudioSource* GetAudioSourceByMixGroupName(const std::string& name);
  // The four setters do nothing for a channel that is not registered.
  static void SetAudioSourceVolume(const std::string& name, float volume);
  static void SetAudioSourceMute(const std::string& name, bool mute);
  static void SetAudioSourceLoop(const std::string& name, bool loop);
  static void SetAudioSourceSpatialBlend(const std::string& name, float blend);
  // The channel of a sound url by its folder after "Sound/" (letter case counts), or "".
  static std::string GetMixGroupName(const std::string& url);

  static void Clear() { dicAudioSourceList.clear(); }
  // No registry, instance or mixer (tests).
  static void ResetForTest() {
    Clear();
    instance_.reset();
    mixer_.reset();
  }

 private:
  static inline std::shared_ptr<SoundMixGroup> instance_;
  static inline std::shared_ptr<engine::AudioMixer> mixer_;
};
