#include "battle/field/BattleFieldBannerWindow.h"

#include "core/base/GameVars.h"
#include "core/base/TickUtils.h"
#include "core/module/UIHelpsCS.h"

uint32_t CloseBannerLater(const std::string& moduleName, std::function<void()> after) {
  TickUtils* tick = GameVars::tickUtils.get();
  if (!tick) return 0;
  return tick->SetTimeOut(
      1.5f,
      [moduleName, after](const std::any&) {
        UIHelpsCS::CloseWindow(moduleName);
        if (after) after();
      },
      {}, false, false);
}
