/*
 * Implements the bridge calls without an SDK behind them: requests such as login or share end
 * after a log line, and queries such as isLogined or getAppID return constants. A few calls do
 * pass real data on. setConfigJson stores the text that getConfig gives to BridgeShared, the two
 * JSON getters hand their text and a member of their own to BridgeShared::Decode, and callBack
 * forwards its data with luaCallBack. The configuration text has to be set before getConfig or
 * getJsonConfig can work from it.
 */
#include "platform/bridge/WebGLBrige.h"

#include <string>

#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "platform/bridge/BridgeShared.h"

namespace PluginsBridge {

// A virtual call in a constructor stops at this class, so an init() overridden in a further
// derived class would not run here.
WebGLBrige::WebGLBrige() { init(); }
void WebGLBrige::setValue(const std::string&, const std::string&) {}
bool WebGLBrige::IsIosFirstTouched() { return true; }
std::string WebGLBrige::getAppTag() { return ""; }

void WebGLBrige::reDownLoadPack(const std::string&) {}
void WebGLBrige::setOnCallbackInfo(const std::string&, const std::string&) {}
void WebGLBrige::init() {
  engine::Debug::Log("WebGLBrige.init");
}
// Stays false even after init() has run, so a caller that waits for true would never go on.
bool WebGLBrige::isInitSDK() {
  engine::Debug::Log("WebGLBrige.isInitSDK");
  return false;
}
void WebGLBrige::login(const std::string&) {
  engine::Debug::Log("WebGLBrige.login");
}
void WebGLBrige::logout(const std::string&) {
  engine::Debug::Log("WebGLBrige.logout");
}
void WebGLBrige::switchAccount(const std::string&) {
  engine::Debug::Log("WebGLBrige.switchAccount");
}
void WebGLBrige::exit(const std::string&) {
  engine::Debug::Log("WebGLBrige.exit");
}
void WebGLBrige::share(const std::string&) {
  engine::Debug::Log("WebGLBrige.share");
}
void WebGLBrige::deal(const std::string& data) {
  // Payment data stays out of the log: its length only.
  engine::Debug::Log("WebGLBrige.deal :: " + std::to_string(data.size()));
}
void WebGLBrige::callOtherFunction(int functionType, const std::string&) {
  engine::Debug::Log("WebGLBrige.callOtherFunction :: " + std::to_string(functionType));
}
void WebGLBrige::submitExtendData(const std::string& data) {
  // Account data stays out of the log: its length only.
  engine::Debug::Log("WebGLBrige.submitExtendData :: " + std::to_string(data.size()));
}
// setValue keeps nothing, so the answer is the same for every key.
std::string WebGLBrige::getValue(const std::string& key) {
  engine::Debug::Log("WebGLBrige.getValue :: " + key);
  return "";
}
std::string WebGLBrige::getAppInfo(const std::string&) {
  engine::Debug::Log("WebGLBrige.getAppInfo");
  return "";
}
std::string WebGLBrige::getConfig(const std::string&) { return BridgeShared::GetConfig(configJson); }
bool WebGLBrige::isLogined(const std::string&) { return false; }
std::string WebGLBrige::getUserID(const std::string&) {
  engine::Debug::Log("WebGLBrige.getUserID");
  return "";
}
std::string WebGLBrige::getSubChannel(const std::string&) {
  engine::Debug::Log("WebGLBrige.getSubChannel");
  return "";
}
std::string WebGLBrige::getMainChannel(const std::string&) {
  engine::Debug::Log("WebGLBrige.getMainChannel");
  return "";
}
int WebGLBrige::getAppID(const std::string&) {
  engine::Debug::Log("WebGLBrige.getAppID");
  return 0;
}
// False for every type, in line with callOtherFunction, which only logs the number.
bool WebGLBrige::isFunctionSupported(int) { return false; }
void WebGLBrige::setConfigJson(const std::string& info) { configJson = info; }
std::optional<JsonTable> WebGLBrige::getAppJsonInfo() {
  return BridgeShared::Decode("getAppJsonInfo", getAppInfo(), appInfo);
}
std::optional<JsonTable> WebGLBrige::getJsonConfig() {
  return BridgeShared::Decode("getJsonConfig", getConfig(), configInfo);
}
void WebGLBrige::callBack(const std::string& data) { BridgeShared::CallBack(data, luaCallBack); }
// Reports each permission as granted; together with the empty applyPermission, a caller that
// checks first never has to ask.
bool WebGLBrige::checkPermission(const std::string&) { return true; }
void WebGLBrige::applyPermission(const std::string&) {}
// Ends the application whatever the flag says, while exit() only logs.
void WebGLBrige::quit(bool) { engine::Application::Quit(); }
void WebGLBrige::copyText(const std::string&) {}
void WebGLBrige::savePicture(const std::string& filePath, const std::string&) { engine::Debug::Log("savePicture : " + filePath); }
void WebGLBrige::openGallery() { engine::Debug::Log("Tavno OpenGallery"); }
void WebGLBrige::takePhoto() {}
bool WebGLBrige::checkPermissionsRejectState(const std::string&) { return false; }
int WebGLBrige::getSdkVersion() { return -1; }

}  // namespace PluginsBridge
