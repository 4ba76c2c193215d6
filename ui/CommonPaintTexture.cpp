#include "ui/CommonPaintTexture.h"

#include "assets/GameLoader.h"
#include "core/base/GameVars.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StringUtil.h"

void CommonPaintTexture::Show(const std::string& url, int width, int height, int depth, engine::UIWidget::Pivot pivot,
                              std::function<void()> tFnLoadEnd) {
  url_ = url;
  width_ = width;
  height_ = height;
  depth_ = depth;
  pivot_ = pivot;
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) {
    engine::Debug::LogWarning("CommonPaintTexture : no loader for " + url);
    return;
  }
  if (loader->IsLoadedData(url)) {
    OnLoaded(url, std::move(tFnLoadEnd));
    return;
  }
  engine::Ref<CommonPaintTexture> self(this);
  loader->Load(
      url, [self, url, tFnLoadEnd] { if (self) self->OnLoaded(url, tFnLoadEnd); }, {}, {},
      [url](const std::vector<std::string>& errors) {
        engine::Debug::LogError("CommonPaintTexture : OnLoadError : " + url + " " +
                                (errors.empty() ? std::string() : errors.front()));
      });
}

void CommonPaintTexture::OnLoaded(const std::string& url, std::function<void()> done) {
  if (url != url_) return;  // a later Show replaced this one
  engine::UIWidget* w = gameObject()->GetOrAddComponent<engine::UIWidget>();
  w->width = width_;
  w->height = height_;
  w->depth = depth_;
  w->pivot = pivot_;
  shownUrl_ = url;
  if (done) done();
}
