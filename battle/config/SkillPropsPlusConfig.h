/*
 * Pairs an improvement record, which owns its id lists, with a static map of such records.
 */
#pragma once
// Skill improvements ("skillPropsPlusCfg"): properties, buffs and effects added to a skill.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/config/BaseProps.h"
#include "battle/config/ConfigCache.h"

class SkillPropsPlusItemConfig {
 public:
  explicit SkillPropsPlusItemConfig(int32_t id);

  int32_t id = 0;
  // Shared and const, so holders can keep the properties without copying them but cannot change
  // them through this pointer.
  std::shared_ptr<const PropsMap> props;
  std::vector<int32_t> buffIds;
  std::vector<int32_t> skillEffectIds;
};

class SkillPropsPlusConfig {
 public:
  static inline const std::string tableName = "skillPropsPlusCfg";
  static inline ConfigMap<SkillPropsPlusItemConfig> configs;

  static const SkillPropsPlusItemConfig& GetSkillPropsPlusItemConfig(int32_t cfgId);
};
