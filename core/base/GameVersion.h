#pragma once
// Build constants. The compiled values are the defaults; the host applies the app folder's
// "GameVersion.json" once, before the first scene loads, and nothing changes them afterwards
// (the scripts may still write targetServerID).
#include <string>

class GameVersion {
 public:
  static inline std::string logicVersion = "20241119202453";
  static inline std::string fileVersion = "20241119202453";
  static inline std::string platform = "pelix_mdqr_wq_cn";
  static inline std::string serverChannel = "{serverChannel}";
  static inline bool isDebug = false;
  static inline bool isHotUpdate = true;
  static inline bool isSplitAsset = true;
  static inline bool isSplitAssetPack = false;
  static inline bool isUseSdkLogin = true;
  static inline bool isOpenShuShu = true;
  static inline bool isMinPackage = false;
  static inline bool isAssetBundleEncrypt = false;
  static inline std::string targetServerID = "0";

  // Applies a JSON object of settings named as the fields above (strings for the texts, true or
  // false for the switches). On an unknown key, a value of the wrong kind or malformed JSON it
  // changes nothing, sets `error` to a one-line reason and returns false. Refused once sealed.
  static bool ApplyJson(const std::string& jsonText, std::string& error);
  // Reads and applies a settings file; a missing file is not an error (nothing changes).
  static bool ApplyFile(const std::string& path, std::string& error);
  // Called when the first scene loads: later ApplyJson/ApplyFile calls are refused.
  static void Seal();
  static bool IsSealed();
  // Restores the compiled defaults and lifts the seal (tests).
  static void ResetToDefaults();
};
