#pragma once
// The camp props that active child skills grant, per camp. For now no child skill grants any: every
// read answers 0.
#include <cstdint>

class HeroActiveChildSkillManager {
 public:
  void AddSkill(int32_t /*heroId*/, int32_t /*parentSkillId*/, int32_t /*skillId*/, int32_t /*propId*/,
                double /*propValue*/) {}
  double GetPropValueDouble(int32_t /*propId*/) const { return 0; }
  // Drops every contribution of the hero type.
  void OnHeroRemove(int32_t /*heroTypeId*/) {}
};
