#pragma once
// A skill record, shared by the hero skills ("heroSkillConfig") and the monster skills
// ("monsterSkillConfig").
#include <cstdint>
#include <string>
#include <vector>

class ConfigRow;

// Offset of a skill's release point from its caster; all 0 when the row has none.
class SkillInitPosition {
 public:
  SkillInitPosition() = default;
  explicit SkillInitPosition(const ConfigRow& row);

  int32_t type = 0;
  float offsetX = 0;
  float offsetY = 0;
};

class SkillItemConfig {
 public:
  SkillItemConfig(const std::string& tableName, int32_t skillId);

  int32_t skillId = 0;
  int32_t skillBaseId = 0;
  int32_t skillType = 0;
  float cd = 0;
  float commonCd = 0;
  double attackDistance = 0;
  std::string aniAction;
  float delayTime = 0;
  int32_t bulletId = 0;
  int32_t bulletCount = 0;
  int32_t bulletTimes = 0;
  float bulletInterval = 0;
  int32_t bulletParamId = 0;
  int32_t bulletHitParamId = 0;
  int32_t aniEffectId = 0;
  float aniEffectDelayTime = 0;
  int32_t hitEffectId = 0;
  bool needTarget = false;
  int32_t releaseTargetType = 0;
  int32_t bulletTargetType = 0;
  int32_t aoeTargetType = 0;
  int32_t skillEffectTargetType = 0;
  double damageRate = 0;
  int32_t damageTimes = 0;
  float damageInterval = 0;
  SkillInitPosition initPosition;
  int32_t aoeId = 0;
  int32_t aoeCount = 0;
  int32_t hitAoeId = 0;
  std::vector<int32_t> conditionIds;
  int32_t activeFightLevel = 0;
  std::vector<int32_t> buffIds;
  std::vector<int32_t> skillEffectIds;
  std::vector<int32_t> childSkills;
  int32_t effectTargetCount = 0;
};
