/*
 * Reads a wave's start time and its two lists of monster groups from the table of the raid type.
 * The accessor selects a map by raid type, then builds the record by wave id with the name from
 * GetTableName.
 */
#include "battle/config/StageWaveConfig.h"

#include "battle/config/ConfigRow.h"
#include "core/base/RaidTypeEnum.h"

StageWaveMonsterGroup::StageWaveMonsterGroup(const ConfigRow& row)
    : birthTime(row.Float("birth_time")),
      monsterId(row.Int("monster_id")),
      number(row.Int("number")),
      interval(row.Float("interval")) {}

StageWaveItemConfig::StageWaveItemConfig(const std::string& tableName, int32_t id) : waveId(id) {
  FetchedRow fetched = FetchedRow::Single(tableName, id);
  const ConfigRow& row = fetched.row();
  startTime = row.Float("start_time");
  monsterGroups = row.RecordList<StageWaveMonsterGroup>("monster_group");
  // Boss groups have the same columns as monster groups, so one type serves both lists.
  bossGroups = row.RecordList<StageWaveMonsterGroup>("boss_group");
}

std::string StageWaveConfig::GetTableName(int32_t raidType) {
  switch (raidType) {
    case RaidTypeEnum::MainStage: return "stageWaveCfg";
    case RaidTypeEnum::DailyRaid: return "dailyStageWaveCfg";
    case RaidTypeEnum::Endless: return "endlessStageWaveCfg";
    case RaidTypeEnum::WarriorShowdown: return "warriorShowdownStageWaveCfg";
    case RaidTypeEnum::DemoStage: return "demoStageWaveCfg";
    // Not an error by itself; the builder below throws on the empty name.
    default: return {};
  }
}

const StageWaveItemConfig& StageWaveConfig::GetStageWaveItemConfig(int32_t raidType, int32_t waveId) {
  // Wave id 1 of two raid types gives two records, since the raid type picks the map first.
  ConfigMap<StageWaveItemConfig>& waves = configs[raidType];
  return GetOrBuildConfig(waves, waveId, [&] {
    std::string table = GetTableName(raidType);
    if (table.empty())
      throw ConfigRowMissing("configuration: no wave table for raid type " + std::to_string(raidType));
    return std::make_unique<StageWaveItemConfig>(table, waveId);
  });
}
