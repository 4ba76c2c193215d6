/*
 * Reads the release and hit sounds of one id from nested records in its row. The item constructor
 * hands the column to RecordList, which builds one BattleFieldSkillSound per element, and the
 * lookup caches the result.
 */
#include "battle/config/BattleFieldSoundConfig.h"

#include "battle/config/ConfigRow.h"

BattleFieldSkillSound::BattleFieldSkillSound(const ConfigRow& row)
    : releaseSound(row.Text("release_sound")), hitSound(row.Text("hit_sound")) {}

BattleFieldSoundItemConfig::BattleFieldSoundItemConfig(int32_t soundId) : id(soundId) {
  FetchedRow fetched = FetchedRow::Single(BattleFieldSoundConfig::tableName, soundId);
  // List order is kept meaningful: an entry's position is the skill's position.
  skillSounds = fetched.row().RecordList<BattleFieldSkillSound>("skill_sounds");
}

const BattleFieldSoundItemConfig& BattleFieldSoundConfig::GetBattleFieldSoundItemConfig(int32_t id) {
  return GetOrBuildConfig(configs, id, [&] { return std::make_unique<BattleFieldSoundItemConfig>(id); });
}
