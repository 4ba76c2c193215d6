// GameVars' set-up: reaches every subsystem, so it lives with the composition root.
#include "core/base/GameVars.h"

#include <filesystem>
#include <system_error>

#include "assets/GameLoader.h"
#include "assets/LoaderTools.h"
#include "assets/UpdateAssetHelp.h"
#include "core/base/GameVersion.h"
#include "core/startup/LMainApp.h"
#include "core/base/TickUtils.h"
#include "core/base/TipCenter.h"
#include "effects/CameraExpand.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/StringUtil.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIRoot.h"
#include "platform/LogManager.h"
#include "sound/SoundManager.h"

// Sets the global state in an order later steps rely on: version flags, then paths, then the
// shared loader, and after it the common components and the interface root. isInit is set before
// the work, so a call made during the set-up returns at once too.
void GameVars::init() {
  if (isInit) return;
  isInit = true;

  isSplitAsset = GameVersion::isSplitAsset;
  // Split assets imply hot update: one of the three version flags is enough to turn it on.
  isHotUpdate = (GameVersion::isHotUpdate || GameVersion::isSplitAssetPack) ? true : GameVersion::isSplitAsset;
  isUseSdkLogin = GameVersion::isUseSdkLogin;
  isMinPackage = GameVersion::isMinPackage;

  // These calls run after the plain copies above and have the last word on isUseSdkLogin and
  // isMinPackage.
  isUseSdkLogin = GetIsUseSdkLogin();
  isPreUpdate = GetIsPreUpdate();
  isIntranetRes = GetIsIntranetRes();
  isMinPackage = GetIsMinPackage();

  // Bundles count as scrambled only in hot-update mode. This flag decides in the pre-load whether
  // a request yields raw bytes or a finished bundle.
  isAssetBundleEncrypt = GameVersion::isAssetBundleEncrypt ? isHotUpdate : false;

  rawAssetsPath = engine::Application::dataPath() + "/RawAssets/";
  // LMainApp publishes itself before it calls init, so its language is available here; without it
  // "cn_cn" applies. For "kr_kr" the folder "RawAssets/" becomes "RawAssetsLocal/kr_kr/".
  std::string code = LMainApp::Instatce ? LMainApp::Instatce->languageType() : std::string("cn_cn");
  if (code.find("cn_cn") == std::string::npos)
    rawAssetsPath = engine::StringUtil::ReplaceAll(rawAssetsPath, "RawAssets", "RawAssetsLocal/" + code);

  localCacheAssetPath = engine::Application::persistentDataPath() + "/Assets/";
  std::error_code ec;
  if (!std::filesystem::exists(localCacheAssetPath, ec)) {
    std::filesystem::create_directories(localCacheAssetPath, ec);
    // A folder that cannot be created is only logged, and the set-up goes on.
    if (ec) engine::Debug::LogError("GameVars.init: cannot create " + localCacheAssetPath + ": " + ec.message());
  }

  fileStr = "file://";
  streamingAssetUrl = engine::Application::streamingAssetsPath() + "/";

  loader = LoadUtil::LoaderTools::CreateLoader<LoadUtil::GameLoader>();
  if (loader) loader->BaseUrl = streamingAssetUrl;

  engine::GameObject* common = getCommonObj();
  tickUtils = common->AddComponent<TickUtils>();
  updateAssetHelp = common->AddComponent<UpdateAssetHelp>();
  updateAssetHelp->Init();
  common->AddComponent<LogManager>();
  SoundManager::Create();

  if (engine::GameObject* root = engine::GameObject::Find("UI Root")) {
    engine::DontDestroyOnLoad(root);
    uiRoot = root->GetComponent<engine::UIRoot>();
  }
  if (uiRoot) {
    // The interface camera is the one that serves the root object's layer; uiCamera stays null
    // when there is none.
    engine::UICamera* camera = engine::UICamera::FindCameraForLayer(uiRoot->gameObject()->layer);
    uiCamera = camera ? camera->cachedCamera() : nullptr;
  } else {
    // Here uiRoot remains null, which LMainApp::Awake tests to stop the start.
    engine::Debug::LogError("GameVars.init: the first scene has no object \"UI Root\" with a UI root component");
  }
  mainCamera = engine::Camera::main();

  engine::Application::SetRunInBackground(true);
  engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
}

void GameVars::IsOpenMainCamera(bool isOpen) {
  // init may have found no main camera, in which case there are no layers to change.
  if (!mainCamera) return;
  if (isOpen) {
    CameraExpand::RestoreShowLayer(mainCamera.get());
  } else {
    CameraExpand::HideAllLayer(mainCamera.get());
  }
}

void GameVars::ChangeMainCameraShowLayer(int layer, bool reset) {
  if (!mainCamera) return;
  // With reset set, layer is ignored and the camera's earlier layers are restored.
  if (reset) {
    CameraExpand::RestoreShowLayer(mainCamera.get());
  } else {
    CameraExpand::OnlyShowLayer(mainCamera.get(), layer);
  }
}

