/*
 * Implements the shared common object, the persisted developer switches and the test reset of the
 * static global state. A switch setter writes an integer to PlayerPrefs and shows tips without
 * touching the static flags; the matching getter reads the integer back, subject to the build
 * flags.
 */
#include "core/base/GameVars.h"

#include "core/base/GameVersion.h"
#include "core/base/TipCenter.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"


// Tries the cached reference, then a lookup by name, and creates the object only when both fail.
// Persistence and the hide flag are set on a newly created object; one that was found is cached as
// it is.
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

// In an SDK build each call refreshes the static flag from the preference, and a missing key
// counts as on. In other builds the flag is returned unchanged.
bool GameVars::GetIsUseSdkLogin() {
  if (GameVersion::isUseSdkLogin) isUseSdkLogin = engine::PlayerPrefs::GetInt("IsUseSDKLogin", 1) == 1;
  return isUseSdkLogin;
}

bool GameVars::GetIsPreUpdate() { return isHotUpdate && engine::PlayerPrefs::GetInt("IsPreUpdate", 0) == 1; }

bool GameVars::GetIsIntranetRes() { return isHotUpdate && engine::PlayerPrefs::GetInt("IsIntranetRes", 0) == 1; }

// The stored value is inverted here: with both build flags set, a missing key or 0 gives true and
// 1 gives false.
bool GameVars::GetIsMinPackage() {
  return isHotUpdate && GameVersion::isMinPackage && engine::PlayerPrefs::GetInt("IsMinPackage", 0) == 0;
}

namespace {

// The first tip ends in "on" or "off"; the second says the change takes effect after a restart.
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

// Repeats the initial values of the header, so a field added or changed there must be matched here
// or it carries over between tests. Stored preferences are not cleared.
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
