#pragma once
// The icon table: sprite name -> the interface atlas that holds it, over atlases 1 to 99 of the
// common interface bundle; and the chat-face atlas of that bundle.
#include <map>
#include <string>

#include "engine/ui/UIAtlas.h"
#include "engine/ui/UISprite.h"

class UIAtlasHelp {
 public:
  // Once per process (nothing while the icon table exists): for i from 1 to 99 the atlas of the
  // template "Atlas_Icon{i}.prefab" of "UI/Common.tavno3d", else its atlas asset
  // "Atlas_Icon{i}.asset"; every sprite name goes into the icon table (a later atlas wins).
  static void LoadAtlas();
  // The atlas holding a sprite; null when no atlas holds it.
  static engine::UIAtlas* GetAtlas(const std::string& spriteName);
  static bool isLoaded() { return loaded_; }
  // Puts the named icon on a sprite (its atlas, then its name); an icon no atlas holds is logged
  // as an error and the sprite stays as it was.
  static void SetItemIcon(engine::UISprite* sprite, const std::string& iconName);
  // The atlas of the template "ChatFaceAtlas.prefab", else of the asset "ChatFaceAtlas.asset";
  // kept once found, looked for again while missing.
  static engine::UIAtlas* chatFaceAtlas();

  // The atlases live on hidden copies of their templates under a persistent holder object.
  static inline std::map<std::string, engine::Ref<engine::UIAtlas>> m_dicIconAtlas;
  static inline engine::Ref<engine::UIAtlas> m_chatFaceAtlas;

  // Drops the icon table and the face atlas (tests).
  static void ResetForTest();

 private:
  static inline bool loaded_ = false;
};
