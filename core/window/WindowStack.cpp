/*
 * Keeps the open windows in the center's winDic and under its pRoot, where sibling order decides
 * depth. Add registers a window, hooks its close and shows it; a close comes back through onClose
 * to HandlerOnClose, which unregisters the window, hides or disposes it and numbers the rest
 * again. Steps call each other through C::, so a center that declares its own version of a step
 * has that one used.
 */
#include "core/window/WindowStack.h"

#include <algorithm>
#include <stdexcept>

#include "core/lua/LuaTools.h"
#include "core/module/LuaModuleProxy.h"
#include "core/module/ModuleManager.h"
#include "core/window/PopUpCenter.h"
#include "core/window/TopUpCenter.h"
#include "engine/ui/UIPanel.h"
#include "platform/GameDebug.h"
#include "ui/UITools.h"

namespace {

// The tag of a stack's close hook on a window's onClose.
template <class C>
const char kCloseTag = 0;

// The name is read for the error text of AttachWindow, so a further window class needs its own
// specialisation.
template <class W>
const char* const kWindowClass = nullptr;
template <>
const char* const kWindowClass<UIWindow> = "UIWindow";
template <>
const char* const kWindowClass<UITopWindow> = "UITopWindow";

// The window of class winType on view: the view's own one when it is a W, else a new one.
// A class that is not a W fails (the view is destroyed).
template <class W>
W* AttachWindow(engine::GameObject* view, const std::string& winType) {
  const ModuleClass* cls = ModuleManager::FindModuleClass(winType);
  if (!cls) {
    engine::DestroyImmediate(view);
    throw std::runtime_error("No window class named " + winType);
  }
  // A component found on the view counts only when it is a W; otherwise a new one is added below.
  if (auto* own = dynamic_cast<W*>(cls->find(view))) return own;
  Module* added = cls->add(view);
  // When the added module is not a W, the view goes with it before the throw, so the caller has
  // nothing left to destroy.
  if (auto* w = dynamic_cast<W*>(added)) return w;
  engine::DestroyImmediate(view);
  throw std::runtime_error(winType + " is not a " + kWindowClass<W> + " class");
}

}  // namespace

template <class C, class W>
void WindowStack<C, W>::Add(W* window, bool isModel, const std::any& showData) {
  if (!window) return;
  // A window that already has an id, such as a module name set by WindowStacks::Named, keeps it
  // and is registered under it.
  if (window->winId.empty()) {
    window->winId = C::NewId();
    window->gameObject()->name = window->winId;
  }
  C::winDic.Set(window->winId, window);
  UITools::SetParent(window->gameObject(), C::pRoot.get(), true);
  // Removing before adding leaves one close hook when the same window is opened again.
  window->onClose.Remove(&kCloseTag<C>);
  window->onClose.Add(&C::OnCloseWindow, &kCloseTag<C>);
  // Closing a cached window leaves its view inactive, so it is switched on before the show.
  if (engine::GameObject* view = window->GetView()) view->SetActive(true);
  window->SetModel(isModel);
  C::SetDepthToTop(window);
  // The show comes last: by then the window is registered, parented, active and at its depth.
  window->TriggerShow(showData);
}

template <class C, class W>
void WindowStack<C, W>::OnCloseWindow(Module* window) {
  if (auto* w = dynamic_cast<W*>(window)) C::HandlerOnClose(w, false);
}

template <class C, class W>
void WindowStack<C, W>::HandlerOnClose(W* window, bool isDispose) {
  // The entry goes first, so an id lookup made during the rest of the close no longer finds this
  // window.
  C::winDic.Remove(window->winId);
  window->SetModel(false);
  window->onClose.Remove(&kCloseTag<C>);
  // A cached window is only hidden and can be added again; isDispose overrides the cache.
  if (!window->isCache() || isDispose) {
    if (GameDebug::isEnabled) GameDebug::Log("Dispose window :" + window->winId);
    // The id is still needed here, so this stands before Dispose.
    ModuleManager::instance()->DelModule(window->winId);
    window->Dispose();
  } else if (engine::GameObject* view = window->GetView()) {
    view->SetActive(false);
  }
  C::UpdateDepth();
}

template <class C, class W>
void WindowStack<C, W>::Remove(const std::string& id) {
  // An unknown id does nothing. The entry itself is dropped by the close hook, not here.
  if (W* w = C::winDic.Get(id)) w->TriggerClose();
}

template <class C, class W>
void WindowStack<C, W>::DisposeWindow(W* window) {
  if (!window) return;
  // With the hook still on, TriggerClose would run HandlerOnClose once with isDispose false, and
  // the call below would run it a second time.
  window->onClose.Remove(&kCloseTag<C>);
  window->TriggerClose();
  C::HandlerOnClose(window, true);
}

