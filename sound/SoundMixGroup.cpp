/*
 * Keeps one audio source per registered sound channel and finds the channel a sound's url belongs
 * to. InitAudioSourceList fills the shared registry from the saved volumes; the lookup and the
 * four setters then reach a source by channel name. GetMixGroupName turns a url's folder into such
 * a name, which serves both as registry key and as mixer group name. A setting made before its
 * channel is registered is lost, so the registry has to be filled first.
 */
#include "sound/SoundMixGroup.h"

#include <utility>

#include "core/base/PlayerPrefsMacro.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/scene/GameObject.h"

std::shared_ptr<SoundMixGroup> SoundMixGroup::ins() {
  if (!instance_) instance_ = std::make_shared<SoundMixGroup>();
  return instance_;
}

std::shared_ptr<engine::AudioMixer> SoundMixGroup::audioMixer() {
  if (!mixer_) mixer_ = engine::AudioMixer::LoadBuiltIn("SoundMixer");
  return mixer_;
}

// Clearing drops the handles, not the objects: a second call finds the children by name and reuses
// them. Only three channels are made here, so a lookup of another, such as "EffectMusic", gives
// null unless it is registered separately.
void SoundMixGroup::InitAudioSourceList(engine::Transform* parent) {
  dicAudioSourceList.clear();
  const float music = engine::PlayerPrefs::GetFloat(PlayerPrefsMacro::Sound_BGM_Volume, 0.5f);
  const float effects = engine::PlayerPrefs::GetFloat(PlayerPrefsMacro::Sound_Effect_Volume, 0.5f);
  CreateAudioSourceGoAndCacheComponent(parent, Mix_Group_BG_Music, true, music, 0);
  CreateAudioSourceGoAndCacheComponent(parent, Mix_Group_UI_Effect_Music, false, effects, 0);
  CreateAudioSourceGoAndCacheComponent(parent, Mix_Group_Player_Skill_Effect_Music, false, effects, 0);
}

engine::AudioSource* SoundMixGroup::CreateAudioSourceGoAndCacheComponent(engine::Transform* parent,
                                                                         const std::string& name, bool loop,
                                                                         float volume, float spatialBlend) {
  if (!parent) return nullptr;
  engine::GameObject* go = nullptr;
  for (engine::Transform* child : parent->children())
    if (child->gameObject()->name == name) {
      go = child->gameObject();
      break;
    }
  if (!go) {
    go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent, false);
  }
  // A reused object keeps its one source and that source's mute, which is not among the settings
  // written below.
  auto* source = go->GetOrAddComponent<engine::AudioSource>();
  source->loop = loop;
  source->spatialBlend = spatialBlend;
  source->volume = volume;
  source->outputAudioMixerGroup = GetOutAudioMixerGroup(name);
  dicAudioSourceList[name] = engine::Ref<engine::AudioSource>(source);
  return source;
}

std::shared_ptr<engine::AudioMixerGroup> SoundMixGroup::GetOutAudioMixerGroup(const std::string& name) {
  auto mixer = audioMixer();
  if (!mixer) return nullptr;
  for (const auto& group : mixer->FindMatchingGroups(Mix_Group_Master))
    if (group->name == name) return group;
  return nullptr;
}

// Uses find because operator[] would add an empty entry for an unknown name.
engine::AudioSource* SoundMixGroup::GetAudioSourceByMixGroupName(const std::string& name) {
  auto it = dicAudioSourceList.find(name);
  return it == dicAudioSourceList.end() ? nullptr : it->second.get();
}

void SoundMixGroup::SetAudioSourceVolume(const std::string& name, float volume) {
  if (auto* s = GetAudioSourceByMixGroupName(name)) s->volume = volume;
}

void SoundMixGroup::SetAudioSourceMute(const std::string& name, bool mute) {
  if (auto* s = GetAudioSourceByMixGroupName(name)) s->mute = mute;
}

void SoundMixGroup::SetAudioSourceLoop(const std::string& name, bool loop) {
  if (auto* s = GetAudioSourceByMixGroupName(name)) s->loop = loop;
}

void SoundMixGroup::SetAudioSourceSpatialBlend(const std::string& name, float blend) {
  if (auto* s = GetAudioSourceByMixGroupName(name)) s->spatialBlend = blend;
}

std::string SoundMixGroup::GetMixGroupName(const std::string& url) {
  static const std::pair<const char*, const std::string*> kFolders[] = {
      {"BGM", &Mix_Group_BG_Music},           {"Effect", &Mix_Group_UI_Effect_Music},
      {"Battle", &Mix_Group_Effect_Music},    {"PlayerSkill", &Mix_Group_Player_Skill_Effect_Music},
      {"PetSkill", &Mix_Group_Pet_Skill_Effect_Music}, {"MoveEffect", &Mix_Group_Move_Effect_Music},
      {"Environment", &Mix_Group_Scene_Effect_Music},  {"Dialog", &Mix_Group_Speek_Music}};
  // For "Sound/BGM/town.x" the match is at 0, skipping six characters leaves "BGM/town.x", and
  // "BGM" before the slash gives "BGMusic". "Sound/click.x" has no folder and gives "".
  size_t at = url.find("Sound");
  // A url ending right after "Sound" would make substr throw.
  if (at == std::string::npos || at + 6 > url.size()) return "";
  std::string rest = url.substr(at + 6);
  size_t slash = rest.find('/');
  if (slash == std::string::npos) return "";
  const std::string folder = rest.substr(0, slash);
  for (const auto& [f, channel] : kFolders)
    if (folder == f) return *channel;
  return "";
}
