/*
 * Gives the iOS side of the bridge interface mostly as empty methods and fixed answers. What does
 * work is the configuration store with its decoding, the script callback, both through
 * BridgeShared, and quitting through the engine. Photo and permission results do not pass through
 * this class; they enter at BridgeControl's static methods.
 */
#include "platform/bridge/IOSBrige.h"

#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "platform/bridge/BridgeShared.h"

namespace PluginsBridge {

void IOSBrige::reDownLoadPack(const std::string&) {}
void IOSBrige::setOnCallbackInfo(const std::string&, const std::string&) {}
void IOSBrige::init() {}
// Stays false, so code that waits for the SDK to become ready must not wait for this on iOS.
bool IOSBrige::isInitSDK() {
  return false;
}
void IOSBrige::login(const std::string&) {}
void IOSBrige::logout(const std::string&) {}
void IOSBrige::switchAccount(const std::string&) {}
void IOSBrige::exit(const std::string&) {}
void IOSBrige::share(const std::string&) {}
void IOSBrige::deal(const std::string&) {}
void IOSBrige::callOtherFunction(int, const std::string&) {}
void IOSBrige::submitExtendData(const std::string&) {}
std::string IOSBrige::getValue(const std::string&) {
  return "";
}
std::string IOSBrige::getAppInfo(const std::string&) {
  return "";
}
std::string IOSBrige::getConfig(const std::string&) { return BridgeShared::GetConfig(configJson); }
bool IOSBrige::isLogined(const std::string&) { return false; }
std::string IOSBrige::getUserID(const std::string&) {
  return "";
}
std::string IOSBrige::getSubChannel(const std::string&) {
  return "";
}
// Empty rather than "gm": BridgeControl uses its own fallback only when there is no bridge at all.
std::string IOSBrige::getMainChannel(const std::string&) {
  return "";
}
int IOSBrige::getAppID(const std::string&) {
  return 0;
}
bool IOSBrige::isFunctionSupported(int) { return false; }
void IOSBrige::setConfigJson(const std::string& info) { configJson = info; }
std::optional<JsonTable> IOSBrige::getAppJsonInfo() {
  // Caches exactly as on Android: the first JSON object is kept for the life of the bridge.
  return BridgeShared::Decode("getAppJsonInfo", getAppInfo(), appInfo);
}
std::optional<JsonTable> IOSBrige::getJsonConfig() {
  return BridgeShared::Decode("getJsonConfig", getConfig(), configInfo);
}
void IOSBrige::callBack(const std::string& data) { BridgeShared::CallBack(data, luaCallBack); }
// Answers true without asking the system. BridgeControl::CheckHasPermission does not get here,
// since it accepts only the Android bridge.
bool IOSBrige::checkPermission(const std::string&) { return true; }
void IOSBrige::applyPermission(const std::string&) {}
// The flag makes no difference here; both values end the application through the engine.
void IOSBrige::quit(bool) { engine::Application::Quit(); }
void IOSBrige::copyText(const std::string&) {}
// Logs the path only; the second argument is left out of the log.
void IOSBrige::savePicture(const std::string& filePath, const std::string&) { engine::Debug::Log("savePicture : " + filePath); }
void IOSBrige::openGallery() { engine::Debug::Log("Tavno OpenGallery"); }
void IOSBrige::takePhoto() {}
bool IOSBrige::checkPermissionsRejectState(const std::string&) { return false; }
int IOSBrige::getSdkVersion() { return 0; }

}  // namespace PluginsBridge
