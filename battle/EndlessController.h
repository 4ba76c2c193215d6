#pragma once
// Endless mode of one battle: the endless wave id of the battle's first wave, and the endless
// bonuses added during the battle (kept; the develop effects read them when they come).
#include <cstdint>
#include <vector>
#include "engine/lua/Lifetime.h"

// A battle service, rebuilt at each start: a life of its own for what the scripts keep of it.
class EndlessController : public engine::lua::Lifetime {
 public:
  int32_t beginWaveIndex = 0;  // 1-based endless wave id of the first wave
  std::vector<int32_t> effectIds;

  // The first endless wave from the battle input.
  void Init();
  // An endless effect row for the develop effects (raid type 3 only), then trigger 1.
  void AddEffect(int32_t effectId);
};
