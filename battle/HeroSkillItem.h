#pragma once
// A hero's normal attack or active skill, released by the hero's skill controller.
#include "battle/SkillBaseItem.h"

class HeroSkillItem : public HeroSkillBaseItem {
 public:
  // The active skill's fight level, the cooldown, then the release target.
  bool CheckRelease() const;
};
