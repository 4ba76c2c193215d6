#pragma once
// The battle counters of one owner: releases per skill base id and kills.
#include <cstdint>
#include <unordered_map>

class SkillConditionManager {
 public:
  int32_t killCount = 0;
  int32_t killSpecialMonsterCount = 0;  // kills of monsters of quality above 1

  // Empties the release counts; the kill counters stay.
  void Init() { _releaseSkillTimes.clear(); }
  void OnReleaseSkill(int32_t skillBaseId) { ++_releaseSkillTimes[skillBaseId]; }
  int32_t GetSkillReleaseTimes(int32_t skillBaseId) const {
    auto it = _releaseSkillTimes.find(skillBaseId);
    return it == _releaseSkillTimes.end() ? 0 : it->second;
  }

 private:
  std::unordered_map<int32_t, int32_t> _releaseSkillTimes;
};
