#include "ui/text/FaceSprite.h"

#include "assets/AssetsManager.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StringUtil.h"
#include "engine/ui/UISpriteAnimation.h"
#include "ui/UIAtlasHelp.h"

namespace FaceSprite {

namespace {
const char* kBundle = "UI/Common.tavno3d";
engine::Ref<engine::UIAtlas>& Atlas() {
  static engine::Ref<engine::UIAtlas> atlas;
  return atlas;
}
engine::Ref<engine::GameObject>& Holder() {
  static engine::Ref<engine::GameObject> holder;
  return holder;
}
}  // namespace

engine::UIAtlas* ChatFaceAtlas() {
  if (engine::UIAtlas* a = Atlas().get()) return a;
  for (const char* asset : {"ChatFaceAtlas.prefab", "ChatFaceAtlas.asset"}) {
    auto tmpl = std::dynamic_pointer_cast<engine::Template>(AssetsManager::LoadPrefabFromBundle(kBundle, asset));
    // A bundle cached as its main asset answers every name with it: only this template counts.
    if (!tmpl || engine::StringUtil::ToLower(tmpl->name) != "chatfaceatlas") continue;
    if (!Holder()) {
      engine::GameObject* h = engine::GameObject::Create("ChatFaceAtlas");
      h->SetActive(false);
      engine::DontDestroyOnLoad(h);
      Holder() = h;
    }
    if (engine::GameObject* copy = engine::Instantiate(*tmpl, Holder()->transform()))
      Atlas() = copy->GetComponentInChildren<engine::UIAtlas>(true);
    if (Atlas()) break;
  }
  return Atlas().get();
}

void SetItemIcon(engine::UISprite* sprite, const std::string& iconName) {
  if (!sprite) return;
  UIAtlasHelp::LoadAtlas();
  engine::UIAtlas* atlas = UIAtlasHelp::GetAtlas(iconName);
  if (!atlas) {
    // The name comes from chat text: a warning, not an error report.
    engine::Debug::LogWarning("Icon图标不存在（找策划）：" + iconName);
    return;
  }
  sprite->atlas = atlas;
  sprite->spriteName = iconName;
}

int SetUp(engine::Transform* face, const FaceIndexInfo& info, int depth, float scaleSize) {
  auto* sprite = face->GetComponent<engine::UISprite>();
  auto* anim = face->GetComponent<engine::UISpriteAnimation>();
  if (!sprite) return 0;
  sprite->depth = depth;
  if (info.isIcon) {
    if (anim) anim->SetEnabled(false);
    SetItemIcon(sprite, info.face_url);
    sprite->width = info.faceInfo ? info.faceInfo->face_width() : 0;
    sprite->height = info.faceInfo ? info.faceInfo->face_height() : 0;
    return sprite->height;
  }
  const std::string name = info.faceInfo ? info.faceInfo->face_name() : std::string();
  sprite->atlas = ChatFaceAtlas();
  // The animation shows its first frame when it gets its prefix: the face is sized after it.
  if (anim) {
    anim->SetEnabled(true);
    anim->SetNamePrefix(name);
  }
  sprite->spriteName = name + "1";
  sprite->MakePixelPerfect();
  sprite->width = static_cast<int>(scaleSize * static_cast<float>(sprite->width));
  sprite->height = static_cast<int>(scaleSize * static_cast<float>(sprite->height));
  return sprite->height;
}

void ResetForTest() {
  Atlas().reset();
  if (engine::GameObject* h = Holder().get()) engine::DestroyImmediate(h);
  Holder().reset();
}

}  // namespace FaceSprite
