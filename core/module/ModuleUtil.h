#pragma once
// Carries out "HANDLE_MODULE" and "DISPOSE_MODULE": loads a module's bundles when needed, creates
// the module, shows it through its window stack or in its container, or closes it. Every request
// the scripts hear of with "WINDOW_OPEN_OR_CLOSE_START" ends with exactly one
// "WINDOW_OPEN_OR_CLOSE_FINISH" carrying the same request; requests that arrive while the module
// loads wait for that one load and are carried out after it in arrival order.
#include <string>

#include "core/module/Module.h"
#include "core/module/ModuleParams.h"
#include "engine/runtime/Multicast.h"

class ModuleUtil {
 public:
  // The open hook of plain modules; set by the main view while it is registered.
  static inline engine::Multicast<Module*> HandlerModuleOpenFun;

  static ModuleUtil* instance();

  // One request.
  void HandlerModule(const ModuleParamsPtr& moduleParams);
  // Destroys a live module; the scripts are told nothing.
  void DisposeModule(const std::string& moduleName);

  // A request that waited for its module's load: carried out now (an open that a close cancelled
  // turns into a close), then its end is sent.
  void HandlerLoadedRequest(const ModuleParamsPtr& moduleParams, bool cancelled);

  // "WINDOW_OPEN_OR_CLOSE_START" / "WINDOW_OPEN_OR_CLOSE_FINISH" to the scripts with the request.
  static void SendStart(const ModuleParamsPtr& moduleParams);
  static void SendFinish(const ModuleParamsPtr& moduleParams);

 private:
  // Steps from the module's creation to the end of the request; the end is sent also when a
  // step fails, and the failure goes on.
  void CarryOut(const ModuleParamsPtr& moduleParams);
  void OpenOrClose(const ModuleParamsPtr& moduleParams, Module* module);
};
