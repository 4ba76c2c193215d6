/*
 * Carries battle input from the scripts to the battle and remembers which bosses have already been
 * introduced. The instance is made on first use; the boss list loads from the preferences when
 * first asked for and is written back on each addition.
 */
#include "battle/field/BattleFieldCSData.h"

#include <algorithm>
#include <memory>

#include "battle/EndlessController.h"
#include "battle/bonus/RaidFeatureManager.h"
#include "battle/field/BattleFieldManager.h"
#include "core/base/PlayerPrefsUtils.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/Debug.h"

namespace {
// Shared by ins, which fills it, and ResetForTest, which empties it.
std::unique_ptr<BattleFieldCSData>& Instance() {
  static std::unique_ptr<BattleFieldCSData> data;
  return data;
}
}  // namespace

BattleFieldCSData* BattleFieldCSData::ins() {
  auto& data = Instance();
  if (!data) data = std::make_unique<BattleFieldCSData>();
  return data.get();
}

void BattleFieldCSData::ResetForTest() { Instance().reset(); }

void BattleFieldCSData::ClearData() {
  raidType = stageId = talentIndex = enhancementType = reductionType = waveIndex = 0;
  _gemEffectIds.clear();
}

void BattleFieldCSData::SetGemEffectIdsFromScript(const engine::lua::LuaTable& table) {
  // Every element through the range-checked conversion; a bad one leaves the list as it was.
  std::vector<int32_t> ids;
  // A table no longer alive leaves ids empty, so the list is cleared.
  if (table.IsAlive()) {
    const int n = table.Length();
    ids.reserve(n);
    for (int i = 1; i <= n; ++i) ids.push_back(engine::lua::ToInt32Trunc(table.Get<engine::lua::LuaValue>(i)));
  }
  _gemEffectIds = std::move(ids);
}

const std::vector<int32_t>& BattleFieldCSData::tipBossBaseIds() {
  if (!_tipBossBaseIds) {
    std::vector<int32_t> ids;
    try {
      if (auto stored = PlayerPrefsUtils::GetData(TipBossPrefsKey)) ids.assign(stored->begin(), stored->end());
    } catch (const std::exception& e) {
      // Only OnTipBoss writes the value; a damaged one counts as none.
      engine::Debug::LogWarning(std::string("BattleFieldCSData: ignoring \"") + TipBossPrefsKey + "\": " + e.what());
    }
    // Kept even when empty or after a failed read, so the preference is read once per instance.
    _tipBossBaseIds = std::move(ids);
  }
  return *_tipBossBaseIds;
}

// True while the boss has not been introduced yet.
bool BattleFieldCSData::CheckTipBossId(int32_t bossBaseId) {
  const auto& ids = tipBossBaseIds();
  return std::find(ids.begin(), ids.end(), bossBaseId) == ids.end();
}

void BattleFieldCSData::OnTipBoss(int32_t bossBaseId) {
  // Loads the stored list first; writing without it would drop the bosses saved earlier.
  tipBossBaseIds();
  _tipBossBaseIds->push_back(bossBaseId);
  PlayerPrefsUtils::SetData(TipBossPrefsKey, std::vector<int>(_tipBossBaseIds->begin(), _tipBossBaseIds->end()));
}

int32_t BattleFieldCSData::GetMaxFightLevel(int32_t camp) const {
  BattleFieldManager* field = BattleFieldManager::ins;
  int32_t level = field && field->featureManager ? field->featureManager->GetHeroMaxFightLevel(camp) : 0;
  // Zero or less from the features falls back to the default: 0 gives 5, while 7 stays 7.
  return level > 0 ? level : MaxFightLevel;
}

void BattleFieldCSData::AddEndlessEffect(int32_t effectID) {
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!field || !field->endlessController) {
    engine::Debug::LogWarning("BattleFieldCSData.AddEndlessEffect " + std::to_string(effectID) + " without a battle");
    return;
  }
  field->endlessController->AddEffect(effectID);
}
