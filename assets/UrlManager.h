/*
 * Builds relative paths by plain string joining: a fixed folder, the caller's key or name, and
 * usually the ".tavno3d" suffix. The functions hold no state, do not look at the disk and insert
 * their argument unchanged, so an empty key still yields a path, such as "Sound/.tavno3d". Folder
 * spelling and letter case are part of each result and must match the stored assets.
 */
#pragma once
// Static builders of relative asset paths.
#include <string>

class UrlManager {
 public:
  static std::string getModuleConfigUrl(const std::string& name) { return "conf/" + name + ".xml"; }
  // No suffix is added, so the caller passes the full file name: "a.bin" gives "conf/a.bin",
  // whereas getModuleConfigUrl would give "conf/a.bin.xml".
  static std::string getConfigDataUrl(const std::string& name) { return "conf/" + name; }
  static std::string GetSoundUrl(const std::string& key) { return "Sound/" + key + ".tavno3d"; }
  static std::string GetBattleSoundUrl(const std::string& key) { return "Sound/Battle/" + key + ".tavno3d"; }
  static std::string GetSceneSoundUrl(const std::string& key) { return "Sound/BGM/" + key + ".tavno3d"; }
  static std::string GetDialogSoundUrl(const std::string& key) { return "Sound/Dialog/" + key + ".tavno3d"; }
  static std::string GetEffectSoundUrl(const std::string& key) { return "Sound/Effect/" + key + ".tavno3d"; }
  static std::string GetPlayerSkillSoundUrl(const std::string& key) { return "Sound/PlayerSkill/" + key + ".tavno3d"; }
  static std::string GetMapFile(const std::string& mapName) { return "Map/" + mapName + ".tavno3d"; }
  // Unlike GetMapFile, this points to a text file in the data subfolder: "m1" gives
  // "Map/data/m1.txt" here and "Map/m1.tavno3d" there.
  static std::string GetMapConfig(const std::string& mapName) { return "Map/data/" + mapName + ".txt"; }
  // The name must already carry its suffix, since only the folder is put in front.
  static std::string GetMapDependFile(const std::string& name) { return "Map/" + name; }
  static std::string GetLightMapUrl(const std::string& name) { return "Texture/LightMap/" + name + ".tavno3d"; }
  static std::string GetMiniMapUrl(const std::string& name) { return "Texture/MiniMap/" + name + ".tavno3d"; }
  static std::string GetImageEffectTexUrl(const std::string& name) { return "Texture/ImageEffect/" + name + ".tavno3d"; }
  static std::string GetIllustratedTexture(const std::string& name) {
    return "Texture/IllustratedTexture/" + name + ".tavno3d";
  }
  // The file name gets a prefix as well as a suffix, so the caller passes the bare key: "run"
  // gives "AvatarRes/Clips/Clip_run.tavno3d".
  static std::string GetAniPath(const std::string& key) { return "AvatarRes/Clips/Clip_" + key + ".tavno3d"; }
  static std::string GetBodyPath(const std::string& key) { return "AvatarRes/Model/Model_" + key + ".tavno3d"; }
  static std::string GetAvatarCellPath(const std::string& key) { return "AvatarRes/Cell/" + key + ".tavno3d"; }
  static std::string GetWingPath(const std::string& key) { return "anidata/part/wing/" + key + ".tavno3d"; }
  static std::string GetWeaponPath(const std::string& key) { return "anidata/part/weapon/" + key + ".tavno3d"; }
  // This folder is in lower case, unlike AvatarRes in the neighbouring paths; a case-sensitive
  // lookup treats the two as different folders.
  static std::string GetMountsPath(const std::string& key) { return "avatarres/mounts/" + key + ".tavno3d"; }
  static std::string GetMonsterPath(const std::string& key) { return "AvatarRes/Monster/" + key + ".tavno3d"; }
  static std::string GetNpcPath(const std::string& key) { return "anidata/npc/" + key + ".tavno3d"; }
  static std::string GetEffectPath(const std::string& key) { return "Effect/" + key + ".tavno3d"; }
  static std::string GetUITexturePath(const std::string& key) { return "Texture/UITexture/" + key + ".tavno3d"; }
  // This overload uses the folder UI, not UITexture, and adds a level per module: "bag" and "icon"
  // give "Texture/UI/bag/icon.tavno3d".
  static std::string GetUITexturePath(const std::string& moduleName, const std::string& key) {
    return "Texture/UI/" + moduleName + "/" + key + ".tavno3d";
  }
};
