/*
 * Collects preference key texts as compile-time constants, plus one function that builds a key
 * from the player and a show id. BindPlayerPrefs publishes the constants to Lua under their C++
 * names, but it is the text that identifies a stored value. Renaming a constant leaves saved data
 * reachable, while changing its text loses the link to whatever was saved under the old one.
 */
#pragma once
// The keys of the persisted preferences.
#include <cstdint>
#include <string>

class PlayerPrefsMacro {
 public:
  static constexpr const char* IsSyncLuaShare = "IsSyncLuaShare";
  static constexpr const char* GameQuality_GVoice_Speaker = "GameQuality_GVoice_Speaker";
  static constexpr const char* GameQuality_GVoice = "GameQuality_GVoice";
  static constexpr const char* Game_Quality_Value = "Game_Quality_Value";
  static constexpr const char* Game_Quality_Level = "Game_Quality_Level";
  static constexpr const char* Quality = "Quality";
  static constexpr const char* Quality_Tips = "Quality_Tips";
  static constexpr const char* GameQuality_HDR_Level = "GameQuality_HDR_Level";
  static constexpr const char* GameQuality_HDR_Valid = "GameQuality_HDR_Valid";
  static constexpr const char* GameQuality_PlayerNumber = "GameQuality_PlayerNumber";
  static constexpr const char* Sound_BGM_Volume = "Sound_BGM_Volume";
  static constexpr const char* Sound_Effect_Volume = "Sound_Effect_Volume";
  static constexpr const char* GameQuality_BGM = "GameQuality_BGM";
  static constexpr const char* GameQuality_EffM = "GameQuality_EffM";
  static constexpr const char* GameQuality_BitBoolMap = "GameQuality_BitBoolMap";
  static constexpr const char* GameScreen_Special_Shaped = "GameScreen_Special_Shaped";
  static constexpr const char* GameQuality_HIGH_FPS = "GameQuality_HIGH_FPS";
  static constexpr const char* GameQuality_POST_PROCESS_VOLUME = "GameQuality_POST_PROCESS_VOLUME";
  static constexpr const char* StoryModule_HasPlayIDs = "StoryModule_HasPlayIDs";
  // From here to APP_IsMinPackage the text lacks the APP_ prefix of the identifier, so a key
  // spelled out by hand must use the short form, such as "IsPreUpdate".
  static constexpr const char* APP_IsPreUpdate = "IsPreUpdate";
  static constexpr const char* APP_IsUseSDKLogin = "IsUseSDKLogin";
  static constexpr const char* APP_IsIntranetRes = "IsIntranetRes";
  static constexpr const char* APP_IsMinPackage = "IsMinPackage";
  // Unlike the four constants above, this one keeps APP_ in its text.
  static constexpr const char* APP_StreamAssetVersion = "APP_StreamAssetVersion";
  static constexpr const char* BattleFieldTipBossBaseId = "BattleFieldTipBossBaseId";
  // The text is lower case with a dot, so it cannot be derived from the identifier.
  static constexpr const char* S_LumoraSDK_Old_User = "old.user";

  // "StoryObject_{userId}_{showId}" with the player's userId.
  static std::string StoryObjectKey(int64_t showId);
};
