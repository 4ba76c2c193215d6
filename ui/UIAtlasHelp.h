#pragma once
// The icon table: sprite name -> the interface atlas that holds it, over atlases 1 to 99 of the
// common interface bundle.
#include <map>
#include <string>

#include "engine/ui/UIAtlas.h"

class UIAtlasHelp {
 public:
  // Once per process (nothing while the icon table exists): for i from 1 to 99 the atlas of the
  // view template "Atlas_Icon{i}" of "UI/Common.tavno3d", else its atlas asset
  // "Atlas_Icon{i}.asset"; every sprite name goes into the icon table (a later atlas wins).
  static void LoadAtlas();
  // The atlas holding a sprite; null when no atlas holds it.
  static engine::UIAtlas* GetAtlas(const std::string& spriteName);
  static bool isLoaded() { return loaded_; }

  // The atlases live on hidden copies of their templates under a persistent holder object.
  static inline std::map<std::string, engine::Ref<engine::UIAtlas>> dicIcon;

  // Drops the icon table (tests).
  static void ResetForTest();

 private:
  static inline bool loaded_ = false;
};
