#include "ui/UIAtlasHelp.h"

#include "assets/AssetsManager.h"
#include "engine/assets/AssetBundle.h"
#include "engine/runtime/StringUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"

namespace {

const char* kBundle = "UI/Common.tavno3d";

engine::Ref<engine::GameObject>& Holder() {
  static engine::Ref<engine::GameObject> holder;
  return holder;
}

// The atlas of a template: found on a hidden copy kept for the rest of the run.
engine::UIAtlas* AtlasOf(const std::shared_ptr<engine::Object>& asset, const std::string& name) {
  auto tmpl = std::dynamic_pointer_cast<engine::Template>(asset);
  // A bundle cached as its main asset answers every name with it: only a template of this name counts.
  if (!tmpl || engine::StringUtil::ToLower(tmpl->name) != engine::StringUtil::ToLower(name)) return nullptr;
  if (!Holder()) {
    engine::GameObject* h = engine::GameObject::Create("UIAtlasHelp");
    h->SetActive(false);
    engine::DontDestroyOnLoad(h);
    Holder() = h;
  }
  engine::GameObject* copy = engine::Instantiate(*tmpl, Holder()->transform());
  return copy ? copy->GetComponentInChildren<engine::UIAtlas>(true) : nullptr;
}

}  // namespace

void UIAtlasHelp::LoadAtlas() {
  if (loaded_) return;
  loaded_ = true;
  for (int i = 1; i <= 99; ++i) {
    std::string name = "Atlas_Icon" + std::to_string(i);
    engine::UIAtlas* atlas =
        AtlasOf(AssetsManager::LoadPrefabFromBundle(kBundle, name + engine::AssetBundle::templateExtension), name);
    if (!atlas) atlas = AtlasOf(AssetsManager::LoadPrefabFromBundle(kBundle, name + ".asset"), name);
    if (!atlas) continue;
    for (const auto& sprite : atlas->spriteList) dicIcon[sprite.name] = atlas;
  }
}

engine::UIAtlas* UIAtlasHelp::GetAtlas(const std::string& spriteName) {
  auto it = dicIcon.find(spriteName);
  return it == dicIcon.end() ? nullptr : it->second.get();
}

void UIAtlasHelp::ResetForTest() {
  dicIcon.clear();
  loaded_ = false;
  if (engine::GameObject* h = Holder().get()) engine::DestroyImmediate(h);
  Holder().reset();
}
