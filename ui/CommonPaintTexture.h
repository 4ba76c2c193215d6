#pragma once
// Shows a texture from an interface texture bundle on the object's widget. The texture is not
// drawn: the widget takes the size, depth and pivot, and the url shown is kept.
#include <functional>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/UIWidget.h"

class CommonPaintTexture : public engine::Component {
 public:
  // Loads url through the asset loader (at once when it holds it already), then shows it at that
  // size, depth and pivot and calls tFnLoadEnd when given. A load error is logged.
  void Show(const std::string& url, int width, int height, int depth, engine::UIWidget::Pivot pivot,
            std::function<void()> tFnLoadEnd = nullptr);

  const std::string& url() const { return url_; }
  // The url whose texture shows (empty until a load completed).
  const std::string& shownUrl() const { return shownUrl_; }

 private:
  void OnLoaded(const std::string& url, std::function<void()> done);
  std::string url_;
  std::string shownUrl_;
  int width_ = 0, height_ = 0, depth_ = 0;
  engine::UIWidget::Pivot pivot_ = engine::UIWidget::Pivot::Center;
};
