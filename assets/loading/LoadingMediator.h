#pragma once
// The mediator of the loading screen and its prompt panel: owns at most one of each and routes
// the loading notifications to them.
#include <any>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/loading/LoadingTipPanel.h"
#include "assets/loading/LoadingUI.h"
#include "engine/mvc/Mediator.h"
#include "engine/scene/Template.h"

class LoadingMediator : public engine::mvc::Mediator {
 public:
  static inline const std::string bundlePath = "UI/ModuleUI/LoadingUI.bundle.tavno3d";

  engine::Ref<LoadingUI> m_loadingUI;
  engine::Ref<LoadingTipPanel> m_loadingTipPanel;
  // Name -> handler of the body, filled when the mediator is registered.
  std::unordered_map<std::string, std::function<void(const std::any&)>> m_dicRegHandle;

  std::vector<std::string> ListNotificationInterests() const override;
  void HandleNotification(const engine::mvc::INotification& notification) override;
  void OnRegister() override;

  // "openLoadingPanel": the screen (from the body's template when given) opened and its check started.
  void open(const std::any& data);

 private:
  // A copy of `tmpl` (or of the bundle's template `name`) in the main view's "UITopView".
  static engine::GameObject* CreateView(const std::shared_ptr<engine::Template>& tmpl, const std::string& name);
  LoadingUI* EnsureScreen(const std::shared_ptr<engine::Template>& tmpl);
};
