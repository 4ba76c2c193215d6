#pragma once
// A monster's normal attack or active skill, released by the monster's skill controller.
#include "battle/SkillBaseItem.h"

class MonsterSkillItem : public MonsterSkillBaseItem {
 public:
  // A live monster that may act, an armed item whose cooldown has run, then the release target.
  bool CheckRelease() const;
};
