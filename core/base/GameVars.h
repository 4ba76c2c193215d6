#pragma once
// Run-time global state: build-derived flags, developer switches, asset paths and the shared
// instances. Filled once by GameVars::init at start-up.
#include <string>

#include "engine/scene/Object.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
class UIRoot;
}  // namespace engine
namespace LoadUtil {
class GameLoader;
}
class TickUtils;
class UpdateAssetHelp;

class GameVars {
 public:
  static inline bool isInit = false;
  static inline bool isDebug = true;
  static inline bool isSplitAsset = true;
  static inline bool isHotUpdate = false;
  static inline bool isUseSdkLogin = false;
  static inline bool isPreUpdate = false;
  static inline bool isIntranetRes = false;
  static inline bool isMinPackage = false;
  static inline bool isAssetBundleEncrypt = false;
  // Set by the scripts only.
  static inline bool isLoadRawRes = false;
  static inline bool isShieldStory = false;
  static inline bool isOpenLog = false;

  static inline std::string rawAssetsPath;
  static inline std::string streamingAssetUrl;
  static inline std::string localCacheAssetPath = "";
  static inline std::string fileStr = "file:///";
  static inline std::string streamAssetType = "CurrentPlatform";

  static inline engine::Ref<LoadUtil::GameLoader> loader;
  static inline engine::Ref<TickUtils> tickUtils;
  static inline engine::Ref<UpdateAssetHelp> updateAssetHelp;
  static inline engine::Ref<engine::UIRoot> uiRoot;
  static inline engine::Ref<engine::Camera> uiCamera;
  static inline engine::Ref<engine::Camera> mainCamera;
  static inline engine::Ref<engine::GameObject> commonObj;
  static inline const std::string commonKey = "GameVars_common";
  static inline const int defaultFrameRate = 30;
  static inline const int csharpVersion = 1;
  static inline float screenW = 0;
  static inline float screenH = 0;
  static inline engine::Ref<engine::Transform> topLayer;

  static bool isSyncLuaShare() { return false; }

  // The one-time set-up of the start; later calls do nothing.
  static void init();

  // The common persistent object "GameVars_common", found or created.
  static engine::GameObject* getCommonObj();

  // Developer switches (persisted integers).
  static bool GetIsUseSdkLogin();
  static bool GetIsPreUpdate();
  static bool GetIsIntranetRes();
  static bool GetIsMinPackage();
  // Store a switch for the next start and say so with pop tips; refused by the build flags.
  static void SetIsUseSdkLogin(bool isUse);
  static void SetIsPreUpdate(bool isPreUpdate);
  static void SetIsIntranetRes(bool isUse);

  static void IsOpenMainCamera(bool isOpen);
  static void ChangeMainCameraShowLayer(int layer, bool reset);

  // Back to the initial values (tests).
  static void ResetForTest();
};
