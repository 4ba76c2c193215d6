/*
 * Reads a sound's name from its row and serves the record by id.
 */
#include "battle/config/SoundConfig.h"

#include "battle/config/ConfigRow.h"

SoundItemConfig::SoundItemConfig(int32_t soundId) : id(soundId) {
  FetchedRow fetched = FetchedRow::Single(SoundConfig::tableName, soundId);
  // A single column is read, so no row reference is kept.
  name = fetched.row().Text("sound");
}

const SoundItemConfig& SoundConfig::GetSoundItemConfig(int32_t id) {
  return GetOrBuildConfig(configs, id, [&] { return std::make_unique<SoundItemConfig>(id); });
}
