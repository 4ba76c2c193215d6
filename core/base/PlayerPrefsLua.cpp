/*
 * Makes the integer-list preference helpers and the preference key texts available to Lua.
 * BindPlayerPrefs registers PlayerPrefsUtils first, then turns a table of names and constants into
 * static properties of PlayerPrefsMacro, and last adds the method that builds story keys. Scripts
 * therefore work with the same key texts as the C++ code.
 */
#include "core/base/CoreBaseBindings.h"
#include "core/base/PlayerPrefsMacro.h"
#include "core/base/PlayerPrefsUtils.h"
#include "engine/lua/Lua.h"

void BindPlayerPrefs(engine::lua::State& state) {
  using engine::lua::Class;
  Class<PlayerPrefsUtils>(state, "PlayerPrefsUtils")
      .StaticMethod("SetData", &PlayerPrefsUtils::SetData)
      .Params("key", "list")
      .StaticMethod("GetData", &PlayerPrefsUtils::GetData)
      .Params("key");

  // Each row pairs the property name seen by scripts with the text it yields, and the two may
  // differ: APP_IsPreUpdate yields "IsPreUpdate" and S_LumoraSDK_Old_User yields "old.user". A
  // constant added to PlayerPrefsMacro gets no property from this loop until it has a row here.
  static const std::pair<const char*, const char*> kKeys[] = {
      {"IsSyncLuaShare", PlayerPrefsMacro::IsSyncLuaShare},
      {"GameQuality_GVoice_Speaker", PlayerPrefsMacro::GameQuality_GVoice_Speaker},
      {"GameQuality_GVoice", PlayerPrefsMacro::GameQuality_GVoice},
      {"Game_Quality_Value", PlayerPrefsMacro::Game_Quality_Value},
      {"Game_Quality_Level", PlayerPrefsMacro::Game_Quality_Level},
      {"Quality", PlayerPrefsMacro::Quality},
      {"Quality_Tips", PlayerPrefsMacro::Quality_Tips},
      {"GameQuality_HDR_Level", PlayerPrefsMacro::GameQuality_HDR_Level},
      {"GameQuality_HDR_Valid", PlayerPrefsMacro::GameQuality_HDR_Valid},
      {"GameQuality_PlayerNumber", PlayerPrefsMacro::GameQuality_PlayerNumber},
      {"Sound_BGM_Volume", PlayerPrefsMacro::Sound_BGM_Volume},
      {"Sound_Effect_Volume", PlayerPrefsMacro::Sound_Effect_Volume},
      {"GameQuality_BGM", PlayerPrefsMacro::GameQuality_BGM},
      {"GameQuality_EffM", PlayerPrefsMacro::GameQuality_EffM},
      {"GameQuality_BitBoolMap", PlayerPrefsMacro::GameQuality_BitBoolMap},
      {"GameScreen_Special_Shaped", PlayerPrefsMacro::GameScreen_Special_Shaped},
      {"GameQuality_HIGH_FPS", PlayerPrefsMacro::GameQuality_HIGH_FPS},
      {"GameQuality_POST_PROCESS_VOLUME", PlayerPrefsMacro::GameQuality_POST_PROCESS_VOLUME},
      {"StoryModule_HasPlayIDs", PlayerPrefsMacro::StoryModule_HasPlayIDs},
      {"APP_IsPreUpdate", PlayerPrefsMacro::APP_IsPreUpdate},
      {"APP_IsUseSDKLogin", PlayerPrefsMacro::APP_IsUseSDKLogin},
      {"APP_IsIntranetRes", PlayerPrefsMacro::APP_IsIntranetRes},
      {"APP_IsMinPackage", PlayerPrefsMacro::APP_IsMinPackage},
      {"APP_StreamAssetVersion", PlayerPrefsMacro::APP_StreamAssetVersion},
      {"BattleFieldTipBossBaseId", PlayerPrefsMacro::BattleFieldTipBossBaseId},
      {"S_LumoraSDK_Old_User", PlayerPrefsMacro::S_LumoraSDK_Old_User},
  };
  Class<PlayerPrefsMacro> macro(state, "PlayerPrefsMacro");
  for (const auto& key : kKeys) {
    // The getter outlives this function, so it captures just this pointer by value; the pointer
    // stays valid because it refers to a string literal.
    const char* text = key.second;
    // Each read builds a new std::string from the literal.
    macro.StaticProperty(key.first, [text] { return std::string(text); });
  }
  macro.StaticMethod("StoryObjectKey", &PlayerPrefsMacro::StoryObjectKey)
      .Params("showId");
}
