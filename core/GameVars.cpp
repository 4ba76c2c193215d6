/*
 * Settles the process-wide settings and shared objects once at start. init() copies the build's
 * flags from GameVersion, narrows them by switches saved in PlayerPrefs, derives the asset paths,
 * then creates the loader and the service components on one common object and looks up the
 * interface root and cameras. The setters only write PlayerPrefs, so a changed switch reaches the
 * static fields at the next init(). The camera methods act on the main camera found there and do
 * nothing without one.
 */
#include "core/GameVars.h"

#include <filesystem>
#include <system_error>

#include "assets/GameLoader.h"
#include "assets/LoaderTools.h"
#include "assets/UpdateAssetHelp.h"
#include "core/GameVersion.h"
#include "core/LMainApp.h"
#include "core/TickUtils.h"
#include "core/TipCenter.h"
#include "effects/CameraExpand.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIRoot.h"
#include "platform/LogManager.h"
#include "sound/SoundManager.h"

namespace {

// The search resumes behind the inserted text. That matters because "RawAssetsLocal/kr_kr" itself
// contains "RawAssets" and would otherwise be replaced again without end. `from` must not be
// empty.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (std::size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size())) {
    s.replace(pos, from.size(), to);
  }
}

}  // namespace

// The flag is set before any work, so a nested or repeated call returns at once.
void GameVars::init() {
  if (isInit) return;
  isInit = true;

  isSplitAsset = GameVersion::isSplitAsset;
  // Any one of the three build flags turns this on. It must be settled before the getters below,
  // since the pre-update, intranet and min-package switches all count as off without it.
  isHotUpdate = (GameVersion::isHotUpdate || GameVersion::isSplitAssetPack) ? true : GameVersion::isSplitAsset;
  isUseSdkLogin = GameVersion::isUseSdkLogin;
  isMinPackage = GameVersion::isMinPackage;

  isUseSdkLogin = GetIsUseSdkLogin();
  isPreUpdate = GetIsPreUpdate();
  isIntranetRes = GetIsIntranetRes();
  isMinPackage = GetIsMinPackage();

  // Encryption holds only together with hot update; a build flag alone leaves it off.
  isAssetBundleEncrypt = GameVersion::isAssetBundleEncrypt ? isHotUpdate : false;

  rawAssetsPath = engine::Application::dataPath() + "/RawAssets/";
  std::string code = LMainApp::Instatce ? LMainApp::Instatce->languageType() : std::string("cn_cn");
  // For kr_kr the path ends in "/RawAssetsLocal/kr_kr/" instead of "/RawAssets/"; cn_cn, also the
  // default without an entry component, keeps the plain folder.
  if (code.find("cn_cn") == std::string::npos) ReplaceAll(rawAssetsPath, "RawAssets", "RawAssetsLocal/" + code);

  localCacheAssetPath = engine::Application::persistentDataPath() + "/Assets/";
  std::error_code ec;
  if (!std::filesystem::exists(localCacheAssetPath, ec)) {
    std::filesystem::create_directories(localCacheAssetPath, ec);
    // A folder that cannot be created is logged and the start goes on.
    if (ec) engine::Debug::LogError("GameVars.init: cannot create " + localCacheAssetPath + ": " + ec.message());
  }

  fileStr = "file://";
  streamingAssetUrl = engine::Application::streamingAssetsPath() + "/";

  loader = LoadUtil::LoaderTools::CreateLoader<LoadUtil::GameLoader>();
  if (loader) loader->BaseUrl = streamingAssetUrl;

  // The services share the common object, which survives scene changes when it is created here.
  engine::GameObject* common = getCommonObj();
  tickUtils = common->AddComponent<TickUtils>();
  updateAssetHelp = common->AddComponent<UpdateAssetHelp>();
  updateAssetHelp->Init();
  common->AddComponent<LogManager>();
  SoundManager::Create();

  // The root is kept across scene loads. Without it uiRoot stays empty, and LMainApp::Awake tests
  // exactly that to stop the start.
  if (engine::GameObject* root = engine::GameObject::Find("UI Root")) {
    engine::DontDestroyOnLoad(root);
    uiRoot = root->GetComponent<engine::UIRoot>();
  }
  if (uiRoot) {
    engine::UICamera* camera = engine::UICamera::FindCameraForLayer(uiRoot->gameObject()->layer);
    uiCamera = camera ? camera->cachedCamera() : nullptr;
  } else {
    engine::Debug::LogError("GameVars.init: the first scene has no object \"UI Root\" with a UI root component");
  }
  mainCamera = engine::Camera::main();

  engine::Application::SetRunInBackground(true);
  engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
}

