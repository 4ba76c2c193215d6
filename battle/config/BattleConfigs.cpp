/*
 * Returns the static configuration caches to their empty state in one call, so that the next
 * lookup of a record reads its table again. The caches are independent statics of the included
 * config classes, with no common registry. A new cache therefore has to be included and cleared
 * here by hand, or its records survive from one test into the next.
 */
#include "battle/config/BattleConfigs.h"

#include "battle/config/BaseEffectConfig.h"
#include "battle/config/BattleFieldSoundConfig.h"
#include "battle/config/BuffConfig.h"
#include "battle/config/BuffPropsPlusConfig.h"
#include "battle/config/BulletAngleConfig.h"
#include "battle/config/BulletConfig.h"
#include "battle/config/BulletOffsetConfig.h"
#include "battle/config/EffectConfig.h"
#include "battle/config/EndlessWaveMonsterConfig.h"
#include "battle/config/FetterConfig.h"
#include "battle/config/FetterEffectConfig.h"
#include "battle/config/GemEffectConfig.h"
#include "battle/config/HeroBaseConfig.h"
#include "battle/config/HeroFightLevelConfig.h"
#include "battle/config/HeroManualConfig.h"
#include "battle/config/HeroSkillConfig.h"
#include "battle/config/ModelConfig.h"
#include "battle/config/MonsterBaseConfig.h"
#include "battle/config/MonsterBirthPositionConfig.h"
#include "battle/config/MonsterSkillConfig.h"
#include "battle/config/MonsterSummonConfig.h"
#include "battle/config/RaidFeatureConfig.h"
#include "battle/config/RaidFeatureEffectConfig.h"
#include "battle/config/SkillAoeConfig.h"
#include "battle/config/SkillBulletHitParamConfig.h"
#include "battle/config/SkillBulletParamConfig.h"
#include "battle/config/SkillConditionConfig.h"
#include "battle/config/SkillConditionPlusConfig.h"
#include "battle/config/SkillEffectConfig.h"
#include "battle/config/SkillEffectPropsPlusConfig.h"
#include "battle/config/SkillPropsPlusConfig.h"
#include "battle/config/SoundConfig.h"
#include "battle/config/StageBaseConfig.h"
#include "battle/config/StageWaveConfig.h"
#include "battle/config/TalentConfig.h"
#include "battle/config/TalentEffectConfig.h"
#include "battle/config/TalentSpecialConfig.h"
#include "battle/config/WallConfig.h"

// The maps own their records, so clearing them destroys the records. References and pointers
// obtained from earlier lookups dangle afterwards; drop whatever holds them, such as a
// RaidFeatureItem's info, before calling this.
void BattleConfigs::ResetForTest() {
  BaseEffectConfig::configs.clear();
  BattleFieldSoundConfig::configs.clear();
  BuffConfig::configs.clear();
  BuffPropsPlusConfig::configs.clear();
  BulletAngleConfig::configs.clear();
  BulletConfig::configs.clear();
  BulletOffsetConfig::configs.clear();
  EffectConfig::configs.clear();
  EndlessWaveMonsterConfig::configs.clear();
  // This number lives beside the map, and clearing the map does not touch it. Left alone, it would
  // still hold the value from the previous tables.
  EndlessWaveMonsterConfig::maxWaveId = 0;
  FetterConfig::configs.clear();
  FetterEffectConfig::configs.clear();
  GemEffectConfig::configs.clear();
  // Heroes have two separate caches, and both must go so that they cannot disagree after a table
  // change.
  HeroBaseConfig::baseConfigs.clear();
  HeroBaseConfig::configs.clear();
  HeroFightLevelConfig::configs.clear();
  HeroManualConfig::configs.clear();
  HeroSkillConfig::configs.clear();
  ModelConfig::configs.clear();
  MonsterBaseConfig::configs.clear();
  MonsterBirthPositionConfig::configs.clear();
  MonsterSkillConfig::configs.clear();
  MonsterSummonConfig::configs.clear();
  // Raid features are cached in two maps, enhancement and reduction, each cleared on its own.
  RaidFeatureConfig::enhancementConfigs.clear();
  RaidFeatureConfig::reductionConfigs.clear();
  RaidFeatureEffectConfig::configs.clear();
  SkillAoeConfig::configs.clear();
  SkillBulletHitParamConfig::configs.clear();
  SkillBulletParamConfig::configs.clear();
  SkillConditionConfig::configs.clear();
  SkillConditionPlusConfig::configs.clear();
  // Hero and monster skill effects are held apart as well, so clearing one leaves the other
  // filled.
  SkillEffectConfig::heroConfigs.clear();
  SkillEffectConfig::monsterConfigs.clear();
  SkillEffectPropsPlusConfig::configs.clear();
  SkillPropsPlusConfig::configs.clear();
  SoundConfig::configs.clear();
  StageBaseConfig::configs.clear();
  StageWaveConfig::configs.clear();
  TalentConfig::configs.clear();
  TalentEffectConfig::configs.clear();
  TalentSpecialConfig::configs.clear();
  // The wall has a single held record instead of a map by id, hence reset rather than clear.
  WallConfig::cfg.reset();
}
