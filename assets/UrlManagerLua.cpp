/*
 * Publishes the path builders of UrlManager to Lua as static methods under their C++ names. Since
 * the class has no state, the binding consists of one chain of function pointers, with no
 * properties or instance methods. A builder added to UrlManager becomes visible to Lua only once
 * it is listed here.
 */
#include "assets/AssetsBindings.h"
#include "assets/UrlManager.h"
#include "engine/lua/Lua.h"

// Build and Build2 are the pointer types of the one-string and two-string builders.
// GetUITexturePath is overloaded, so its bare address is ambiguous and each registration needs a
// cast to pick one; both share a single Lua name and differ in argument count.
void BindUrlManager(engine::lua::State& state) {
  using Build = std::string (*)(const std::string&);
  using Build2 = std::string (*)(const std::string&, const std::string&);
  // Params takes no method name, so its place directly after a StaticMethod is what ties it to
  // that method. Keep each pair together when reordering the chain.
  engine::lua::Class<UrlManager>(state, "UrlManager")
      .StaticMethod("getModuleConfigUrl", &UrlManager::getModuleConfigUrl)
      .StaticMethod("getConfigDataUrl", &UrlManager::getConfigDataUrl)
      .StaticMethod("GetSoundUrl", &UrlManager::GetSoundUrl)
      .StaticMethod("GetBattleSoundUrl", &UrlManager::GetBattleSoundUrl)
      .StaticMethod("GetSceneSoundUrl", &UrlManager::GetSceneSoundUrl)
      .Params("key")
      .StaticMethod("GetDialogSoundUrl", &UrlManager::GetDialogSoundUrl)
      .Params("key")
      .StaticMethod("GetEffectSoundUrl", &UrlManager::GetEffectSoundUrl)
      .Params("key")
      .StaticMethod("GetPlayerSkillSoundUrl", &UrlManager::GetPlayerSkillSoundUrl)
      .StaticMethod("GetMapFile", &UrlManager::GetMapFile)
      .StaticMethod("GetMapConfig", &UrlManager::GetMapConfig)
      .StaticMethod("GetMapDependFile", &UrlManager::GetMapDependFile)
      .StaticMethod("GetLightMapUrl", &UrlManager::GetLightMapUrl)
      .StaticMethod("GetMiniMapUrl", &UrlManager::GetMiniMapUrl)
      .StaticMethod("GetImageEffectTexUrl", &UrlManager::GetImageEffectTexUrl)
      .StaticMethod("GetIllustratedTexture", &UrlManager::GetIllustratedTexture)
      .StaticMethod("GetAniPath", &UrlManager::GetAniPath)
      .StaticMethod("GetBodyPath", &UrlManager::GetBodyPath)
      .StaticMethod("GetAvatarCellPath", &UrlManager::GetAvatarCellPath)
      .StaticMethod("GetWingPath", &UrlManager::GetWingPath)
      .StaticMethod("GetWeaponPath", &UrlManager::GetWeaponPath)
      .StaticMethod("GetMountsPath", &UrlManager::GetMountsPath)
      .StaticMethod("GetMonsterPath", &UrlManager::GetMonsterPath)
      .StaticMethod("GetNpcPath", &UrlManager::GetNpcPath)
      .StaticMethod("GetEffectPath", &UrlManager::GetEffectPath)
      .StaticMethod("GetUITexturePath", static_cast<Build>(&UrlManager::GetUITexturePath))
      .StaticMethod("GetUITexturePath", static_cast<Build2>(&UrlManager::GetUITexturePath));
}
