/*
 * Picks one bridge for the running platform and routes game calls to it and platform answers back.
 * Start, StartInit and the first bridge() call all lead to RunInit, which does its work once per
 * component, so callers need not wait for Start. Permission answers from both phone platforms meet
 * in PermissionResult, which records them and then notifies the C++ and script sides. Without a
 * bridge, calls fall back to the engine, to a fixed answer or to nothing.
 */
#include "platform/bridge/BridgeControl.h"

#include <filesystem>
#include <fstream>

#include "core/base/AppFacade.h"
#include "core/base/GameVars.h"
#include "core/base/LuaFacade.h"
#include "core/base/NoticeConst.h"
#include "engine/assets/Texture2D.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Base64.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/SystemInfo.h"
#include "engine/sdk/PhoneSdk.h"
#include "platform/bridge/AndroidBrige.h"
#include "platform/bridge/BridgeShared.h"
#include "platform/bridge/IOSBrige.h"
#include "platform/bridge/WebGLBrige.h"

namespace PluginsBridge {

using engine::Debug;

namespace {
// Used for the log line in RunInit; a platform outside the six cases gives an empty text.
const char* PlatformName(engine::RuntimePlatform p) {
  switch (p) {
    case engine::RuntimePlatform::Android:
      return "Android";
    case engine::RuntimePlatform::IPhonePlayer:
      return "IPhonePlayer";
    case engine::RuntimePlatform::WebGLPlayer:
      return "WebGLPlayer";
    case engine::RuntimePlatform::WindowsPlayer:
      return "WindowsPlayer";
    case engine::RuntimePlatform::OSXPlayer:
      return "OSXPlayer";
    case engine::RuntimePlatform::LinuxPlayer:
      return "LinuxPlayer";
  }
  return "";
}
}  // namespace

BridgeControl::BridgeControl() {
  DeclareMessage("callBack", [this](const std::any& a) {
    // The pointer form of any_cast gives null for another type instead of throwing, so a message
    // whose payload is not exactly a std::string is dropped quietly. A const char* would not
    // match.
    if (auto* s = std::any_cast<std::string>(&a)) callBack(*s);
  });
  DeclareMessage("OnRequestPermissionsSuccess", [this](const std::any& a) {
    if (auto* s = std::any_cast<std::string>(&a)) OnRequestPermissionsSuccess(*s);
  });
  DeclareMessage("OnRequestPermissionsFailed", [this](const std::any& a) {
    if (auto* s = std::any_cast<std::string>(&a)) OnRequestPermissionsFailed(*s);
  });
  DeclareMessage("OnIosPhotoPickBack", [](const std::any& a) {
    if (auto* p = std::any_cast<engine::sdk::PhotoPick>(&a))
      OnIosPhotoPickBack(p->success, p->info, p->isAlpha, p->width, p->height);
  });
}

void BridgeControl::Start() { StartCoroutine(Init()); }

void BridgeControl::OnDestroy() {
  // Clears the shared pointer only if it still names this component, so destroying another one
  // does not unregister the active one.
  if (instance.get() == this) instance.reset();
}

engine::Task BridgeControl::StartInit() {
  if (!isInit) co_await Init();
}

engine::Task BridgeControl::Init() {
  // RunInit is plain synchronous code, shared with bridge(), which cannot await. The coroutine
  // around it never suspends part-way through the set-up.
  RunInit();
  co_return;
}

void BridgeControl::RunInit() {
  if (isInit) return;
  // Set before the bridge is built and game.json is read, so code reached from those steps can
  // already find the component through Instance().
  instance = this;
  engine::RuntimePlatform p = engine::Application::platform();
  Debug::LogWarning(PlatformName(p));
  switch (p) {
    case engine::RuntimePlatform::Android:
      bridge_ = std::make_shared<AndroidBrige>();
      break;
    case engine::RuntimePlatform::IPhonePlayer:
      bridge_ = std::make_shared<IOSBrige>();
      break;
    case engine::RuntimePlatform::WebGLPlayer:
      // Without SDK login a WebGL build keeps no bridge, and the callers take their no-bridge
      // paths.
      if (GameVars::isUseSdkLogin) bridge_ = std::make_shared<WebGLBrige>();
      break;
    default:
      break;
  }
  // isInit first, so that LoadGameJson's own bridge read does not start the steps again.
  isInit = true;
  if (GameVars::isUseSdkLogin) LoadGameJson();
}

IBridge* BridgeControl::bridge() {
  // On a platform without a bridge, bridge_ stays null and RunInit is entered on each call, but
  // isInit makes it return at once. The result can therefore be null even after initialisation,
  // and callers must test it.
  if (!bridge_) RunInit();
  return bridge_.get();
}

std::shared_ptr<IBridge> BridgeControl::sharedBridge() {
  // Called for its side effect: it creates the bridge if needed before the shared pointer is
  // copied out.
  bridge();
  return bridge_;
}

void BridgeControl::LoadGameJson() {
  IBridge* b = bridge();
  if (!b) return;
  std::string text = b->getValue("game.json");
  Debug::Log("game.json : " + BridgeShared::Length(text));
  // Has to happen before the first getJsonConfig, because the bridges keep the first table they
  // decode. Only the length of the text is logged.
  b->setConfigJson(text);
}

void BridgeControl::reDownLoadPack(const std::string& url) {
  IBridge* b = bridge();
  if (!b) return;
  // Checked after the bridge, so an empty address is reported only where a bridge exists.
  if (url.empty()) {
    Debug::LogError(">>>>>下载地址没有填写");
    return;
  }
  b->reDownLoadPack(url);
}

void BridgeControl::callBack(const std::string& data) {
  Debug::Log("BridgeControl callBack : " + BridgeShared::Length(data));
  if (IBridge* b = bridge()) b->callBack(data);
}

void BridgeControl::applyPermission(const std::string& permission) {
  if (IBridge* b = bridge()) b->applyPermission(permission);
}

void BridgeControl::PermissionResult(const std::string& permission, bool granted) {
  Debug::Log(std::string(granted ? "OnRequestPermissionsSuccess : " : "OnRequestPermissionsFailed : ") + permission);
  // Stored before both notifications, so a listener that reads the map while being notified sees
  // the new result. A repeated answer for the same permission overwrites the earlier one.
  permissionDic[permission] = granted;
  // The name is the same for both outcomes; listeners read permissionDic or CheckHasPermission.
  AppFacade::instance()->SendNotification(NoticeConst::ANDROID_PERMISSION_APLLY_SUCCESS, permission);
  LuaFacade::SendNotification(NoticeConst::ANDROID_PERMISSION_APLLY_SUCCESS, permission);
}

void BridgeControl::OnRequestPermissionsSuccess(const std::string& permission) { PermissionResult(permission, true); }
void BridgeControl::OnRequestPermissionsFailed(const std::string& permission) { PermissionResult(permission, false); }

bool BridgeControl::CheckHasPermission(const std::string& permission) {
  // The cast gives null both for a missing bridge and for one of another platform, so the answer
  // is false everywhere but on Android. The two methods below work the same way.
  auto* b = dynamic_cast<AndroidBrige*>(bridge());
  return b && b->checkPermission(permission);
}

bool BridgeControl::CheckPermissionsRejectState(const std::string& permission) {
  auto* b = dynamic_cast<AndroidBrige*>(bridge());
  return b && b->checkPermissionsRejectState(permission);
}

int BridgeControl::GetSdkVersion() {
  auto* b = dynamic_cast<AndroidBrige*>(bridge());
  return b ? b->getSdkVersion() : 0;
}

void BridgeControl::Quit(bool sdkQuit) {
  if (IBridge* b = bridge()) {
    b->quit(sdkQuit);
    return;
  }
  engine::Application::Quit();
}

void BridgeControl::CopyText(const std::string& copyStr) {
  if (IBridge* b = bridge()) {
    b->copyText(copyStr);
    return;
  }
  engine::GUIUtility::SetSystemCopyBuffer(copyStr);
}

void BridgeControl::OnGetPhoto(const std::string&) {}
void BridgeControl::OpenGallery(int) {}
void BridgeControl::TakePhoto(int) {}

void BridgeControl::OnIosPermissionsBack(bool success, const std::string& permission) {
  Debug::Log(std::string("OnIosPermissionsBack : ") + (success ? "True" : "False") + " : " + permission);
  BridgeControl* control = Instance();
  // Static entry with no component of its own, so an answer that arrives before initialisation or
  // after the component is destroyed is dropped.
  if (!control) return;
  if (success)
    control->OnRequestPermissionsSuccess(permission);
  else
    control->OnRequestPermissionsFailed(permission);
}

void BridgeControl::OnIosPhotoPickBack(bool success, const std::string& info, bool isAlpha, int width, int height) {
  Debug::Log(std::string("OnIosPhotoPickBack : ") + (success ? "True" : "False"));
  Debug::Log("info : " + BridgeShared::Length(info));
  Debug::Log(std::string("isAlpha : ") + (isAlpha ? "True" : "False"));
  Debug::Log("width : " + std::to_string(width));
  Debug::Log("hight : " + std::to_string(height));
  if (!success) {
    Debug::Log("OnIosPhotoPickBack :: pick :: nul");
    return;
  }
  std::vector<uint8_t> bytes;
  // A failed decode may leave partial data behind; clearing it keeps that from reaching LoadImage.
  if (!engine::Base64::Decode(info, bytes)) bytes.clear();
  // Negative sizes are raised to 0, so a width of -1 becomes 0.
  auto image = std::make_unique<engine::Texture2D>(std::max(width, 0), std::max(height, 0));
  image->hasAlpha = isAlpha;
  if (!image->LoadImage(bytes)) {
    image.reset();
    Debug::LogError("OnIosPhotoPickBack :: LoadImage failed");
    return;
  }
  // JPEG has no alpha channel, so pictures with transparency are written as PNG and the others as
  // JPEG. The file extension below follows the same flag.
  std::vector<uint8_t> encoded = isAlpha ? image->EncodeToPNG() : image->EncodeToJPG();
  std::string path = GameVars::localCacheAssetPath;
  // Adds the separator only when needed: "/cache" and "/cache/" both lead to
  // "/cache/ios_temp.png". The names are fixed, so a new pick replaces the previous file of its
  // kind.
  if (!path.empty() && path.back() != '/') path += '/';
  path += isAlpha ? "ios_temp.png" : "ios_temp.jpg";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
  // A failed open also leaves the stream in the failed state, and the write then does nothing, so
  // this one test covers both.
  if (!out) Debug::LogError("OnIosPhotoPickBack :: cannot write " + path);
}

std::string BridgeControl::getMainChannel(const std::string& data) {
  IBridge* b = bridge();
  // "gm" stands in for a missing bridge only; an empty text from an existing bridge is passed on
  // as it is.
  return b ? b->getMainChannel(data) : "gm";
}

std::string BridgeControl::getSubChannel(const std::string& data) {
  IBridge* b = bridge();
  return b ? b->getSubChannel(data) : "";
}

}  // namespace PluginsBridge
