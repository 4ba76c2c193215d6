/*
 * Publishes the latest awakened component as the shared instance and writes its shadow settings to
 * the object's light.
 */
#include "effects/MainLightSetting.h"

void MainLightSetting::Awake() {
  instance = this;
  light = gameObject()->GetComponent<engine::Light>();
}

void MainLightSetting::OnDestroy() {
  // A newer instance stays published when an older one is destroyed.
  if (instance.get() == this) instance.reset();
}

void MainLightSetting::UpdateSet() {
  if (!light) return;
  light->shadows = shadowType;
  light->shadowStrength = shadowStrength;
  light->shadowResolution = engine::LightShadowResolution::FromQualitySettings;
}
