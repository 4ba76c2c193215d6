#pragma once
// The camp props that the active child skills of a camp's heroes grant. An entry counts while its
// hero is on the field, the hero's parent passive is active and the child's bond conditions hold,
// so a contribution switches on and off with its bonds without being added again.
#include <cstdint>
#include <vector>

#include "battle/config/BaseProps.h"

// One contribution of a child skill: the one property it grants.
class HeroActiveChildSkillInfo {
 public:
  // Reads the type of the live hero heroId (0 when it is gone).
  HeroActiveChildSkillInfo(int32_t heroId, int32_t parentSkillId, int32_t skillId, int32_t propId, double propValue);

  int32_t heroId = 0;
  int32_t heroTypeId = 0;
  int32_t parentSkillId = 0;
  int32_t skillId = 0;
  BaseProps props;
};

class HeroActiveChildSkillManager {
 public:
  void AddSkill(int32_t heroId, int32_t parentSkillId, int32_t skillId, int32_t propId, double propValue);
  // The sum over the entries that count, in the order added.
  double GetPropValueDouble(int32_t propId) const;
  // Drops every contribution of the hero type, whichever hero of the type made it.
  void OnHeroRemove(int32_t heroTypeId);

  const std::vector<HeroActiveChildSkillInfo>& skills() const { return _skills; }

 private:
  std::vector<HeroActiveChildSkillInfo> _skills;
};
