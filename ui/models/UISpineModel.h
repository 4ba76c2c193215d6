#pragma once
// A body model by name inside a window: loaded under a child "Container" that carries its scale,
// kept at an interface depth by an effect widget, playing named actions with an end callback. An
// action asked for while the model loads starts when it arrives.
#include <functional>
#include <string>
#include <vector>

#include "effects/UIEffectWidget.h"
#include "engine/scene/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"

class UISpineModel : public engine::Component {
 public:
  using Callback = std::function<void()>;

  bool isInit = false;
  engine::Ref<engine::GameObject> container;
  engine::Ref<engine::GameObject> model;
  std::string modelName;
  std::string modelUrl;
  engine::Ref<engine::SkeletonAnimation> skeleton;
  std::string actionName;
  bool isLoop = false;
  Callback endFunc;
  engine::Ref<UIEffectWidget> depthWidget;
  bool isShowShadow = true;
  bool needClip = false;

  void SetModel(const std::string& modelName, int depth, float scaleX, float scaleY, bool needClip);
  void LoadRes(const std::string& modelUrl);
  void Play(const std::string& actionName, bool isLoop, Callback fnPlayEnd);
  void SetShadowActive(bool isShow);
  int Depth() const { return depth_; }
  void SetDepth(int value);
  // "_BaseColor" of every mesh renderer below (own material instances) = a + (b - a) x clamp01(time).
  void SetColorLerp(engine::Color coloaA, engine::Color colorB, float time);
  // How many loads were asked of the asset loader (tests).
  int loadRequests() const { return loadRequests_; }

  void OnDestroy() override;

 private:
  void OnLoadCompleted();
  void OnLoadError(const std::vector<std::string>& errors);
  void OnAnimationEnd();
  void ShowShadow();

  int depth_ = 0;
  int loadRequests_ = 0;
};
