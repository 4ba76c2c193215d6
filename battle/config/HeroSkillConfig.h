#pragma once
// Hero skills ("heroSkillConfig").
#include <cstdint>
#include <memory>
#include <string>

#include "battle/config/ConfigCache.h"
#include "battle/config/SkillItemConfig.h"

class HeroSkillConfig {
 public:
  static inline const std::string tableName = "heroSkillConfig";
  static inline ConfigMap<SkillItemConfig> configs;

  static const SkillItemConfig& GetSkillItemConfig(int32_t skillId) {
    auto it = configs.find(skillId);
    if (it != configs.end()) return *it->second;
    return Build(skillId);
  }

 // The record, or none when the row is missing (a row that does not convert is logged).
  static const SkillItemConfig* FindSkillItemConfig(int32_t skillId) {
    return FindOrBuildConfig(configs, skillId, [&] { return std::make_unique<SkillItemConfig>(tableName, skillId); });
  }

 private:
  static const SkillItemConfig& Build(int32_t skillId);
};
