#pragma once
// The skill items of heroes and monsters, as far as the actor infos and formulas reach them.
#include <cstdint>

#include "battle/config/SkillExtraInfo.h"

class SkillItemConfig;

class SkillBaseItem {
 public:
  virtual ~SkillBaseItem() = default;

  const SkillItemConfig* info = nullptr;  // the skill's record, shared
  int32_t ownerId = 0;
};

class HeroSkillBaseItem : public SkillBaseItem {
 public:
  SkillExtraInfo skillExtraInfo;

  double GetExtraInfoPropValueDouble(int32_t propId) const { return skillExtraInfo.extraProps.GetValueDouble(propId); }
  int32_t GetExtraInfoPropValueInt(int32_t propId) const { return skillExtraInfo.extraProps.GetValueInt(propId); }
};

class MonsterSkillBaseItem : public SkillBaseItem {};
