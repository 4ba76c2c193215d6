/*
 * Declares a bridge that callers can use through IBridge, with per-object state limited to the
 * configuration text, two optional JSON tables and a Lua callback. setConfigJson fills the text,
 * and getConfig and getJsonConfig work from it.
 */
#pragma once
// The browser bridge: a stub that answers fixed values and logs its calls.
#include "engine/lua/LuaRef.h"
#include "platform/bridge/IBridge.h"

namespace PluginsBridge {

class WebGLBrige : public IBridge {
 public:
  static constexpr const char* WX_IOS = "ios";
  static constexpr const char* WX_ANDROID = "android";
  static constexpr const char* WX_WINDOWS = "windows";
  static constexpr const char* WX_MAC = "mac";
  static constexpr const char* WX_DEVTOOLS = "devtools";
  // inline lets the header define this writable static itself: one copy for the program, however
  // many files include it.
  static inline std::string wechatPlatform = "web";
  static inline bool isIosFirstTouched = true;

  // Runs init().
  WebGLBrige();
  void setValue(const std::string& key, const std::string& value);
  bool IsIosFirstTouched();
  std::string getAppTag();

  // Kept exactly as setConfigJson received it; nothing is parsed at that point.
  std::string configJson;
  // Separate from configInfo, so decoding the app information does not touch the decoded
  // configuration.
  std::optional<JsonTable> appInfo;
  std::optional<JsonTable> configInfo;
  // Assigned from outside: no method of this class sets it, and setOnCallbackInfo leaves it as it
  // is.
  engine::lua::LuaFunction luaCallBack;

  void reDownLoadPack(const std::string& url) override;
  void setOnCallbackInfo(const std::string& objName, const std::string& funcName) override;
  void init() override;
  bool isInitSDK() override;
  void login(const std::string& data) override;
  void logout(const std::string& data) override;
  void switchAccount(const std::string& data) override;
  void exit(const std::string& data) override;
  void deal(const std::string& data) override;
  void share(const std::string& data) override;
  void callOtherFunction(int functionType, const std::string& data) override;
  void submitExtendData(const std::string& data) override;
  std::string getValue(const std::string& key) override;
  // Default arguments follow the static type of the call: this one serves calls through
  // WebGLBrige, such as those in getAppJsonInfo, not calls through an IBridge reference.
  std::string getAppInfo(const std::string& data = {}) override;
  std::string getConfig(const std::string& data = {}) override;
  bool isLogined(const std::string& data = {}) override;
  std::string getUserID(const std::string& data = {}) override;
  std::string getSubChannel(const std::string& data = {}) override;
  std::string getMainChannel(const std::string& data = {}) override;
  int getAppID(const std::string& data = {}) override;
  bool isFunctionSupported(int functionType) override;
  void setConfigJson(const std::string& info) override;
  std::optional<JsonTable> getAppJsonInfo() override;
  std::optional<JsonTable> getJsonConfig() override;
  void callBack(const std::string& data) override;
  bool checkPermission(const std::string& permission) override;
  void applyPermission(const std::string& permission) override;
  void quit(bool sdkQuit) override;
  void copyText(const std::string& copyStr) override;
  void savePicture(const std::string& filePath, const std::string& saveStr) override;
  void openGallery() override;
  void takePhoto() override;
  bool checkPermissionsRejectState(const std::string& permission) override;
  int getSdkVersion() override;
};

}  // namespace PluginsBridge
