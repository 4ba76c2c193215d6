#pragma once
// The running platform's bridge to its SDK: login, payment, sharing, values, permissions,
// clipboard and photos. `data` arguments marked ignored are not passed on.
#include <optional>
#include <string>

#include "engine/ui/JsonDecoder.h"

namespace PluginsBridge {

// A decoded hash table of the SDK's texts (keys in their order).
using JsonTable = engine::JsonDecoder::Value;

class IBridge {
 public:
  virtual ~IBridge() = default;
  virtual void reDownLoadPack(const std::string& url) = 0;
  virtual void setOnCallbackInfo(const std::string& objName, const std::string& funcName) = 0;
  virtual void init() = 0;
  virtual bool isInitSDK() = 0;
  virtual void login(const std::string& data) = 0;
  virtual void logout(const std::string& data) = 0;
  virtual void switchAccount(const std::string& data) = 0;
  virtual void exit(const std::string& data) = 0;
  virtual void deal(const std::string& data) = 0;
  virtual void share(const std::string& data) = 0;
  virtual void callOtherFunction(int functionType, const std::string& data) = 0;
  virtual void submitExtendData(const std::string& data) = 0;
  // A value of the platform side ("game.json"; "has_show_exit_dialog" reads "true" when the SDK
  // shows its own exit dialog).
  virtual std::string getValue(const std::string& key) = 0;
  virtual std::string getAppInfo(const std::string& data = {}) = 0;
  // The stored configuration text ("" when none).
  virtual std::string getConfig(const std::string& data = {}) = 0;
  virtual bool isLogined(const std::string& data = {}) = 0;
  virtual std::string getUserID(const std::string& data = {}) = 0;
  virtual std::string getSubChannel(const std::string& data = {}) = 0;
  virtual std::string getMainChannel(const std::string& data = {}) = 0;
  virtual int getAppID(const std::string& data = {}) = 0;
  virtual bool isFunctionSupported(int functionType) = 0;
  virtual void setConfigJson(const std::string& info) = 0;
  // getAppInfo and getConfig decoded; the first hash table is kept, none is decoded again.
  virtual std::optional<JsonTable> getAppJsonInfo() = 0;
  virtual std::optional<JsonTable> getJsonConfig() = 0;
  // Hands an SDK answer to the scripts' "lumora_sdk.on_sdk_callback".
  virtual void callBack(const std::string& data) = 0;
  virtual bool checkPermission(const std::string& permission) = 0;
  virtual void applyPermission(const std::string& permission) = 0;
  virtual void quit(bool sdkQuit) = 0;
  virtual void copyText(const std::string& copyStr) = 0;
  virtual void savePicture(const std::string& filePath, const std::string& saveStr) = 0;
  virtual void openGallery() = 0;
  virtual void takePhoto() = 0;
  virtual bool checkPermissionsRejectState(const std::string& permission) = 0;
  virtual int getSdkVersion() = 0;
};

}  // namespace PluginsBridge
