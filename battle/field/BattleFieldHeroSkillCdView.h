#pragma once
// A hero's skill cool-down gauge: the bar shows the part of the cool-down gone by on the battle
// clock since the last release, and the light node is on until it is full.
#include "engine/scene/Component.h"
#include "engine/ui/UIProgressBar.h"

class BattleFieldHeroSkillCdView : public engine::Component {
 public:
  engine::Ref<engine::UIProgressBar> cdProgress;
  engine::Ref<engine::GameObject> lightNode;
  float _lastReleaseTime = 0;
  float _cd = 0;

  void UpdateSkillCdProgress(float lastReleaseTime, float cd) {
    _lastReleaseTime = lastReleaseTime;
    _cd = cd;
  }
  // Called by the hero's battle update every frame.
  void FightUpdate();
};