template <class C, class W>
void WindowStack<C, W>::CloseAllWindowWithout(const std::optional<std::vector<std::string>>& ids) {
  // Ids are collected before the first close because closing removes entries from winDic. Each is
  // looked up again below, since one close may take another window with it.
  std::vector<std::string> closing;
  for (const auto& id : C::winDic.Ids())
    if (!ids || std::find(ids->begin(), ids->end(), id) == ids->end()) closing.push_back(id);
  for (const auto& id : closing)
    if (W* w = C::winDic.Get(id)) w->TriggerClose();
}

template <class C, class W>
void WindowStack<C, W>::Lua_CloseAllWindowWithout(engine::lua::LuaTable ids) {
  // The table is copied into a plain list, so it can be disposed of once the closing is done.
  std::vector<std::string> list = LuaTools::luaTableToList_string(ids);
  C::CloseAllWindowWithout(list);
  ids.Dispose();
}

template <class C, class W>
void WindowStack<C, W>::DepthTop(W* window) {
  if (C::autoDepth) C::SetDepthToTop(window);
}

template <class C, class W>
void WindowStack<C, W>::SetDepthToTop(W* window) {
  if (!window) return;
  // UpdateDepth numbers the children in sibling order, so the last sibling gets the last place.
  window->transform()->SetAsLastSibling();
  C::UpdateDepth();
}

template <class C, class W>
void WindowStack<C, W>::UpdateDepth(bool showMask) {
  engine::GameObject* root = C::pRoot.get();
  if (!root) return;
  int n = 0;
  W* lastMasked = nullptr;
  std::vector<engine::Transform*> children = root->transform()->children();
  for (engine::Transform* child : children) {
    W* w = child->GetComponent<W>();
    // A disposed window goes at the end of the frame: it takes no place any more.
    if (!w || w->isDispose) continue;
    // With a base of 100 and an offset of 20, the third live window (n = 2) gets d = 140: its mask
    // goes to 140 and the window to 141, just above it.
    int d = C::windowBaseDepth + C::windowOffsetDepth * n;
    w->SetDepth(d + 1);
    if (engine::GameObject* mask = w->winMask.get()) {
      if (auto* panel = mask->GetComponent<engine::UIPanel>()) UITools::ChangeUIPanelDepth(panel, d);
      mask->SetActive(false);
      lastMasked = w;
    }
    ++n;
  }
  if (showMask && lastMasked)
    if (engine::GameObject* mask = lastMasked->winMask.get()) mask->SetActive(true);
}

template <class C, class W>
int WindowStack<C, W>::CompareFunc(W* a, W* b) {
  // Null or identical windows compare equal. Two different windows at one depth are ordered by
  // instance id, so the order does not depend on how they were passed.
  if (!a || !b || a == b) return 0;
  if (a->depth() < b->depth()) return -1;
  if (a->depth() > b->depth()) return 1;
  return a->GetInstanceID() < b->GetInstanceID() ? -1 : 1;
}

template <class C, class W>
W* WindowStack<C, W>::CreateCustomWin(const std::string& viewName, const std::string& winType,
                                      const std::optional<std::string>& viewUrl) {
  engine::GameObject* view = ModuleManager::CreateView(viewUrl.value_or(C::commonBundleKey), viewName);
  // Without a view from the bundle, an empty object of that name carries the window class.
  if (!view) view = engine::GameObject::Create(viewName);
  W* window = AttachWindow<W>(view, winType);
  window->TriggerModuleAwake();
  return window;
}

template <class C, class W>
W* WindowStack<C, W>::CreateLuaWindow(const std::string& luaClass, const std::string& viewName,
                                      const std::string& viewUrl, const std::string& winType) {
  engine::GameObject* view = ModuleManager::CreateView(viewUrl, viewName);
  if (!view) view = engine::GameObject::Create(viewName);
  // This stays outside the try because AttachWindow destroys the view before its own throws; the
  // catch below covers the script proxy and the awake step.
  W* window = AttachWindow<W>(view, winType);
  try {
    // The proxy is made before the awake call, so it exists when the window wakes.
    LuaModuleProxy::Create(luaClass, window);
    window->TriggerModuleAwake();
  } catch (...) {
    engine::DestroyImmediate(view);
    throw;
  }
  return window;
}

// The template bodies live in this source file, so another center needs a line here or its calls
// do not link.
template struct WindowStack<PopUpCenter, UIWindow>;
template struct WindowStack<TopUpCenter, UITopWindow>;
