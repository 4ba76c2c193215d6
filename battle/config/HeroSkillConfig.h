#pragma once
// Hero skills ("heroSkillConfig").
#include <cstdint>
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

 private:
  static const SkillItemConfig& Build(int32_t skillId);
};
