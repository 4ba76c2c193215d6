/*
 * Builds the named view containers once and afterwards looks them up by name for everything else
 * it does. Opened modules arrive through a hook on ModuleUtil and are parented under their
 * container; the show, hide and close methods walk the direct children of one or more containers.
 * Hiding takes three separate forms, by layer, by active flag and by panel alpha, and each has to
 * be undone by its own counterpart.
 */
#include "core/window/MainView.h"

#include "core/base/AppFacade.h"
#include "core/base/GameLayer.h"
#include "core/scene/GameScene.h"
#include "core/base/GameVars.h"
#include "core/base/NoticeConst.h"
#include "core/config/LuaConfigHelp.h"
#include "core/module/Module.h"
#include "core/module/ModuleManager.h"
#include "core/module/ModuleParams.h"
#include "core/module/ModuleUtil.h"
#include "core/window/PopUpCenter.h"
#include "core/window/TopUpCenter.h"
#include "core/window/UIWindow.h"
#include "engine/lua/BoxedValue.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIToolkit.h"
#include "platform/bridge/BridgeControl.h"
#include "ui/UITools.h"

namespace {
// The tag of the main view's open hook on ModuleUtil.HandlerModuleOpenFun.
const char kOpenTag = 0;

// Returns a copy of the child list, so closing or re-parenting a child does not disturb the
// caller's loop. A null container gives an empty list, which lets callers pass a failed lookup
// straight in.
std::vector<engine::GameObject*> Children(engine::GameObject* container) {
  std::vector<engine::GameObject*> out;
  if (!container) return out;
  for (engine::Transform* t : container->transform()->children()) out.push_back(t->gameObject());
  return out;
}
}  // namespace

// Each container has a bit of its own, so masks can be combined: 12 is 4 + 8, the popup and the
// top view. UIStoryTopView and SceneView have no bit and are untouched by the mask methods.
const std::vector<std::pair<int, std::string>>& MainView::MountNodes() {
  static const std::vector<std::pair<int, std::string>> nodes = {{1, ViewContainerType::UIBaseView},
                                                                  {2, ViewContainerType::UIBaseView2},
                                                                  {4, ViewContainerType::UIPopupView},
                                                                  {8, ViewContainerType::UITopView}};
  return nodes;
}

MainView* MainView::Create() {
  engine::UIRoot* root = GameVars::uiRoot.get();
  if (!root) {
    engine::Debug::LogError("MainView.Create: there is no UI Root (GameVars.uiRoot); the view containers cannot be made");
    return nullptr;
  }
  return root->gameObject()->AddComponent<MainView>();
}

// The static is set first, so code called from Init can already reach the main view.
void MainView::Awake() {
  ins = this;
  Init();
}

void MainView::Init() {
  engine::GameObject* root = gameObject();
  // This node only groups the two base views; it is not entered in dicContainer, so
  // GetViewContainer does not find it.
  engine::GameObject* base = engine::UIToolkit::AddChild(root);
  base->name = "containerBase";
  containerBase = base;
  auto add = [this](engine::GameObject* parent, const std::string& name) {
    engine::GameObject* c = engine::UIToolkit::AddChild(parent);
    c->name = name;
    dicContainer[name] = c;
    return c;
  };
  engine::GameObject* popup = add(root, ViewContainerType::UIPopupView);
  engine::GameObject* baseView = add(base, ViewContainerType::UIBaseView);
  engine::GameObject* baseView2 = add(base, ViewContainerType::UIBaseView2);
  engine::GameObject* top = add(root, ViewContainerType::UITopView);
  add(root, ViewContainerType::UIStoryTopView);
  // Created outside the UI root, hence it needs its own DontDestroyOnLoad call below to survive a
  // scene change.
  engine::GameObject* sceneView = engine::GameObject::Create(ViewContainerType::SceneView);
  dicContainer[ViewContainerType::SceneView] = sceneView;

  engine::DontDestroyOnLoad(root);
  engine::DontDestroyOnLoad(sceneView);
  // The stacks and the mediator start only now, when the containers they rely on exist.
  PopUpCenter::Init(popup);
  TopUpCenter::Init(top);
  RegisterMediator();
  GameScene::instance()->AddContainerToLayer(0, baseView);
  GameScene::instance()->AddContainerToLayer(1, baseView2);

  dicIgnoreEscClose = {"LoadingUI",    "ArenaStartUI",        "TaskRaidCopyCrossUI",     "CommonCloudyLoadingModuleUI",
                       "CommonRaidLoadingModuleUI", "SystemGotTip", "SystemPopTip", "SystemZoneSpeakerTip",
                       "SystemSpecialTip", "FightStrengthUI", "LoginAgreementSecretTip"};
}

