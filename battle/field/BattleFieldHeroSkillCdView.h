#pragma once
// A hero's skill cool-down bar: keeps the last release time and the cool-down it was given.
#include "engine/scene/Component.h"

class BattleFieldHeroSkillCdView : public engine::Component {
 public:
  float lastReleaseTime = 0;
  float cd = 0;

  void UpdateSkillCdProgress(float releaseTime, float cooldown) {
    lastReleaseTime = releaseTime;
    cd = cooldown;
  }
};
