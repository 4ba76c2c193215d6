/*
 * Loads stage records, choosing the table by raid type. GetStageBaseItemConfig picks the map of
 * the raid type, and its builder finds the table name and constructs the record from the row. A
 * stage id therefore identifies a stage only together with its raid type.
 */
#include "battle/config/StageBaseConfig.h"

#include <stdexcept>

#include "battle/config/ConfigRow.h"
#include "core/base/RaidTypeEnum.h"

StageAwardConfig::StageAwardConfig(const ConfigRow& row) : wave(row.Int("wave")), awardId(row.Int("award_id")) {}

StageBaseItemConfig::StageBaseItemConfig(const std::string& tableName, int32_t id) : stageId(id) {
  FetchedRow fetched = FetchedRow::Single(tableName, id);
  const ConfigRow& row = fetched.row();
  name = row.RequiredText("name");
  heroPlaneName = row.RequiredText("hero_plane");
  iconId = row.Int("icon_id");
  std::string mapRes = row.RequiredText("map_res");
  std::size_t at = mapRes.find('@');
  // The split below relies on Fail not returning: with at equal to npos, at + 1 would wrap to 0.
  if (at == std::string::npos) row.Fail("map_res", "\"" + mapRes + "\" has no \"@\"");
  std::size_t next = mapRes.find('@', at + 1);
  mapAbName = mapRes.substr(0, at);
  // For "a@bc@d", at is 1 and next is 4, so the length is 4 - 1 - 1 = 2 and the result is "bc";
  // for "a@bc", next is npos and the rest is taken.
  mapPrefabName = mapRes.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
  maxMonsterQuality = row.Int("maxMonsterQuality");
  awardConfigs = row.RecordList<StageAwardConfig>("awards");
  waves = row.IntList("waves");
  tipWaves = row.IntList("tip_waves");
  tipBossWave = row.Int("tip_boss_wave");
  tipBossId = row.Int("tip_boss_id");
}

std::string StageBaseConfig::GetTableName(int32_t raidType) {
  switch (raidType) {
    case RaidTypeEnum::MainStage: return "stageBaseCfg";
    case RaidTypeEnum::DailyRaid: return "dailyStageBaseCfg";
    case RaidTypeEnum::Endless: return "endlessStageBaseCfg";
    case RaidTypeEnum::WarriorShowdown: return "warriorShowdownStageBaseCfg";
    case RaidTypeEnum::DemoStage: return "demoStageBaseCfg";
    default: return {};
  }
}

const StageBaseItemConfig& StageBaseConfig::GetStageBaseItemConfig(int32_t raidType, int32_t stageId) {
  // operator[] adds an empty map for a raid type not seen before, even one without a table.
  ConfigMap<StageBaseItemConfig>& stages = configs[raidType];
  return GetOrBuildConfig(stages, stageId, [&] {
    std::string table = GetTableName(raidType);
    if (table.empty())
      throw ConfigRowMissing("configuration: no stage table for raid type " + std::to_string(raidType));
    return std::make_unique<StageBaseItemConfig>(table, stageId);
  });
}
