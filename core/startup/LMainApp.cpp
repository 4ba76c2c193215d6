/*
 * Takes the game from the first scene to the loading panel and later to START_UP. Awake sets up
 * the global state and starts the preparation coroutine, while Start deals with the splash mask.
 * The two run side by side and meet through isMaskFinish and isLoadFinish: whichever finishes
 * second opens the panel. After the update enterGame adds a GameStartLoader, whose completion
 * sends START_UP.
 */
#include "core/startup/LMainApp.h"

#include "assets/UpdateAssetHelp.h"
#include "assets/loading/LoadingMediator.h"
#include "core/base/AppFacade.h"
#include "core/base/GameDataManager.h"
#include "core/startup/GamePreStartLoader.h"
#include "core/startup/GameStartLoader.h"
#include "core/base/GameVars.h"
#include "core/base/GameVersion.h"
#include "core/module/ModuleWorkMediator.h"
#include "core/window/MainView.h"
#include "core/base/NoticeConst.h"
#include "core/startup/StartUpCommand.h"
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

void LMainApp::Awake() {
  GameVars::isDebug = false;
  if (languageArea == LanguageType::en_en) engine::TextLayout::isIgnoreMarkTheEndOfWord = true;
  // This must precede GameVars::init, which reads the language code through Instatce to choose the
  // raw asset folder.
  Instatce = this;
  IAppEntry::Install(*this);
  engine::Application::SetTargetFrameRate(30);
  engine::DontDestroyOnLoad(gameObject());
  GameVars::init();
  if (!GameVars::uiRoot) {
    // Nothing of the start can go on without the interface root.
    engine::Debug::LogError("LMainApp: start stopped: the first scene needs an object \"UI Root\" with a UI root component");
    // Start returns early on this flag, and the preparation coroutine below is not started, so the
    // loading panel is not opened.
    startStopped_ = true;
    return;
  }
  SoundManager::ins();
  ProtoMsgManager::Init();

  ModuleWorkMediator::Init();
  GameDataManager::Inst()->Init();
  AppFacade* facade = AppFacade::instance();
  // The command and the mediator are registered before the preparation begins, since its end may
  // send the notification that opens the panel.
  facade->RegisterCommand<StartUpCommand>(NoticeConst::START_UP);
  facade->RegisterMediator(std::make_shared<LoadingMediator>());

  // Below error level, messages are let through only in debug or pre-update mode. GameVars::init
  // must have run by now, because it sets isPreUpdate.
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
      engine::Ref<LMainApp> self(this);
      // The tween may end after this component has been destroyed, so the handler checks its Ref
      // first.
      engine::EventDelegate::Add(tween->onFinished, [self] {
        if (self) self->OnMaskFinished();
      });
    } else {
      // A mask that cannot finish would hold the loading screen back for good.
      engine::Debug::LogWarning("LMainApp: the splash mask has no scale tween; it counts as finished");
      OnMaskFinished();
    }
  } else {
    // Without a mask there is nothing to wait for, and the preparation alone decides when the
    // panel opens.
    isMaskFinish = true;
    if (isLoadFinish) OpenLoadingPanel();
  }
  if (!GameVersion::logicVersion.empty() && GameVersion::platform.empty()) HttpPostDingDingRobot::CreatePost();
}

void LMainApp::OnMaskFinished() {
  isMaskFinish = true;
  if (isLoadFinish) OpenLoadingPanel();
}

void LMainApp::OpenLoadingPanel() {
  // Once per process, whichever of the mask and the preparation ends second.
  if (loadingPanelSent_) return;
  loadingPanelSent_ = true;
  // The mask is removed only at this point, so it stays in the scene until both the tween and the
  // preparation are done.
  if (maskObj) engine::Destroy(maskObj.get());
  // loadingAsset may be empty when the pre-load did not get the view; the notification is sent all
  // the same.
  AppFacade::instance()->SendNotification(NoticeConst::OPEN_LOADING_PANEL, GamePreStartLoader::loadingAsset);
}

engine::Task LMainApp::prepareBridgeControl() {
  // The bridge is initialised before the pre-load, which may ask it for the main channel when it
  // picks the background.
  if (bridgeControl) co_await bridgeControl->StartInit();
  PrintDotManager::ins()->PrintDot(EnumPrintDotType::START_GAME);
  co_await prepareLoadLoadingPanel();
}

engine::Task LMainApp::prepareLoadLoadingPanel() {
  PrintDotManager::ins()->PrintDot(EnumPrintDotType::START_LOADING_MAIN_ASSETS);
  if (UpdateAssetHelp* help = GameVars::updateAssetHelp.get()) {
    // The local version data is awaited before the pre-load, where LocalUrl looks up file names in
    // AssetVersion.
    engine::Task versions = help->InitLocalVersionData();
    co_await std::move(versions);
  }
  MainView::Create();
  PrintDotManager::ins()->PrintDot(EnumPrintDotType::START_LOADING_MAIN_ASSETS_VERSION_END);
  // This half second is real time and does not depend on the engine's time scale.
  co_await engine::WaitForSecondsRealtime{0.5f};
  PrintDotManager::ins()->PrintDot(EnumPrintDotType::START_LOADING_MAIN_ASSETS_BUNDLE);
  PrintDotManager::ins()->PrintDot(EnumPrintDotType::START_GAME);
  engine::Task preLoad = GamePreStartLoader::PreStartLoader();
  co_await std::move(preLoad);
  // The flag is set before the mask is tested, as OnMaskFinished does the other way round, so
  // neither order of finishing misses the panel.
  isLoadFinish = true;
  if (isMaskFinish) OpenLoadingPanel();
}

void LMainApp::OnStartLoadComplete() { AppFacade::instance()->SendNotification(NoticeConst::START_UP); }

std::string LMainApp::languageType() {
  // languageArea is read again on each call, so a changed value shows at the next one. A new
  // language needs a case here as well as an entry in the Lua enum.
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

void LMainApp::enterGame() {
  // Each call adds a new loader with its own completed_ flag, which lets a retry run the whole
  // load again.
  GameStartLoader* loader = gameObject()->AddComponent<GameStartLoader>();
  engine::Ref<LMainApp> self(this);
  loader->fnComplete = [self] {
    if (self) self->OnStartLoadComplete();
  };
}

void LMainApp::OnDestroy() {
  // Instatce is cleared only if it still points here, so destroying an older entry component
  // leaves a newer one published.
  if (Instatce.get() == this) Instatce.reset();
  IAppEntry::Uninstall(*this);
}
