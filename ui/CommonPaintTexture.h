#pragma once
// Shows a texture bundle on the object's texture widget, at a size (the texture's own when 0 or
// less), depth and pivot, once the shared loader has it.
#include <functional>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/UITexture.h"

class CommonPaintTexture : public engine::Component {
 public:
  engine::Ref<engine::UITexture> texture;
  bool isDestroy = false;

  // Loads url through the asset loader (at once when it holds it already), then shows it and calls
  // tFnLoadEnd when given. A later Show replaces an earlier one still loading.
  void Show(const std::string& url, int width, int height, int depth, engine::UIWidget::Pivot pivot,
            std::function<void()> tFnLoadEnd = nullptr);

  const std::string& url() const { return url_; }
  // The url whose load completed last (empty until one did).
  const std::string& shownUrl() const { return shownUrl_; }

  void OnDestroy() override { isDestroy = true; }

 private:
  engine::UITexture* EnsureTexture();
  void OnLoaded(const std::string& url, int width, int height, int depth, engine::UIWidget::Pivot pivot,
                const std::function<void()>& done);
  std::string url_;
  std::string shownUrl_;
};
