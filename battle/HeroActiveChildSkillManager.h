#pragma once
// The camp props that active child skills grant, per camp. For now no child skill grants any: every
// read answers 0.
#include <cstdint>

class HeroActiveChildSkillManager {
 public:
  void AddProps(int32_t /*heroId*/, int32_t /*parentSkillId*/, int32_t /*childSkillId*/, int32_t /*key*/,
                double /*value*/) {}
  void RemoveProps(int32_t /*heroId*/, int32_t /*parentSkillId*/, int32_t /*childSkillId*/) {}
  double GetValueDouble(int32_t /*key*/) const { return 0; }
  // Drops every contribution of the hero type.
  void OnHeroRemove(int32_t /*heroTypeId*/) {}
};
