#include "core/window/PopUpCenter.h"

#include <algorithm>
#include <stdexcept>

#include "core/base/LuaPort.h"
#include "core/lua/LuaTools.h"
#include "core/module/LuaModuleProxy.h"
#include "core/module/ModuleManager.h"
#include "engine/ui/UIPanel.h"
#include "platform/GameDebug.h"
#include "ui/UITools.h"

namespace {

// The tag of the stack's close hook on a window's onClose.
const char kCloseTag = 0;

const engine::lua::LuaFunction& Kept(engine::lua::LuaFunction& slot, const std::string& name) {
  if (!slot.IsAlive()) slot = LuaPort::GetLuaFun(name);
  return slot;
}

// The window of class winType on view: the view's own one when it is a UIWindow, else a new one.
// A class that is not a UIWindow fails (the view is destroyed).
UIWindow* AttachWindow(engine::GameObject* view, const std::string& winType) {
  const ModuleClass* cls = ModuleManager::FindModuleClass(winType);
  if (!cls) {
    engine::DestroyImmediate(view);
    throw std::runtime_error("No window class named " + winType);
  }
  if (auto* own = dynamic_cast<UIWindow*>(cls->find(view))) return own;
  Module* added = cls->add(view);
  if (auto* w = dynamic_cast<UIWindow*>(added)) return w;
  engine::DestroyImmediate(view);
  throw std::runtime_error(winType + " is not a UIWindow class");
}

}  // namespace

void PopUpCenter::Init(engine::GameObject* root) {
  pRoot = root;
  winDic.Clear();
  maxId = 1;
}

std::string PopUpCenter::NewId() {
  ++maxId;
  return "Win_" + std::to_string(maxId);
}

void PopUpCenter::AddPopUp(UIWindow* window, bool isModel, const std::any& showData) {
  if (!window) return;
  if (window->winId.empty()) {
    window->winId = NewId();
    window->gameObject()->name = window->winId;
  }
  winDic.Set(window->winId, window);
  UITools::SetParent(window->gameObject(), pRoot.get(), true);
  window->onClose.Remove(&kCloseTag);
  window->onClose.Add(&PopUpCenter::OnCloseWindow, &kCloseTag);
  if (engine::GameObject* view = window->GetView()) view->SetActive(true);
  window->SetModel(isModel);
  SetDepthToTop(window);
  window->TriggerShow(showData);
}

void PopUpCenter::OnCloseWindow(Module* window) {
  if (auto* w = dynamic_cast<UIWindow*>(window)) HandlerOnClose(w, false);
}

