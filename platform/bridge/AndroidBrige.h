/*
 * Holds two groups of state behind the IBridge interface: Java handles that the constructor fills
 * once, and the configuration text with the tables decoded from it. The methods check the handles
 * before use, so the object can be used in builds without SDK login as well. The decoded tables
 * are filled on first request and then kept.
 */
#pragma once
// The phone bridge: calls the platform's Java methods by name, on the engine's current activity
// and on one helper object of the platform SDK (the SDK helper in builds with SDK login, the
// clipboard helper otherwise).
#include "engine/lua/LuaRef.h"
#include "engine/sdk/PhoneSdk.h"
#include "platform/bridge/IBridge.h"

namespace PluginsBridge {

// BridgeControl creates this on Android and casts its IBridge back to this type for permission
// checks and the SDK version, so those calls depend on the concrete class.
class AndroidBrige : public IBridge {
 public:
  // Java finds these classes by their full name at run time, so a rename on the Java side must be
  // repeated here; the C++ compiler cannot notice a mismatch.
  static constexpr const char* kSdkHelperClass = "com.zwog.orbix.SDK.TavnoSDKHelper";
  static constexpr const char* kClipboardHelperClass = "com.zwog.orbix.SDK.ClipboardHelper";

  AndroidBrige();

  std::shared_ptr<engine::sdk::AndroidJavaClass> javaClass;
  // The current activity, fetched once in the constructor and not refreshed afterwards.
  engine::sdk::JavaObjectPtr javaObject;
  // Null in builds without SDK login; the SDK methods then return their fallback values.
  engine::sdk::JavaObjectPtr javaSdkHelper;
  engine::sdk::JavaObjectPtr javaClipboardHelper;
  // Set through setConfigJson and returned unchanged by getConfig.
  std::string configJson;
  // Empty until a decode yields a JSON object; a failed decode leaves it empty, so the next
  // request tries again.
  std::optional<JsonTable> appInfo;
  std::optional<JsonTable> configInfo;
  // Static, so it outlives a single bridge object. BridgeShared::CallBack looks the function up
  // when it is not alive.
  static inline engine::lua::LuaFunction luaCallBack;
  std::string savePath, fileName, description, noticName;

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

 private:
  // A helper call with text arguments, logged by name first; false without the helper.
  bool Helper(const std::string& name, const std::string& method, std::vector<engine::sdk::JavaValue> args = {});
};

}  // namespace PluginsBridge
