#pragma once
// Loads a texture from a bundle path through the shared loader into its object's texture widget;
// only the texture of the last Load shows.
#include <functional>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/UITexture.h"

class AutoLoadImage : public engine::Component {
 public:
  std::string loadPath;
  bool pixelPerfect = true;
  std::string url;
  bool isInit = false;
  bool isDestroy = false;
  engine::Ref<engine::UITexture> uiTexture;
  std::function<void()> fnOnLoadComplete;

  void Init();
  void Load(const std::string& url);
  // A new child of parent carrying an AutoLoadImage.
  static AutoLoadImage* Create(engine::GameObject* parent);

  void Awake() override { Init(); }
  void Start() override;
  void OnDestroy() override;

 private:
  void OnLoadComplete(const std::string& u);
};
