#pragma once
// The pop-up and top stacks and the main view behind IModuleStacks: UIWindow goes through
// PopUpCenter, UITopWindow through TopUpCenter, an opened module's view into its container.
#include "core/module/ModuleStacks.h"

class WindowStacks : public IModuleStacks {
 public:
  // The one instance, installed for the module and scene layers.
  static void Install();

  void Named(Module& module, const std::string& moduleName) override;
  bool OpenOrClose(Module& module, const ModuleParams& params) override;
  bool Dispose(Module& module) override;
  void PlaceView(Module& module, const std::string& container) override;
  void CloseAll() override;
};
