/*
 * Runs the game's start from the entry component. Awake fills GameVars, sets up sound, protocol
 * messages, modules, data and the facade's first command and mediator, then starts the bridge
 * coroutine. Start shows the splash mask and listens for the end of its tween. The loading panel
 * opens from here only when both isMaskFinish and isLoadFinish are set. If the interface root is
 * missing, Awake sets startStopped_ and Start does nothing.
 */
#include "core/LMainApp.h"

#include "assets/LoadingMediator.h"
#include "core/AppFacade.h"
#include "core/GameDataManager.h"
#include "core/GamePreStartLoader.h"
#include "core/GameVars.h"
#include "core/GameVersion.h"
#include "core/ModuleWorkMediator.h"
#include "core/NoticeConst.h"
#include "core/StartUpCommand.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UITweener.h"
#include "net/ProtoMsgManager.h"
#include "platform/EnumPrintDotType.h"
#include "platform/HttpPostDingDingRobot.h"
#include "platform/PrintDotManager.h"
#include "platform/bridge/BridgeControl.h"
#include "sound/SoundManager.h"

// A value outside the listed cases leaves _languageType as it was.
std::string LMainApp::languageType() {
  switch (languageArea) {
    case LanguageType::cn_cn: _languageType = "cn_cn"; break;
    case LanguageType::kr_kr: _languageType = "kr_kr"; break;
    case LanguageType::tha_tha: _languageType = "tha_tha"; break;
    case LanguageType::tw_tw: _languageType = "tw_tw"; break;
    case LanguageType::en_en: _languageType = "en_en"; break;
    case LanguageType::jpn_jpn: _languageType = "jpn_jpn"; break;
    case LanguageType::vn_vn: _languageType = "vn_vn"; break;
    case LanguageType::ina_ina: _languageType = "ina_ina"; break;
  }
  return _languageType;
}

void LMainApp::Awake() {
  GameVars::isDebug = false;
  if (languageArea == LanguageType::en_en) engine::TextLayout::isIgnoreMarkTheEndOfWord = true;
  // Must come before GameVars::init(), which asks this instance for the language code and would
  // otherwise build the asset path for cn_cn.
  Instatce = this;
  engine::Application::SetTargetFrameRate(30);
  engine::DontDestroyOnLoad(gameObject());
  GameVars::init();
  if (!GameVars::uiRoot) {
    // Nothing of the start can go on without the interface root.
    engine::Debug::LogError("LMainApp: start stopped: the first scene needs an object \"UI Root\" with a UI root component");
    startStopped_ = true;
    return;
  }
  SoundManager::ins();
  ProtoMsgManager::Init();

  ModuleWorkMediator::Init();
  GameDataManager::Inst()->Init();
  AppFacade* facade = AppFacade::instance();
  facade->RegisterCommand<StartUpCommand>(NoticeConst::START_UP);
  facade->RegisterMediator(std::make_shared<LoadingMediator>());

  // Comes after GameVars::init(), which loads isPreUpdate. As isDebug was cleared above, a saved
  // pre-update switch is what normally lets plain logs through; otherwise only errors pass.
  engine::Debug::SetFilterLogType((GameVars::isDebug || GameVars::isPreUpdate) ? engine::LogType::Log
                                                                               : engine::LogType::Error);
  StartCoroutine(prepareBridgeControl());
}

void LMainApp::Start() {
  if (startStopped_) return;
  engine::Application::SetBackgroundLoadingPriority(engine::ThreadPriority::High);
  if (maskObj) {
    maskObj->SetActive(true);
    engine::TweenScale* tween = maskObj->GetComponent<engine::TweenScale>();
    if (tween) {
      // The tween may finish after this component is gone, so the callback holds an engine
      // reference and tests it instead of capturing a bare `this`.
      engine::Ref<LMainApp> self(this);
      engine::EventDelegate::Add(tween->onFinished, [self] {
        if (self) self->OnMaskFinished();
      });
    } else {
      // A mask that cannot finish would hold the loading screen back for good.
      engine::Debug::LogWarning("LMainApp: the splash mask has no scale tween; it counts as finished");
      OnMaskFinished();
    }
  } else {
    // Without a mask there is nothing to wait for, and only the load can still hold the panel
    // back.
    isMaskFinish = true;
    if (isLoadFinish) OpenLoadingPanel();
  }
  if (!GameVersion::logicVersion.empty() && GameVersion::platform.empty()) HttpPostDingDingRobot::CreatePost();
}

void LMainApp::OnDestroy() {
  // Another instance may have taken the slot since; only the current holder clears it.
  if (Instatce.get() == this) Instatce.reset();
}

void LMainApp::OnMaskFinished() {
  isMaskFinish = true;
  if (isLoadFinish) OpenLoadingPanel();
}

// The mask goes first, then the notification carries the loading asset to whoever opens the panel.
void LMainApp::OpenLoadingPanel() {
  if (maskObj) engine::Destroy(maskObj.get());
  AppFacade::instance()->SendNotification(NoticeConst::OPEN_LOADING_PANEL, GamePreStartLoader::loadingAsset);
}

// The bridge's initialisation is awaited before the START_GAME point is sent; without a bridge it
// is sent straight away.
engine::Task LMainApp::prepareBridgeControl() {
  if (bridgeControl) co_await bridgeControl->StartInit();
  PrintDotManager::ins()->PrintDot(EnumPrintDotType::START_GAME);
  // The loading-screen preparation (version records, main view, pre-load) follows here.
}
