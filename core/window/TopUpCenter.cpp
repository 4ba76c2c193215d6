#include "core/window/TopUpCenter.h"

#include <algorithm>
#include <stdexcept>

#include "core/base/GameLayer.h"
#include "core/lua/LuaTools.h"
#include "core/module/LuaModuleProxy.h"
#include "core/module/ModuleManager.h"
#include "engine/ui/UIPanel.h"
#include "platform/GameDebug.h"
#include "ui/UITools.h"

namespace {

const char kCloseTag = 0;

UITopWindow* AttachWindow(engine::GameObject* view, const std::string& winType) {
  const ModuleClass* cls = ModuleManager::FindModuleClass(winType);
  if (!cls) {
    engine::DestroyImmediate(view);
    throw std::runtime_error("No window class named " + winType);
  }
  if (auto* own = dynamic_cast<UITopWindow*>(cls->find(view))) return own;
  Module* added = cls->add(view);
  if (auto* w = dynamic_cast<UITopWindow*>(added)) return w;
  engine::DestroyImmediate(view);
  throw std::runtime_error(winType + " is not a UITopWindow class");
}

}  // namespace

void TopUpCenter::Init(engine::GameObject* root) {
  pRoot = root;
  winDic.Clear();
  maxId = 1;
  dicIgnoreHide = {"SystemTip",    "SystemPopTip",  "SystemGotTip",           "TipRegular",      "TipConfirmUI",
                   "TaskDialogUI", "NpcEntranceUI", "AdventureManualDialogUI", "LoginReConnectUI"};
}

std::string TopUpCenter::NewId() {
  ++maxId;
  return "TopWin_" + std::to_string(maxId);
}

void TopUpCenter::AddTopUp(UITopWindow* window, bool isModel, const std::any& showData) {
  if (!window) return;
  if (window->winId.empty()) {
    window->winId = NewId();
    window->gameObject()->name = window->winId;
  }
  winDic.Set(window->winId, window);
  UITools::SetParent(window->gameObject(), pRoot.get(), true);
  window->onClose.Remove(&kCloseTag);
  window->onClose.Add(&TopUpCenter::OnCloseWindow, &kCloseTag);
  if (engine::GameObject* view = window->GetView()) view->SetActive(true);
  window->SetModel(isModel);
  SetDepthToTop(window);
  window->TriggerShow(showData);
}

void TopUpCenter::OnCloseWindow(Module* window) {
  if (auto* w = dynamic_cast<UITopWindow*>(window)) HandlerOnClose(w, false);
}

void TopUpCenter::HandlerOnClose(UITopWindow* window, bool isDispose) {
  winDic.Remove(window->winId);
  window->SetModel(false);
  window->onClose.Remove(&kCloseTag);
  if (!window->isCache() || isDispose) {
    if (GameDebug::isEnabled) GameDebug::Log("Dispose window :" + window->winId);
    ModuleManager::instance()->DelModule(window->winId);
    window->Dispose();
  } else if (engine::GameObject* view = window->GetView()) {
    view->SetActive(false);
  }
  UpdateDepth();
}

void TopUpCenter::RemoveTopUp(const std::string& id) {
  if (UITopWindow* w = winDic.Get(id)) w->TriggerClose();
}

void TopUpCenter::DisposeWindow(UITopWindow* window) {
  if (!window) return;
  window->onClose.Remove(&kCloseTag);
  window->TriggerClose();
  HandlerOnClose(window, true);
}

void TopUpCenter::CloseAllWindowWithout(const std::optional<std::vector<std::string>>& ids) {
  std::vector<std::string> closing;
  for (const auto& id : winDic.Ids())
    if (!ids || std::find(ids->begin(), ids->end(), id) == ids->end()) closing.push_back(id);
  for (const auto& id : closing)
    if (UITopWindow* w = winDic.Get(id)) w->TriggerClose();
}

void TopUpCenter::Lua_CloseAllWindowWithout(engine::lua::LuaTable ids) {
  std::vector<std::string> list = LuaTools::luaTableToList_string(ids);
  CloseAllWindowWithout(list);
  ids.Dispose();
}

UITopWindow* TopUpCenter::GetWinByName(const std::string& id) { return winDic.Get(id); }

bool TopUpCenter::ContainsWin(const std::string& id) { return winDic.Contains(id); }

void TopUpCenter::DepthTopForTopWindow(UITopWindow* window) {
  if (autoDepth) SetDepthToTop(window);
}

void TopUpCenter::SetDepthToTop(UITopWindow* window) {
  if (!window) return;
  window->transform()->SetAsLastSibling();
  UpdateDepth();
}

void TopUpCenter::UpdateDepth() {
  engine::GameObject* root = pRoot.get();
  if (!root) return;
  int n = 0;
  std::vector<engine::Transform*> children = root->transform()->children();
  for (engine::Transform* child : children) {
    UITopWindow* w = child->GetComponent<UITopWindow>();
    if (!w || w->isDispose) continue;
    int d = windowBaseDepth + windowOffsetDepth * n;
    w->SetDepth(d + 1);
    // Top windows show no mask: one the scripts set gets its depth and stays hidden.
    if (engine::GameObject* mask = w->winMask.get()) {
      if (auto* panel = mask->GetComponent<engine::UIPanel>()) UITools::ChangeUIPanelDepth(panel, d);
      mask->SetActive(false);
    }
    ++n;
  }
}

int TopUpCenter::CompareFunc(UITopWindow* a, UITopWindow* b) {
  if (!a || !b || a == b) return 0;
  if (a->depth() < b->depth()) return -1;
  if (a->depth() > b->depth()) return 1;
  return a->GetInstanceID() < b->GetInstanceID() ? -1 : 1;
}

UITopWindow* TopUpCenter::CreateCustomWin(const std::string& viewName, const std::string& winType,
                                          const std::optional<std::string>& viewUrl) {
  engine::GameObject* view = ModuleManager::CreateView(viewUrl.value_or(commonBundleKey), viewName);
  if (!view) view = engine::GameObject::Create(viewName);
  UITopWindow* window = AttachWindow(view, winType);
  window->TriggerModuleAwake();
  return window;
}

UITopWindow* TopUpCenter::CreateLuaWindow(const std::string& luaClass, const std::string& viewName,
                                          const std::string& viewUrl, const std::string& winType) {
  engine::GameObject* view = ModuleManager::CreateView(viewUrl, viewName);
  if (!view) view = engine::GameObject::Create(viewName);
  UITopWindow* window = AttachWindow(view, winType);
  try {
    LuaModuleProxy::Create(luaClass, window);
    window->TriggerModuleAwake();
  } catch (...) {
    engine::DestroyImmediate(view);
    throw;
  }
  return window;
}

void TopUpCenter::HideSomeTopWindow() {
  for (const auto& id : winDic.Ids()) {
    if (dicIgnoreHide.count(id)) continue;
    if (UITopWindow* w = winDic.Get(id)) UITools::ChangeAllLayer(w->transform(), GameLayer::HIDE);
  }
}

void TopUpCenter::ResetForTest() {
  pRoot.reset();
  winDic.Clear();
  maxId = 0;
  commonBundleKey = "ui/common.tavno3d";
  windowBaseDepth = 4500;
  windowOffsetDepth = 50;
  autoDepth = true;
  notCloseList = {"SystemTip"};
  dicIgnoreHide.clear();
}