void MainView::OnDestroy() {
  BehaviourMediator::OnDestroy();
  // If another main view has taken over ins in the meantime, it stays in place.
  if (ins == this) ins = nullptr;
}

std::optional<std::vector<std::string>> MainView::GetListNotificationInterests() {
  return std::vector<std::string>{NoticeConst::CREATE_MODULE, NoticeConst::ENTER_GAME};
}

void MainView::OnRegister() {
  // The hook can outlive this object, so it holds a reference that is tested at each call instead
  // of a bare this.
  engine::Ref<MainView> self(this);
  ModuleUtil::HandlerModuleOpenFun.Set(
      [self](Module* module) {
        if (MainView* v = self.get()) v->HandlerModuleOpenFun(module);
      },
      &kOpenTag);
}

void MainView::OnRemove() {
  // Clears the hook only if it carries this file's tag, leaving it alone otherwise.
  if (ModuleUtil::HandlerModuleOpenFun.Contains(&kOpenTag)) ModuleUtil::HandlerModuleOpenFun.Clear();
}

engine::GameObject* MainView::GetViewContainer(const std::string& name) const {
  auto it = dicContainer.find(name);
  return it == dicContainer.end() ? nullptr : it->second.get();
}

// A module whose container name is unknown falls back to UIBaseView, so its view still gets a
// parent.
void MainView::HandlerModuleOpenFun(Module* module) {
  if (!module) return;
  engine::GameObject* container = GetViewContainer(ModuleManager::instance()->GetModuleInfoContainer(module->moduleName()));
  if (!container) container = GetViewContainer(ViewContainerType::UIBaseView);
  UITools::SetParent(module->GetView(), container, true);
}

void MainView::SetUINodes(engine::GameObject* obj, const std::string& viewContainerType) {
  if (!obj) return;
  int bit = 0;
  for (const auto& [b, name] : MountNodes())
    if (name == viewContainerType) bit = b;
  if (bit == 0) return;
  // Hidden only if the container's bit is in gameNodes and uiNeedShow is false. With gameNodes 8
  // and uiNeedShow false, a view in UITopView (8) goes to HIDE, while one in UIPopupView (4) stays
  // on UI_LAYER.
  int layer = !(gameNodes & bit) || uiNeedShow ? GameLayer::UI_LAYER : GameLayer::HIDE;
  UITools::ChangeAllLayer(obj->transform(), layer);
}

// Stores the state for views opened later, which SetUINodes then places, and moves the existing
// ones now. With nodes 12 and needShow false the popup and top containers go to HIDE; containers
// outside the mask keep their present layer.
void MainView::SetUIMountNodesStatus(int nodes, bool needShow) {
  gameNodes = nodes;
  uiNeedShow = needShow;
  for (const auto& [bit, name] : MountNodes()) {
    if (!(nodes & bit)) continue;
    if (engine::GameObject* c = GetViewContainer(name))
      UITools::ChangeAllLayer(c->transform(), needShow ? GameLayer::UI_LAYER : GameLayer::HIDE);
  }
}

void MainView::CloseAllChildWindow_UIMountNodes(int nodes) {
  for (const auto& [bit, name] : MountNodes())
    if (nodes & bit) CloseAllChildWindow(GetViewContainer(name));
}

