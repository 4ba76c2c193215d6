#pragma once
// The battle input the scripts fill before a battle, and the bosses already introduced (kept in
// the preference "BattleFieldTipBossBaseId" across runs). One per process.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/lua/Lifetime.h"
#include "engine/lua/LuaRef.h"

// A life of its own: a script that kept the record of a reset one gets an error.
class BattleFieldCSData : public engine::lua::Lifetime {
 public:
  static constexpr const char* TipBossPrefsKey = "BattleFieldTipBossBaseId";
  static constexpr int32_t MaxFightLevel = 5;

  static BattleFieldCSData* ins();
  // Drops the instance and its cached boss list (tests).
  static void ResetForTest();

  int32_t raidType = 0;
  int32_t stageId = 0;
  int32_t talentIndex = 0;
  int32_t enhancementType = 0;
  int32_t reductionType = 0;
  int32_t waveIndex = 0;  // the first endless wave

  // The six ints 0, the gem list emptied; the introduced bosses stay.
  void OnFightStart() { ClearData(); }
  void ClearData();

  // Elements 1..n of a script array, each converted to a 32-bit integer, replacing the list.
  void SetGemEffectIdsFromScript(const engine::lua::LuaTable& table);
  void SetGemEffectIds(std::vector<int32_t> ids) { _gemEffectIds = std::move(ids); }
  const std::vector<int32_t>& GetGemEffectIds() const { return _gemEffectIds; }

  // Read from the preference on first use, then kept for the process.
  const std::vector<int32_t>& tipBossBaseIds();
  bool CheckTipBossId(int32_t bossBaseId);
  // Appends (repeats allowed) and writes the whole list at once.
  void OnTipBoss(int32_t bossBaseId);

  // The raid features' maximum for the camp, else MaxFightLevel; MaxFightLevel without a battle.
  int32_t GetMaxFightLevel(int32_t camp) const;
  // To the running battle's endless controller; ignored with a warning without a battle.
  void AddEndlessEffect(int32_t effectID);

 private:
  std::vector<int32_t> _gemEffectIds;
  std::optional<std::vector<int32_t>> _tipBossBaseIds;
};
