/*
 * Finds interface atlases in the common bundle and maps sprite names to them. SetItemIcon fills
 * the table on first use, looks up the icon and assigns it to the sprite. The atlases sit on
 * objects under one inactive holder that survives scene changes, and the table only refers to
 * them, so the holder must outlive its use.
 */
#include "ui/UIAtlasHelp.h"

#include "assets/AssetsManager.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AtlasAsset.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StringUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"

namespace {

const char* kBundle = "UI/Common.tavno3d";

engine::Ref<engine::GameObject>& Holder() {
  static engine::Ref<engine::GameObject> holder;
  return holder;
}

engine::Transform* HolderTransform() {
  // Created on demand, and again if the earlier holder is gone.
  if (!Holder()) {
    engine::GameObject* h = engine::GameObject::Create("UIAtlasHelp");
    h->SetActive(false);
    engine::DontDestroyOnLoad(h);
    Holder() = h;
  }
  return Holder()->transform();
}

bool SameName(const std::string& a, const std::string& b) {
  return engine::StringUtil::ToLower(a) == engine::StringUtil::ToLower(b);
}

// The atlas of a template: found on a hidden copy kept for the rest of the run. A bundle cached
// as its main asset answers every name with it: only an asset of this name counts.
engine::UIAtlas* AtlasOfTemplate(const std::string& name) {
  auto tmpl = AssetsManager::LoadPrefab(kBundle, name + engine::AssetBundle::templateExtension);
  if (!tmpl || !SameName(tmpl->name, name)) return nullptr;
  engine::GameObject* copy = engine::Instantiate(*tmpl, HolderTransform());
  return copy ? copy->GetComponentInChildren<engine::UIAtlas>(true) : nullptr;
}

// The atlas of an atlas asset: an atlas component on a hidden object made for it.
engine::UIAtlas* AtlasOfAsset(const std::string& name) {
  auto asset = AssetsManager::LoadtFromBundle<engine::AtlasAsset>(kBundle, name + ".asset");
  if (!asset || !SameName(asset->name, name)) return nullptr;
  engine::GameObject* go = engine::GameObject::Create(name);
  go->transform()->SetParent(HolderTransform());
  auto* atlas = go->AddComponent<engine::UIAtlas>();
  asset->ApplyTo(*atlas);
  return atlas;
}

engine::UIAtlas* FindAtlas(const std::string& name) {
  // The asset is tried whenever the template yields no atlas, including when its copy carries no
  // atlas component.
  engine::UIAtlas* atlas = AtlasOfTemplate(name);
  return atlas ? atlas : AtlasOfAsset(name);
}

}  // namespace

void UIAtlasHelp::LoadAtlas() {
  if (loaded_) return;
  // Set before the search, so an atlas not found in this pass is not tried again until
  // ResetForTest.
  loaded_ = true;
  for (int i = 1; i <= 99; ++i) {
    engine::UIAtlas* atlas = FindAtlas(engine::StringUtil::Format("Atlas_Icon{0}", i));
    if (!atlas) continue;
    for (const auto& sprite : atlas->spriteList) m_dicIconAtlas[sprite.name] = atlas;
  }
}

engine::UIAtlas* UIAtlasHelp::GetAtlas(const std::string& spriteName) {
  // Uses find because indexing the map would add an empty entry for every unknown name.
  auto it = m_dicIconAtlas.find(spriteName);
  return it == m_dicIconAtlas.end() ? nullptr : it->second.get();
}

void UIAtlasHelp::SetItemIcon(engine::UISprite* sprite, const std::string& iconName) {
  LoadAtlas();
  engine::UIAtlas* atlas = GetAtlas(iconName);
  // Tested before the sprite, so an unknown icon is logged even when the sprite is null.
  if (!atlas) {
    engine::Debug::LogError(engine::StringUtil::Format("Icon图标不存在（找策划）：{0}", iconName));
    return;
  }
  if (!sprite) return;
  sprite->atlas = atlas;
  sprite->spriteName = iconName;
}

engine::UIAtlas* UIAtlasHelp::chatFaceAtlas() {
  if (!m_chatFaceAtlas) m_chatFaceAtlas = FindAtlas("ChatFaceAtlas");
  return m_chatFaceAtlas.get();
}

void UIAtlasHelp::ResetForTest() {
  m_dicIconAtlas.clear();
  m_chatFaceAtlas.reset();
  loaded_ = false;
  // Destroying the holder also destroys the copies and atlas objects parented to it.
  if (engine::GameObject* h = Holder().get()) engine::DestroyImmediate(h);
  Holder().reset();
}
