#pragma once
// Finds or adds image effects on a camera: one manager on the main camera (`instance`) and one on
// the interface camera (`uiInstance`). Also sets the two global light colours of the shaders.
#include <map>
#include <typeindex>

#include "effects/image/BaseImageEffect.h"
#include "effects/image/ScreenRipple.h"
#include "engine/scene/Color.h"

class ImageEffectManager : public engine::Component {
 public:
  static inline engine::Ref<ImageEffectManager> _instance;
  static inline engine::Ref<ImageEffectManager> _uiInstance;

  // The published manager, else one added to the camera's object (none without that camera).
  static ImageEffectManager* instance();
  static ImageEffectManager* uiInstance();

  std::map<std::type_index, engine::Ref<BaseImageEffect>> dicAllEffect;

  void Awake() override;
  void OnDestroy() override;

  // The stored effect of class T, else the T on this object, else a new one; enabled when first
  // stored.
  template <class T>
  T* GetEffect() {
    auto key = std::type_index(typeid(T));
    auto it = dicAllEffect.find(key);
    if (it != dicAllEffect.end() && it->second) return static_cast<T*>(it->second.get());
    T* effect = gameObject()->GetComponent<T>();
    if (!effect) effect = gameObject()->AddComponent<T>();
    dicAllEffect[key] = effect;
    effect->SetActive(true);
    return effect;
  }

  void PlayScreenRipple(float totalTime) { GetEffect<ScreenRipple>()->Go(totalTime); }
  bool EnableBloomHDR(bool) { return false; }
  static void UpdateAmbienceLight(engine::Color color);
  static void UpdateCharacterLight(engine::Color color);

 private:
  static inline bool creatingUi_ = false;
};
