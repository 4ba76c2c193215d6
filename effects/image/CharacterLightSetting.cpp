/*
 * Uses the manager's static setters, so the colours apply without any manager or camera.
 */
#include "effects/image/CharacterLightSetting.h"

#include "effects/image/ImageEffectManager.h"

void CharacterLightSetting::Start() {
  ImageEffectManager::UpdateAmbienceLight(ambienceLightColor);
  ImageEffectManager::UpdateCharacterLight(directionalLightColor);
  engine::Destroy(this);
}
