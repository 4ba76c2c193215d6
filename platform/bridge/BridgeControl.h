#pragma once
// The component of the first scene that chooses and owns the running platform's bridge, reads the
// SDK configuration "game.json" and takes the platform's answers: SDK callbacks, permission
// results and photo picks arrive by object and method name (the messages "callBack",
// "OnRequestPermissionsSuccess", "OnRequestPermissionsFailed" with a text and
// "OnIosPhotoPickBack" with an engine::sdk::PhotoPick).
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/runtime/Task.h"
#include "engine/scene/Component.h"
#include "platform/bridge/IBridge.h"

namespace PluginsBridge {

class BridgeControl : public engine::Component {
 public:
  BridgeControl();

  using IosPermissionsBack = std::function<void(bool success, const std::string& permission)>;
  using IosPhotoPickBack = std::function<void(bool success, const std::string& info, bool isAlpha, int width, int hight)>;

  // The component that ran the initialisation; none before.
  static inline engine::Ref<BridgeControl> instance;
  static BridgeControl* Instance() { return instance.get(); }

  std::string androidApkUrl;
  std::string iosIpaUrl;
  std::string currentDownLoadPath;
  bool isInit = false;
  // The last result per permission: true granted, false refused.
  std::map<std::string, bool> permissionDic;
  // Set by the scripts before opening the gallery; 1 asks the activity for the first kind.
  int fromOpenType = 0;

  void Start() override;
  void OnDestroy() override;

  // Runs Init() when not initialised yet, and waits for it.
  engine::Task StartInit();
  engine::Task Init();
  // The bridge of the running platform, created at once when missing (none on a platform without
  // one).
  IBridge* bridge();
  // The same bridge as a shared object (the scripts hold it so).
  std::shared_ptr<IBridge> sharedBridge();
  void LoadGameJson();

  void reDownLoadPack(const std::string& url);
  void callBack(const std::string& data);
  void applyPermission(const std::string& permission);
  void OnRequestPermissionsSuccess(const std::string& permission);
  void OnRequestPermissionsFailed(const std::string& permission);
  bool CheckHasPermission(const std::string& permission);
  bool CheckPermissionsRejectState(const std::string& permission);
  int GetSdkVersion();
  // With a bridge, asks it to quit (sdkQuit: through the SDK and its exit dialog); without one,
  // ends the application through the engine.
  void Quit(bool sdkQuit);
  // Through the bridge, or the engine's clipboard without one.
  void CopyText(const std::string& copyStr);
  void OnGetPhoto(const std::string& fileName);
  void OpenGallery(int fromType);
  void TakePhoto(int fromType);
  static void OnIosPermissionsBack(bool success, const std::string& permission);
  // Writes a picked photo (Base64 of a PNG or JPEG) to "ios_temp.png" or "ios_temp.jpg" in the
  // local cache folder.
  static void OnIosPhotoPickBack(bool success, const std::string& info, bool isAlpha, int width, int height);

  // The bridge's channels; "gm" and "" while there is no bridge.
  std::string getMainChannel(const std::string& data = {});
  std::string getSubChannel(const std::string& data = {});

 private:
  void RunInit();
  void PermissionResult(const std::string& permission, bool granted);
  std::shared_ptr<IBridge> bridge_;
};

}  // namespace PluginsBridge
