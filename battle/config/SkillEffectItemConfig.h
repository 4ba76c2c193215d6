#pragma once
// An effect record, shared by the skill effects of heroes and monsters and the bond, raid
// feature and talent effects.
#include <cstdint>
#include <string>

class SkillEffectItemConfig {
 public:
  SkillEffectItemConfig(const std::string& tableName, int32_t cfgId);

  int32_t cfgId = 0;
  int32_t baseId = 0;
  int32_t effectType = 0;  // SkillEffectType
  int32_t paramId = 0;
  int32_t paramKey = 0;
  double paramValue1 = 0;
};
