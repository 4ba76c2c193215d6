/*
 * Forwards bridge calls to Java by method name. The constructor fetches the current activity and
 * creates one of two helpers, and from then on the calls split: account, payment, channel and
 * value requests go to the SDK helper, while permissions, gallery, camera and SDK version go to
 * the activity. A missing target turns a call into a no-op or a fixed fallback answer. The
 * configuration text is stored by setConfigJson and decoded on demand through BridgeShared, which
 * also passes SDK answers on to the scripts.
 */
#include "platform/bridge/AndroidBrige.h"

#include "core/base/GameVars.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "platform/bridge/BridgeControl.h"
#include "platform/bridge/BridgeShared.h"

namespace PluginsBridge {

using engine::Debug;
using engine::sdk::AndroidJavaClass;
using engine::sdk::AndroidJavaObject;
using engine::sdk::JavaValue;

AndroidBrige::AndroidBrige() {
  Debug::Log("Instance AndroidBridge");
  Debug::Log("Instance AndroidBridge0");
  javaClass = std::make_shared<AndroidJavaClass>(AndroidJavaClass::kPlayerClass);
  Debug::Log("Instance AndroidBridge1");
  javaObject = javaClass->GetStatic("currentActivity");
  Debug::Log("Instance AndroidBridge1 : " + (javaObject ? javaObject->ToString() : std::string("null")));
  Debug::Log("Instance AndroidBridge2");
  // This class reads the flag only here, so changing it later does not swap the helper. One helper
  // pointer is assigned and the other stays null; a null javaSdkHelper is what the methods below
  // test for.
  if (GameVars::isUseSdkLogin)
    javaSdkHelper = AndroidJavaObject::Create(kSdkHelperClass);
  else
    javaClipboardHelper = AndroidJavaObject::Create(kClipboardHelperClass);
}

bool AndroidBrige::Helper(const std::string& name, const std::string& method, std::vector<JavaValue> args) {
  // Without the SDK helper nothing is logged or called. The callers below ignore the false, so in
  // such a build login or deal simply does nothing.
  if (!javaSdkHelper) return false;
  // Logs the label and not the arguments, because data can carry account or payment text.
  // setOnCallbackInfo is the one caller that puts its arguments into the label.
  Debug::Log(name);
  javaSdkHelper->Call(method, std::move(args));
  return true;
}

void AndroidBrige::reDownLoadPack(const std::string&) {}

void AndroidBrige::setOnCallbackInfo(const std::string& objName, const std::string& funcName) {
  Helper("setOnCallbackInfo::" + objName + ":" + funcName, "setOnCallbackInfo", {objName, funcName});
}

void AndroidBrige::init() {}

bool AndroidBrige::isInitSDK() {
  if (!javaSdkHelper) return false;
  Debug::Log("isInitSDK");
  return javaSdkHelper->CallBool("isInitSDK");
}

void AndroidBrige::login(const std::string& data) { Helper("login", "login", {data}); }
void AndroidBrige::logout(const std::string& data) { Helper("logout", "logout", {data}); }
void AndroidBrige::switchAccount(const std::string& data) { Helper("switchAccount", "switchAccount", {data}); }
void AndroidBrige::exit(const std::string& data) { Helper("exit", "exit", {data}); }
void AndroidBrige::deal(const std::string& data) { Helper("deal", "deal", {data}); }
void AndroidBrige::share(const std::string& data) { Helper("share", "share", {data}); }
void AndroidBrige::callOtherFunction(int functionType, const std::string& data) {
  Helper("callOtherFunction", "callOtherFunction", {functionType, data});
}
void AndroidBrige::submitExtendData(const std::string& data) { Helper("submitExtendData", "submitExtendData", {data}); }

std::string AndroidBrige::getValue(const std::string& key) {
  if (!javaSdkHelper) return "";
  // The key goes to the log, the value that comes back does not.
  Debug::Log("getValue::" + key);
  return javaSdkHelper->CallString("getValue", {key});
}

std::string AndroidBrige::getAppInfo(const std::string&) {
  if (!javaSdkHelper) return "";
  Debug::Log("getAppInfo");
  return javaSdkHelper->CallString("getAppInfo");
}

std::string AndroidBrige::getConfig(const std::string&) { return BridgeShared::GetConfig(configJson); }

bool AndroidBrige::isLogined(const std::string&) {
  if (!javaSdkHelper) return false;
  Debug::Log("isLogined");
  return javaSdkHelper->CallBool("isLogined");
}

std::string AndroidBrige::getUserID(const std::string&) {
  if (!javaSdkHelper) return "";
  Debug::Log("getUserID");
  return javaSdkHelper->CallString("getUserID");
}

std::string AndroidBrige::getSubChannel(const std::string&) {
  if (!javaSdkHelper) return "";
  Debug::Log("getSubChannel");
  return javaSdkHelper->CallString("getSubChannel");
}

std::string AndroidBrige::getMainChannel(const std::string&) {
  if (!javaSdkHelper) return "gm";
  Debug::Log("getMainChannel");
  return javaSdkHelper->CallString("getMainChannel");
}

int AndroidBrige::getAppID(const std::string&) {
  // The fallback here is -1, while IOSBrige answers 0, so one test value does not cover both
  // platforms.
  if (!javaSdkHelper) return -1;
  Debug::Log("getAppID");
  return javaSdkHelper->CallInt("getAppID");
}

bool AndroidBrige::isFunctionSupported(int functionType) {
  if (!javaSdkHelper) return false;
  Debug::Log("isFunctionSupported");
  return javaSdkHelper->CallBool("isFunctionSupported", {functionType});
}

void AndroidBrige::setConfigJson(const std::string& info) { configJson = info; }

std::optional<JsonTable> AndroidBrige::getAppJsonInfo() {
  // getAppInfo() runs before Decode looks at the cache, so the helper is asked on each call, even
  // when the table kept from the first success is returned.
  return BridgeShared::Decode("getAppJsonInfo", getAppInfo(), appInfo);
}

std::optional<JsonTable> AndroidBrige::getJsonConfig() {
  // The first decoded table stays in configInfo, so setConfigJson has to run before the first
  // call: text set later changes getConfig but not this result.
  return BridgeShared::Decode("getJsonConfig", getConfig(), configInfo);
}

void AndroidBrige::callBack(const std::string& data) { BridgeShared::CallBack(data, luaCallBack); }

bool AndroidBrige::checkPermission(const std::string& permission) {
  Debug::Log("checkPermission : " + permission);
  // Asks the activity rather than the SDK helper, so it does not depend on SDK login. A missing
  // activity counts as not granted.
  bool ok = javaObject && javaObject->CallBool("checkPermission", {permission});
  Debug::Log("checkPermission : " + permission + " : " + (ok ? "True" : "False"));
  return ok;
}

void AndroidBrige::applyPermission(const std::string& permission) {
  Debug::Log("applyPermission : " + permission);
  if (javaObject) javaObject->Call("requestPermissions", {permission});
}

void AndroidBrige::quit(bool sdkQuit) {
  // Falls through three targets. With sdkQuit true and a helper, the SDK handles the exit; with
  // sdkQuit true but no helper, or with false, the activity ends the process; the engine's quit is
  // left for when there is no activity either.
  if (sdkQuit && javaSdkHelper) {
    javaSdkHelper->Call("exit");
  } else if (javaObject) {
    javaObject->Call("killAppProcess");
  } else {
    engine::Application::Quit();
  }
}

void AndroidBrige::copyText(const std::string& copyStr) {
  // Both helpers are called with the same method name and arguments, so either one can serve.
  engine::sdk::JavaObjectPtr helper = javaSdkHelper ? javaSdkHelper : javaClipboardHelper;
  if (helper) helper->Call("copyTextToClipboard", {javaObject, copyStr});
}

void AndroidBrige::savePicture(const std::string&, const std::string&) {}

void AndroidBrige::openGallery() {
  if (!javaObject) return;
  BridgeControl* control = BridgeControl::Instance();
  // The kind is reduced to a yes or no: fromOpenType 1 sends true, 0 or 2 sends false, and so does
  // a missing control.
  javaObject->Call("openGallery", {control && control->fromOpenType == 1});
}

void AndroidBrige::takePhoto() {
  if (javaObject) javaObject->Call("takePhoto");
}

bool AndroidBrige::checkPermissionsRejectState(const std::string& permission) {
  return javaObject && javaObject->CallBool("checkPermissionsRejectState", {permission});
}

int AndroidBrige::getSdkVersion() { return javaObject ? javaObject->CallInt("getSdkVersion") : 0; }

}  // namespace PluginsBridge
