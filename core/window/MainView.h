#pragma once
// The component on the UI root that owns the view containers, starts the two window stacks on
// theirs, puts opened plain modules into the container their row names, lays opened views on the
// shown or hidden layer by the mount-node switches, and carries the back-key action.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/module/BehaviourMediator.h"
#include "core/window/ViewContainerType.h"

class Module;

class MainView : public BehaviourMediator {
 public:
  // The one main view, set at creation; null once it is destroyed.
  static inline engine::Ref<MainView> ins;
  // Screens the back key is not to close (nothing reads it).
  static inline std::set<std::string> dicIgnoreEscClose;

  engine::Ref<engine::GameObject> containerBase;
  // Mount nodes (1 "UIBaseView", 2 "UIBaseView2", 4 "UIPopupView", 8 "UITopView"): containers
  // whose layer follows uiNeedShow.
  int gameNodes = 8;
  bool uiNeedShow = true;
  std::map<std::string, engine::Ref<engine::GameObject>> dicContainer;

  // Attaches the main view to the UI root's object (GameVars.uiRoot); null, with an error, when
  // there is no UI root.
  static MainView* Create();

  void Awake() override;
  void OnDestroy() override;
  std::optional<std::vector<std::string>> GetListNotificationInterests() override;
  void OnRegister() override;
  void OnRemove() override;
  std::string MediatorName() const override { return "MainView_Mediator"; }

  engine::GameObject* GetViewContainer(const std::string& name) const;
  const std::map<std::string, engine::Ref<engine::GameObject>>& DicContainer() const { return dicContainer; }

  // Re-parents the module's view under the container its row names ("UIBaseView" when none).
  void HandlerModuleOpenFun(Module* module);
  // Lays an opened view on layer 8 or 31 by the mount-node rules of its container.
  void SetUINodes(engine::GameObject* obj, const std::string& viewContainerType);

  void SetUIMountNodesStatus(int nodes, bool needShow);
  void CloseAllChildWindow_UIMountNodes(int nodes);
  void CloseAllChildWindow(engine::GameObject* container);
  void CloseAllPopWindow();
  void HideAllPopWindow_Except_TaskPopUI();
  void RecoverAllPopWindow();
  void HideAllPopWindow_Except_ControlUI(bool isOpen);
  bool CheckUIIsShow(const std::string& uiName) const;
  void SetGuideWindowActive(bool isActive);
  // The back key: nothing during a scene switch; the SDK's own exit when it shows its own exit
  // dialog; otherwise one exit confirmation whose OK quits.
  void SuccessivelyToCloseTopOrPopModule();

 private:
  void Init();
  // The containers in the order of the mount-node bits 1, 2, 4, 8.
  static const std::vector<std::pair<int, std::string>>& MountNodes();
};
