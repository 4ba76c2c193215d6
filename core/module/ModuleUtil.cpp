/*
 * Takes a request from its start message to its finish message. HandlerModule either carries it
 * out at once or hands it to ModuleManager, which returns it through HandlerLoadedRequest when the
 * bundles are there; both ways end in CarryOut. The window stacks get the first chance at a
 * module, and plain modules are shown or closed here.
 */
#include "core/module/ModuleUtil.h"

#include "core/base/LuaFacade.h"
#include "core/base/NoticeConst.h"
#include "core/module/ModuleManager.h"
#include "core/module/ModuleStacks.h"
#include "engine/lua/BoxedValue.h"
#include "engine/runtime/Debug.h"

ModuleUtil* ModuleUtil::instance() {
  static ModuleUtil ins;
  return &ins;
}

void ModuleUtil::SendStart(const ModuleParamsPtr& moduleParams) {
  LuaFacade::SendNotification(NoticeConst::WINDOW_OPEN_OR_CLOSE_START, engine::lua::Box(moduleParams));
}

void ModuleUtil::SendFinish(const ModuleParamsPtr& moduleParams) {
  LuaFacade::SendNotification(NoticeConst::WINDOW_OPEN_OR_CLOSE_FINISH, engine::lua::Box(moduleParams));
}

void ModuleUtil::HandlerModule(const ModuleParamsPtr& moduleParams) {
  if (!moduleParams) return;
  ModuleManager* mm = ModuleManager::instance();
  const std::string& name = moduleParams->moduleName;
  // A close of a module without a live instance only cancels a pending open.
  if (moduleParams->action == ModuleParams::act_Close && !mm->HasModule(name)) {
    // No start was sent for this close, so no finish is owed; the cancelled open still gets its
    // own.
    mm->CloseLoadingModule(name);
    return;
  }
  SendStart(moduleParams);
  // Bundles not loaded, or a load of the module already running: the request waits for the load.
  if (mm->IsModuleLoading(name) || !mm->IsLoadedModule(name)) {
    mm->HandlerModule(moduleParams);
    return;
  }
  CarryOut(moduleParams);
}

void ModuleUtil::HandlerLoadedRequest(const ModuleParamsPtr& moduleParams, bool cancelled) {
  // A close came while the bundles loaded: the open becomes a close (the request itself changes).
  if (cancelled && moduleParams->action == ModuleParams::act_Open) moduleParams->action = ModuleParams::act_Close;
  // The finish carries the changed request, so an open that was cancelled ends as a close.
  CarryOut(moduleParams);
}

void ModuleUtil::CarryOut(const ModuleParamsPtr& p) {
  try {
    ModuleManager* mm = ModuleManager::instance();
    // Checked again because the instance may have gone while the request waited; GetModule would
    // otherwise build a module just to close it.
    bool closeWithoutInstance = p->action == ModuleParams::act_Close && !mm->HasModule(p->moduleName);
    if (!closeWithoutInstance) OpenOrClose(p, mm->GetModule(p->moduleName));
  } catch (...) {
    try {
      SendFinish(p);
    } catch (const std::exception& e) {
      // Logged, so that the original failure is the one rethrown below.
      engine::Debug::LogException(e.what());
    }
    throw;
  }
  SendFinish(p);
}

void ModuleUtil::OpenOrClose(const ModuleParamsPtr& p, Module* module) {
  if (!module) return;
  bool open = p->action == ModuleParams::act_Open;
  bool close = p->action == ModuleParams::act_Close;
  if (!open && !close) return;
  IModuleStacks* stacks = IModuleStacks::Installed();
  if (stacks && stacks->OpenOrClose(*module, *p)) {
    // A window: its stack showed or hid it.
  } else if (open) {
    if (engine::GameObject* view = module->GetView()) view->SetActive(true);
    if (HandlerModuleOpenFun) HandlerModuleOpenFun(module);
    module->TriggerShow(p->data);
  } else if (module->isCache()) {
    module->TriggerClose();
    if (engine::GameObject* view = module->GetView()) view->SetActive(false);
  } else {
    // Unregistered first, so code run by the close trigger no longer finds this instance by name.
    ModuleManager::instance()->DelModule(module->moduleName());
    module->TriggerClose();
    module->Dispose();
  }
  // Applies to windows and plain modules alike, after they have been shown.
  if (open && stacks) stacks->PlaceView(*module, ModuleManager::instance()->GetModuleInfoContainer(p->moduleName));
}

void ModuleUtil::DisposeModule(const std::string& moduleName) {
  ModuleManager* mm = ModuleManager::instance();
  if (!mm->HasModule(moduleName)) return;
  Module* module = mm->GetModule(moduleName);
  IModuleStacks* stacks = IModuleStacks::Installed();
  if (!stacks || !stacks->Dispose(*module)) {
    mm->DelModule(moduleName);
    module->TriggerClose();
    module->Dispose();
  }
}