// Asks for each close through a HANDLE_MODULE notification instead of destroying the child here.
// Children without a Module are passed over.
void MainView::CloseAllChildWindow(engine::GameObject* container) {
  for (engine::GameObject* child : Children(container)) {
    Module* module = child->GetComponent<Module>();
    if (!module) continue;
    AppFacade::instance()->SendNotification(
        NoticeConst::HANDLE_MODULE,
        engine::lua::Box(std::make_shared<ModuleParams>(module->moduleName(), ModuleParams::act_Close, std::string(), false)));
  }
}

void MainView::CloseAllPopWindow() {
  for (engine::GameObject* child : Children(GetViewContainer(ViewContainerType::UIPopupView)))
    if (UIWindow* w = child->GetComponent<UIWindow>()) w->TriggerClose();
}

// Switches the objects off without closing them, so RecoverAllPopWindow can bring them back.
void MainView::HideAllPopWindow_Except_TaskPopUI() {
  for (engine::GameObject* child : Children(GetViewContainer(ViewContainerType::UIPopupView)))
    if (UIWindow* w = child->GetComponent<UIWindow>(); w && w->moduleName() != "TaskPopUI") child->SetActive(false);
}

// Keeps no record of what was hidden: each UIWindow in the popup container is activated, whatever
// switched it off.
void MainView::RecoverAllPopWindow() {
  for (engine::GameObject* child : Children(GetViewContainer(ViewContainerType::UIPopupView)))
    if (child->GetComponent<UIWindow>()) child->SetActive(true);
}

// Reaches beyond the popups to the direct children of all containers in dicContainer. Only the
// panel alpha changes, so the objects stay active and CheckUIIsShow still counts them as shown.
void MainView::HideAllPopWindow_Except_ControlUI(bool isOpen) {
  for (const auto& [name, container] : dicContainer) {
    for (engine::GameObject* child : Children(container.get())) {
      if (child->name.empty() || child->name == "ControlUI" || child->name == "GMBloomUI") continue;
      if (auto* panel = child->GetComponent<engine::UIPanel>()) panel->alpha = isOpen ? 1.0f : 0.0f;
    }
  }
}

// The first child with the name decides, even if a later container holds another. Being active is
// not enough, since a view on the HIDE layer is active but not seen.
bool MainView::CheckUIIsShow(const std::string& uiName) const {
  for (const auto& [name, container] : dicContainer)
    for (engine::GameObject* child : Children(container.get()))
      if (child->name == uiName) return child->activeInHierarchy() && child->layer != GameLayer::HIDE;
  return false;
}

void MainView::SetGuideWindowActive(bool isActive) {
  for (engine::GameObject* child : Children(GetViewContainer(ViewContainerType::UITopView)))
    if (Module* m = child->GetComponent<Module>(); m && m->moduleName() == "GuideTipUI") child->SetActive(isActive);
}

void MainView::SuccessivelyToCloseTopOrPopModule() {
  if (GameScene::instance()->isBusy()) return;
  PluginsBridge::BridgeControl* control = PluginsBridge::BridgeControl::Instance();
  // The null test on control must stay ahead of the bridge() call below. Outside an Android device
  // with SDK login, the game's own dialog is used.
  if (GameVars::isUseSdkLogin && engine::Application::platform() == engine::RuntimePlatform::Android &&
      !engine::Application::isEditor() && control) {
    PluginsBridge::IBridge* bridge = control->bridge();
    // The answer is a string, so anything other than "true" falls through to the confirmation
    // below.
    if (bridge && bridge->getValue("has_show_exit_dialog") == "true") {
      control->Quit(true);
      return;
    }
  }
  // Cost 0, an empty check text and a null cancel callback make this a plain two-button question;
  // cancelling runs nothing.
  PopUpCenter::ShowTipComfirmUI(
      PopUpCenter::UIConfirmTip_Type::DOUBLE_BTN_TEXT, LuaConfigHelp::GetUIText("UI_TEXT_XITONG_TISHI", ""),
      LuaConfigHelp::GetUIText("UI_TEXT_EXIT_GAME_CONFIRM_STR", ""), 0, "",
      [](bool) {
        // Without a bridge component the engine ends the application itself.
        if (PluginsBridge::BridgeControl* c = PluginsBridge::BridgeControl::Instance()) c->Quit(false);
        else engine::Application::Quit(0);
      },
      nullptr);
}
