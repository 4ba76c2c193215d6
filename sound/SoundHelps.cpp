#include "sound/SoundHelps.h"

#include "assets/UrlManager.h"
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
  SoundManager::ins()->ClearAll();
  curSceneId = sceneId;
  PlayBGMSound();
}

void SoundHelps::PlayBGMSound() {
  const std::vector<std::string>* list = BGMNameHelps::GetNameList(curSceneId);
  if (!list || list->empty()) return;
  const int pick = engine::Random::presentation().Range(0, static_cast<int>(list->size()));
  SoundManager::ins()->PlaySound(UrlManager::GetSceneSoundUrl((*list)[pick]), [] { SoundHelps::ins()->PlayBGMSound(); },
                                 nullptr);
}

void SoundHelps::PlayUIEffectSound(int id) { playedUIEffectSounds.push_back(id); }

void SoundHelps::ResetForTest() { Instance().reset(); }