// Looks in the cached reference first, then for an object of that name in the scene, and creates
// one only when both fail, so callers share a single object.
engine::GameObject* GameVars::getCommonObj() {
  if (!commonObj) {
    engine::GameObject* found = engine::GameObject::Find(commonKey);
    if (!found) {
      found = engine::GameObject::Create(commonKey);
      engine::DontDestroyOnLoad(found);
      found->hideFlags = engine::HideFlags::NotEditable;
    }
    commonObj = found;
  }
  return commonObj.get();
}

// With an SDK build and nothing saved the default 1 means on. In other builds the saved value is
// ignored and the field returns unchanged.
bool GameVars::GetIsUseSdkLogin() {
  if (GameVersion::isUseSdkLogin) isUseSdkLogin = engine::PlayerPrefs::GetInt("IsUseSDKLogin", 1) == 1;
  return isUseSdkLogin;
}

bool GameVars::GetIsPreUpdate() { return isHotUpdate && engine::PlayerPrefs::GetInt("IsPreUpdate", 0) == 1; }

bool GameVars::GetIsIntranetRes() { return isHotUpdate && engine::PlayerPrefs::GetInt("IsIntranetRes", 0) == 1; }

// The saved value is inverted here: 0, also the default, keeps the min package on, and 1 turns it
// off.
bool GameVars::GetIsMinPackage() {
  return isHotUpdate && GameVersion::isMinPackage && engine::PlayerPrefs::GetInt("IsMinPackage", 0) == 0;
}

namespace {

// Saves the switch without touching the live field, then shows two tips: the new state, and that
// it takes effect after a restart.
void StoreSwitch(const char* key, bool on, const std::string& firstTip) {
  engine::PlayerPrefs::SetInt(key, on ? 1 : 0);
  TipCenter::ShowPopTip(firstTip + (on ? "开启" : "关闭"), false);
  TipCenter::ShowPopTip("重启游戏生效", false);
}

}  // namespace

void GameVars::SetIsUseSdkLogin(bool isUse) {
  if (!GameVersion::isUseSdkLogin) {
    TipCenter::ShowPopTip("当前不是SDK包!!!", false);
    return;
  }
  StoreSwitch("IsUseSDKLogin", isUse, "使用sdk登陆设置为:");
}

void GameVars::SetIsPreUpdate(bool isPreUpdate) {
  if (!isHotUpdate) {
    TipCenter::ShowPopTip("该包没有开启更新!!!", false);
    return;
  }
  StoreSwitch("IsPreUpdate", isPreUpdate, "测试预更新，设置为:");
}

void GameVars::SetIsIntranetRes(bool isUse) {
  if (!GameVersion::isHotUpdate) {
    TipCenter::ShowPopTip("当前不是版本包!!!", false);
    return;
  }
  StoreSwitch("IsIntranetRes", isUse, "使用内网下载地址设置为:");
}

void GameVars::IsOpenMainCamera(bool isOpen) {
  if (!mainCamera) return;
  if (isOpen) {
    CameraExpand::RestoreShowLayer(mainCamera.get());
  } else {
    CameraExpand::HideAllLayer(mainCamera.get());
  }
}

// With `reset` set, `layer` is ignored and the camera's layers are restored.
void GameVars::ChangeMainCameraShowLayer(int layer, bool reset) {
  if (!mainCamera) return;
  if (reset) {
    CameraExpand::RestoreShowLayer(mainCamera.get());
  } else {
    CameraExpand::OnlyShowLayer(mainCamera.get(), layer);
  }
}

// Clearing isInit lets the next init() run in full. The values here are the state before init(),
// so isDebug and isSplitAsset go back to true.
void GameVars::ResetForTest() {
  isInit = false;
  isDebug = true;
  isSplitAsset = true;
  isHotUpdate = false;
  isUseSdkLogin = false;
  isPreUpdate = false;
  isIntranetRes = false;
  isMinPackage = false;
  isAssetBundleEncrypt = false;
  isLoadRawRes = false;
  isShieldStory = false;
  isOpenLog = false;
  rawAssetsPath.clear();
  streamingAssetUrl.clear();
  localCacheAssetPath = "";
  fileStr = "file:///";
  streamAssetType = "CurrentPlatform";
  loader.reset();
  tickUtils.reset();
  updateAssetHelp.reset();
  uiRoot.reset();
  uiCamera.reset();
  mainCamera.reset();
  commonObj.reset();
  screenW = 0;
  screenH = 0;
  topLayer.reset();
}
