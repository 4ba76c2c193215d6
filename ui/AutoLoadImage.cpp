/*
 * Shows a bundled texture on the object, asking the shared loader to fetch it when the data is not
 * already there. Load records the requested path in url, and both the immediate and the deferred
 * route end in OnLoadComplete, which compares against it before touching the widget.
 * fnOnLoadComplete runs after a texture has been set, not after a failed load.
 */
#include "ui/AutoLoadImage.h"

#include "assets/GameLoader.h"
#include "core/base/GameVars.h"
#include "engine/ui/UIToolkit.h"

void AutoLoadImage::Init() {
  if (isInit) return;
  isInit = true;
  uiTexture = gameObject()->GetOrAddComponent<engine::UITexture>();
}

void AutoLoadImage::Start() {
  if (!loadPath.empty()) Load(loadPath);
}

void AutoLoadImage::OnDestroy() {
  fnOnLoadComplete = nullptr;
  isDestroy = true;
}

void AutoLoadImage::Load(const std::string& u) {
  url = u;
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) return;
  if (loader->IsLoadedData(u)) {
    OnLoadComplete(u);
    return;
  }
  engine::Ref<AutoLoadImage> self(this);
  loader->Load(std::vector<std::string>{u}, [self, u] {
    if (self) self->OnLoadComplete(u);
  });
}

void AutoLoadImage::OnLoadComplete(const std::string& u) {
  if (isDestroy || u != url) return;
  // Load may run before Awake, so the widget is fetched here too; isInit makes a repeat do
  // nothing.
  Init();
  engine::UITexture* tex = uiTexture.get();
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!tex || !loader) return;
  // A failed load leaves the texture shown before.
  auto texture = loader->IsLoadedData(u) ? std::dynamic_pointer_cast<engine::Texture>(loader->GetData_Obj(u)) : nullptr;
  if (!texture) return;
  tex->mainTexture = std::move(texture);
  if (pixelPerfect) tex->MakePixelPerfect();
  if (fnOnLoadComplete) fnOnLoadComplete();
}

AutoLoadImage* AutoLoadImage::Create(engine::GameObject* parent) {
  engine::GameObject* go = engine::UIToolkit::AddChild(parent);
  return go->AddComponent<AutoLoadImage>();
}
