/*
 * Chooses the stack by the module's runtime class. A true result means a stack took the module;
 * false leaves it to the caller as a module that is no window.
 */
#include "core/window/WindowStacks.h"

#include "core/window/MainView.h"
#include "core/window/PopUpCenter.h"
#include "core/window/TopUpCenter.h"
#include "core/window/UITopWindow.h"
#include "core/window/UIWindow.h"

void WindowStacks::Install() {
  // The static is built on the first call and lives until the program ends, so the installed
  // pointer stays valid.
  static WindowStacks stacks;
  IModuleStacks::Install(&stacks);
}

void WindowStacks::Named(Module& module, const std::string& moduleName) {
  // WindowStack::Add keeps a non-empty winId, so the window is registered under the module name
  // that a later close passes.
  if (auto* w = dynamic_cast<WindowModule*>(&module)) w->winId = moduleName;
}

bool WindowStacks::OpenOrClose(Module& module, const ModuleParams& p) {
  // An action other than act_Open counts as a close.
  bool open = p.action == ModuleParams::act_Open;
  if (auto* window = dynamic_cast<UIWindow*>(&module)) {
    if (open) PopUpCenter::AddPopUp(window, p.isModel, p.data);
    else PopUpCenter::RemovePopUp(p.moduleName);
    return true;
  }
  if (auto* top = dynamic_cast<UITopWindow*>(&module)) {
    if (open) TopUpCenter::AddTopUp(top, p.isModel, p.data);
    else TopUpCenter::RemoveTopUp(p.moduleName);
    return true;
  }
  return false;
}

bool WindowStacks::Dispose(Module& module) {
  if (auto* window = dynamic_cast<UIWindow*>(&module)) {
    PopUpCenter::DisposeWindow(window);
    return true;
  }
  if (auto* top = dynamic_cast<UITopWindow*>(&module)) {
    TopUpCenter::DisposeWindow(top);
    return true;
  }
  return false;
}

void WindowStacks::PlaceView(Module& module, const std::string& container) {
  if (MainView::ins)
    MainView::ins->SetUINodes(module.GetView(), container.empty() ? std::string(ViewContainerType::UIBaseView) : container);
}

void WindowStacks::CloseAll() {
  // No list means no exceptions among the pop-ups, while the top stack spares the ids in
  // notCloseList.
  PopUpCenter::CloseAllWindowWithout(std::nullopt);
  TopUpCenter::CloseAllWindowWithout(TopUpCenter::notCloseList);
}
