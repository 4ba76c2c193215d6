#pragma once
// The entry component of the first scene: sets the global state, wires the facade, shows the
// splash mask, waits for the platform bridge and goes on with the start. The layers below read
// its language code and ask for the game's start through IAppEntry, which it installs when it wakes.
#include <string>

#include "core/base/AppEntry.h"
#include "engine/runtime/Task.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}
namespace PluginsBridge {
class BridgeControl;
}

enum class LanguageType : int {
  cn_cn = 0,
  kr_kr = 1,
  tha_tha = 2,
  tw_tw = 3,
  en_en = 4,
  jpn_jpn = 5,
  vn_vn = 6,
  ina_ina = 7,
};

class LMainApp : public engine::Component, public IAppEntry {
 public:
  // The entry component, published at creation.
  static inline engine::Ref<LMainApp> Instatce;

  // Set in the scene.
  LanguageType languageArea = LanguageType::cn_cn;
  std::string _languageType;
  // The splash mask, with a scale tween; optional.
  engine::Ref<engine::GameObject> maskObj;
  bool isMaskFinish = false;
  bool isLoadFinish = false;
  // The platform bridge component of the scene; optional.
  engine::Ref<PluginsBridge::BridgeControl> bridgeControl;

  // The code of languageArea ("kr_kr"), also stored in _languageType; for a value outside the
  // table the stored code unchanged.
  std::string languageType() override;

  // True when the start was stopped because the scene lacks what it needs (no "UI Root").
  bool startStopped() const { return startStopped_; }

  // Starts the start-up load (a GameStartLoader on this object) whose completion sends
  // "START_UP". Called by the loading screen when the update has finished.
  void enterGame() override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  engine::Task prepareBridgeControl();
  engine::Task prepareLoadLoadingPanel();
  // The completion step of the start-up load: sends "START_UP".
  void OnStartLoadComplete();

 private:
  void OnMaskFinished();
  void OpenLoadingPanel();

  bool startStopped_ = false;
  bool loadingPanelSent_ = false;
};
