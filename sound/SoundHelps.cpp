/*
 * Plays scene music and interface sounds through SoundManager. OnEnterScene stores the scene and
 * starts the music; each track's end calls PlayBGMSound again, which picks anew from the scene
 * current at that moment. A scene without names ends this chain silently until another scene is
 * entered.
 */
#include "sound/SoundHelps.h"

#include <exception>

#include "assets/UrlManager.h"
#include "battle/config/SoundConfig.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Random.h"
#include "sound/BGMNameHelps.h"
#include "sound/SoundManager.h"

namespace {
std::shared_ptr<SoundHelps>& Instance() {
  static std::shared_ptr<SoundHelps> ins;
  return ins;
}
}  // namespace

std::shared_ptr<SoundHelps> SoundHelps::Shared() {
  auto& i = Instance();
  if (!i) i = std::make_shared<SoundHelps>();
  return i;
}

void SoundHelps::OnEnterScene(int sceneId) {
  // Runs before the new track starts, because it would otherwise take that track's player back as
  // well.
  SoundManager::ins()->ClearAll();
  curSceneId = sceneId;
  PlayBGMSound();
}

void SoundHelps::PlayBGMSound() {
  const std::vector<std::string>* list = BGMNameHelps::GetNameList(curSceneId);
  if (!list || list->empty()) return;
  const int pick = engine::Random::presentation().Range(0, static_cast<int>(list->size()));
  // The callback looks the instance up again instead of capturing this, so it never uses a
  // replaced one.
  SoundManager::ins()->PlaySound(UrlManager::GetSceneSoundUrl((*list)[pick]), [] { SoundHelps::ins()->PlayBGMSound(); },
                                 nullptr);
}

void SoundHelps::PlayUIEffectSound(int soundSceneId) {
  // At 256 entries the oldest 128 go, leaving 129 after the new id is added.
  if (playedUIEffectSounds.size() >= kPlayedKept)
    playedUIEffectSounds.erase(playedUIEffectSounds.begin(),
                               playedUIEffectSounds.begin() + static_cast<std::ptrdiff_t>(kPlayedKept / 2));
  playedUIEffectSounds.push_back(soundSceneId);
  std::string name;
  try {
    name = SoundConfig::GetSoundItemConfig(soundSceneId).name;
  } catch (const std::exception& e) {
    // A cosmetic row never stops its caller.
    if (missingRows_.insert(soundSceneId).second) engine::Debug::LogError(std::string("SoundHelps: no sound: ") + e.what());
    return;
  }
  if (!name.empty()) SoundManager::ins()->PlaySound(UrlManager::GetEffectSoundUrl(name), nullptr, nullptr);
}

void SoundHelps::ResetForTest() { Instance().reset(); }
