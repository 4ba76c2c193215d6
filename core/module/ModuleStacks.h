#pragma once
// The window layer's part in carrying out module requests and in a scene switch. The module and
// scene layers know only this interface; core/startup installs the window stacks behind it. With
// none installed, every module is shown plainly and a scene switch closes no window.
#include <string>

#include "core/module/Module.h"
#include "core/module/ModuleParams.h"

class IModuleStacks {
 public:
  virtual ~IModuleStacks() = default;

  // ModuleManager made the module for its table row: a window takes the name as its id.
  virtual void Named(Module& module, const std::string& moduleName) = 0;
  // Opens or closes the module on its stack; false when it belongs to no stack.
  virtual bool OpenOrClose(Module& module, const ModuleParams& params) = 0;
  // Closes and destroys a window through its stack; false when it belongs to no stack.
  virtual bool Dispose(Module& module) = 0;
  // Puts an opened module's view into a container of the main view, when one is up.
  virtual void PlaceView(Module& module, const std::string& container) = 0;
  // A scene switch: closes every window but the ones the stacks keep.
  virtual void CloseAll() = 0;

  static IModuleStacks* Installed() { return installed_; }
  static void Install(IModuleStacks* stacks) { installed_ = stacks; }

 private:
  static inline IModuleStacks* installed_ = nullptr;
};
