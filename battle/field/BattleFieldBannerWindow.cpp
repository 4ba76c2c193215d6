#include "battle/field/BattleFieldBannerWindow.h"

#include <map>

#include "core/base/GameVars.h"
#include "core/base/TickUtils.h"
#include "core/module/UIHelpsCS.h"

namespace {

// The close pending for each banner: its timer on the interface timers that set it.
struct PendingClose {
  engine::Ref<TickUtils> tick;
  uint32_t id = 0;
  uint64_t serial = 0;
};

std::map<std::string, PendingClose>& PendingCloses() {
  static std::map<std::string, PendingClose> pending;
  return pending;
}

}  // namespace

uint32_t CloseBannerLater(const std::string& moduleName, std::function<void()> after) {
  TickUtils* tick = GameVars::tickUtils.get();
  if (!tick) return 0;
  auto& pending = PendingCloses();
  static uint64_t lastSerial = 0;
  // A banner opened again while it shows closes after its latest opening only.
  if (auto it = pending.find(moduleName); it != pending.end()) {
    if (TickUtils* earlier = it->second.tick.get(); earlier == tick) earlier->ClearForId(it->second.id);
    pending.erase(it);
  }
  const uint64_t serial = ++lastSerial;
  const uint32_t id = tick->SetTimeOut(
      1.5f,
      [moduleName, after, serial](const std::any&) {
        // Its id may go to another timer from now on: it is forgotten before anything runs.
        auto& closes = PendingCloses();
        if (auto it = closes.find(moduleName); it != closes.end() && it->second.serial == serial) closes.erase(it);
        UIHelpsCS::CloseWindow(moduleName);
        if (after) after();
      },
      {}, false, false);
  pending[moduleName] = PendingClose{engine::Ref<TickUtils>(tick), id, serial};
  return id;
}
