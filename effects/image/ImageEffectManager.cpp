/*
 * Creates the two managers on demand and keeps them apart while they share one Awake. An awakening
 * manager becomes the main one unless uiInstance is creating it.
 */
#include "effects/image/ImageEffectManager.h"

#include "core/base/GameVars.h"
#include "engine/scene/Camera.h"

ImageEffectManager* ImageEffectManager::instance() {
  if (!_instance) {
    engine::Camera* cam = GameVars::mainCamera.get();
    if (!cam) return nullptr;
    // Awake publishes the new manager in _instance, which is why the result is read from there
    // below.
    cam->gameObject()->AddComponent<ImageEffectManager>();
  }
  return _instance.get();
}

ImageEffectManager* ImageEffectManager::uiInstance() {
  if (!_uiInstance) {
    engine::Camera* cam = GameVars::uiCamera.get();
    if (!cam) return nullptr;
    // Must be set before AddComponent, or Awake would replace the main camera's manager with this
    // one.
    creatingUi_ = true;
    ImageEffectManager* m = cam->gameObject()->AddComponent<ImageEffectManager>();
    creatingUi_ = false;
    _uiInstance = m;
  }
  return _uiInstance.get();
}

void ImageEffectManager::Awake() {
  if (!creatingUi_) _instance = this;
}

void ImageEffectManager::OnDestroy() {
  // A manager that has already been replaced must not clear its successor.
  if (_instance.get() == this) _instance.reset();
}

void ImageEffectManager::UpdateAmbienceLight(engine::Color color) {
  engine::Shader::SetGlobalColor("_GlobalAmbienceLightColor", color);
}

void ImageEffectManager::UpdateCharacterLight(engine::Color color) {
  engine::Shader::SetGlobalColor("_GlobalCharacterLightColor", color);
}
