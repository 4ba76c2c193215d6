/*
 * Paints a bundled image on the object's texture widget at a requested depth, pivot and size. Show
 * remembers the path and reaches OnLoaded at once or from the loader's callback, and OnLoaded
 * drops a result whose path is no longer the one last requested.
 */
#include "ui/CommonPaintTexture.h"

#include "assets/GameLoader.h"
#include "core/base/GameVars.h"
#include "engine/runtime/Debug.h"

engine::UITexture* CommonPaintTexture::EnsureTexture() {
  if (!texture) texture = gameObject()->GetOrAddComponent<engine::UITexture>();
  return texture.get();
}

void CommonPaintTexture::Show(const std::string& url, int width, int height, int depth, engine::UIWidget::Pivot pivot,
                              std::function<void()> tFnLoadEnd) {
  EnsureTexture();
  url_ = url;
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) {
    // tFnLoadEnd is not called on this path.
    engine::Debug::LogWarning("CommonPaintTexture : no loader for " + url);
    return;
  }
  if (loader->IsLoadedData(url)) {
    OnLoaded(url, width, height, depth, pivot, tFnLoadEnd);
    return;
  }
  engine::Ref<CommonPaintTexture> self(this);
  loader->Load(url, [self, url, width, height, depth, pivot, tFnLoadEnd] {
    if (self) self->OnLoaded(url, width, height, depth, pivot, tFnLoadEnd);
  });
}

void CommonPaintTexture::OnLoaded(const std::string& url, int width, int height, int depth,
                                  engine::UIWidget::Pivot pivot, const std::function<void()>& done) {
  if (isDestroy || url != url_) return;
  engine::UITexture* w = EnsureTexture();
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  // Data that is not a texture clears the picture, and done still runs.
  w->mainTexture = loader ? std::dynamic_pointer_cast<engine::Texture>(loader->GetData_Obj(url)) : nullptr;
  w->depth = depth;
  // A zero or negative side selects the picture's own pixel size instead.
  if (width <= 0 || height <= 0) {
    w->MakePixelPerfect();
  } else {
    w->width = width;
    w->height = height;
  }
  w->pivot = pivot;
  shownUrl_ = url;
  if (done) done();
}
