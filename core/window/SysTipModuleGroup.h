#pragma once
// The tips' start-up group: the proxy and the command for the three tip notifications.
#include "core/module/ModuleGroup.h"

class SysTipModuleGroup : public ModuleGroup {
 public:
  void Init() override;
  void Dispose() override;
};
