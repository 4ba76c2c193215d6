#pragma once
// The sound manager: a component on "SoundRoot", a child of the common persistent object.
#include "engine/scene/Component.h"

class SoundManager : public engine::Component {
 public:
  // Creates "SoundRoot" under "GameVars_common", adds the manager to it and makes it the instance.
  static SoundManager* Create();
  // The instance, created through Create on first use.
  static SoundManager* ins();

  // Applies the saved volumes again.
  void InitVolume();

  void OnDestroy() override;

 private:
  static inline engine::Ref<SoundManager> instance_;
};