void PopUpCenter::HandlerOnClose(UIWindow* window, bool isDispose) {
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

void PopUpCenter::RemovePopUp(const std::string& id) {
  if (UIWindow* w = winDic.Get(id)) w->TriggerClose();
}

void PopUpCenter::DisposeWindow(UIWindow* window) {
  if (!window) return;
  window->onClose.Remove(&kCloseTag);
  window->TriggerClose();
  HandlerOnClose(window, true);
}

void PopUpCenter::CloseAllWindowWithout(const std::optional<std::vector<std::string>>& ids) {
  std::vector<std::string> closing;
  for (const auto& id : winDic.Ids())
    if (!ids || std::find(ids->begin(), ids->end(), id) == ids->end()) closing.push_back(id);
  for (const auto& id : closing)
    if (UIWindow* w = winDic.Get(id)) w->TriggerClose();
}

void PopUpCenter::Lua_CloseAllWindowWithout(engine::lua::LuaTable ids) {
  std::vector<std::string> list = LuaTools::luaTableToList_string(ids);
  CloseAllWindowWithout(list);
  ids.Dispose();
}

UIWindow* PopUpCenter::GetWinByName(const std::string& id) { return winDic.Get(id); }

bool PopUpCenter::ContainsWin(const std::string& id) { return winDic.Contains(id); }

void PopUpCenter::DepthTopForWindow(UIWindow* window) {
  if (autoDepth) SetDepthToTop(window);
}

void PopUpCenter::SetDepthToTop(UIWindow* window) {
  if (!window) return;
  window->transform()->SetAsLastSibling();
  UpdateDepth();
}

void PopUpCenter::UpdateDepth() {
  engine::GameObject* root = pRoot.get();
  if (!root) return;
  int n = 0;
  UIWindow* lastMasked = nullptr;
  std::vector<engine::Transform*> children = root->transform()->children();
  for (engine::Transform* child : children) {
    UIWindow* w = child->GetComponent<UIWindow>();
    // A disposed window goes at the end of the frame: it takes no place any more.
    if (!w || w->isDispose) continue;
    int d = windowBaseDepth + windowOffsetDepth * n;
    w->SetDepth(d + 1);
    if (engine::GameObject* mask = w->winMask.get()) {
      if (auto* panel = mask->GetComponent<engine::UIPanel>()) UITools::ChangeUIPanelDepth(panel, d);
      mask->SetActive(false);
      lastMasked = w;
    }
    ++n;
  }
  if (lastMasked)
    if (engine::GameObject* mask = lastMasked->winMask.get()) mask->SetActive(true);
}

int PopUpCenter::CompareFunc(UIWindow* a, UIWindow* b) {
  if (!a || !b || a == b) return 0;
  if (a->depth() < b->depth()) return -1;
  if (a->depth() > b->depth()) return 1;
  return a->GetInstanceID() < b->GetInstanceID() ? -1 : 1;
}

UIWindow* PopUpCenter::CreateCustomWin(const std::string& viewName, const std::string& winType,
                                       const std::optional<std::string>& viewUrl) {
  engine::GameObject* view = ModuleManager::CreateView(viewUrl.value_or(commonBundleKey), viewName);
  if (!view) view = engine::GameObject::Create(viewName);
  UIWindow* window = AttachWindow(view, winType);
  window->TriggerModuleAwake();
  return window;
}

UIWindow* PopUpCenter::CreateLuaWindow(const std::string& luaClass, const std::string& viewName,
                                       const std::string& viewUrl, const std::string& winType) {
  engine::GameObject* view = ModuleManager::CreateView(viewUrl, viewName);
  if (!view) view = engine::GameObject::Create(viewName);
  UIWindow* window = AttachWindow(view, winType);
  try {
    LuaModuleProxy::Create(luaClass, window);
    window->TriggerModuleAwake();
  } catch (...) {
    engine::DestroyImmediate(view);
    throw;
  }
  return window;
}

void PopUpCenter::ShowTipComfirmUI(UIConfirmTip_Type type, const std::string& title, const std::string& text,
                                   int costTypeID, const std::string& checkStr, std::function<void(bool)> fnOk,
                                   std::function<void()> fnCancel) {
  const engine::lua::LuaFunction& fn = Kept(fnShowTipConfirmUI, LuaPort::LuaPort_ShowTipConfirmUI);
  tipFnOk = std::move(fnOk);
  tipFnCancel = std::move(fnCancel);
  if (fn.IsAlive()) fn.Call(static_cast<int>(type), title, text, costTypeID, checkStr);
}

void PopUpCenter::TipConfirmUIOkFunc(bool value) {
  // Taken out first: the callback may open the next dialog with callbacks of its own.
  std::function<void(bool)> ok = std::move(tipFnOk);
  tipFnOk = nullptr;
  if (ok) ok(value);
}

void PopUpCenter::TipConfirmUICancelFunc() {
  std::function<void()> cancel = std::move(tipFnCancel);
  tipFnCancel = nullptr;
  if (cancel) cancel();
}

void PopUpCenter::LuaChatTipUtilShowSysPopTip(const std::string& content, bool notAddChatChannel) {
  const engine::lua::LuaFunction& fn = Kept(fnShowSysPopTip, LuaPort::LuaPort_ChatTipUtilShowSysPopTip);
  if (fn.IsAlive()) fn.Call(content, notAddChatChannel);
}

void PopUpCenter::LuaChatTipUtilShowPopTip(const std::string& content, bool notAddChatChannel) {
  const engine::lua::LuaFunction& fn = Kept(fnShowPopTip, LuaPort::LuaPort_ChatTipUtilShowPopTip);
  if (fn.IsAlive()) fn.Call(content, notAddChatChannel);
}

void PopUpCenter::LuaChatTipUtilShowSysTip(const std::string& content, bool notAddChatChannel) {
  const engine::lua::LuaFunction& fn = Kept(fnShowSysTip, LuaPort::LuaPort_ChatTipUtilShowSysTip);
  if (fn.IsAlive()) fn.Call(content, notAddChatChannel);
}

void PopUpCenter::ResetForTest() {
  pRoot.reset();
  winDic.Clear();
  maxId = 0;
  commonBundleKey = "ui/common.tavno3d";
  windowBaseDepth = 3900;
  windowOffsetDepth = 100;
  autoDepth = true;
  tipFnOk = nullptr;
  tipFnCancel = nullptr;
  fnShowTipConfirmUI.Dispose();
  fnShowSysPopTip.Dispose();
  fnShowPopTip.Dispose();
  fnShowSysTip.Dispose();
}
