/*
 * Reads a flight row and its list of start and end offsets into one record, then serves it by
 * cfgId.
 */
#include "battle/config/SkillBulletParamConfig.h"

#include "battle/config/ConfigRow.h"

// Takes a nested row of the list, not the table row itself.
SkillBulletSpecialPosition::SkillBulletSpecialPosition(const ConfigRow& row)
    : startOffsetX(row.Float("start_x")),
      startOffsetY(row.Float("start_y")),
      endOffsetX(row.Float("end_x")),
      endOffsetY(row.Float("end_y")) {}

SkillBulletParamItemConfig::SkillBulletParamItemConfig(int32_t id) : cfgId(id) {
  FetchedRow fetched = FetchedRow::Single(SkillBulletParamConfig::tableName, id);
  const ConfigRow& row = fetched.row();
  bulletType = row.Int("bullet_type");
  loopTimes = row.Int("loop_times");
  damageRatePlus = row.Double("damage_rate_plus");
  // RecordList makes the elements with the ConfigRow constructor above.
  positions = row.RecordList<SkillBulletSpecialPosition>("positions");
}

const SkillBulletParamItemConfig& SkillBulletParamConfig::GetSkillBulletParamItemConfig(int32_t cfgId) {
  return GetOrBuildConfig(configs, cfgId, [&] { return std::make_unique<SkillBulletParamItemConfig>(cfgId); });
}
