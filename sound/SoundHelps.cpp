#include "sound/SoundHelps.h"

#include <memory>

namespace {
std::unique_ptr<SoundHelps>& Instance() {
  static std::unique_ptr<SoundHelps> ins;
  return ins;
}
}  // namespace

SoundHelps* SoundHelps::ins() {
  auto& i = Instance();
  if (!i) i = std::make_unique<SoundHelps>();
  return i.get();
}

void SoundHelps::OnEnterScene(int sceneId) { curSceneId = sceneId; }

void SoundHelps::PlayUIEffectSound(int id) { playedUIEffectSounds.push_back(id); }

void SoundHelps::ResetForTest() { Instance().reset(); }
