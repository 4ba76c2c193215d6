/*
 * Gives names to the integers that configuration rows and scripts use for kinds, targets, states
 * and effects. Each class is only a scope for constants, so values pass to and from table columns
 * without a cast, and the compiler does not notice when a constant of one group is compared with a
 * value of another. Numbers are unique within a group but not across groups: Monster is 3 in
 * CharacterType and 2 in SkillReleaseTargetType. Since tables and scripts carry the bare numbers,
 * renumbering a constant here changes the meaning of existing data.
 */
#pragma once
// The battle's named constant groups: plain 32-bit integers, compared with table and script values.
#include <cstdint>

// Actors and their bullets have separate values, so a test for Hero does not match a HeroBullet.
class CharacterType {
 public:
  static constexpr int32_t Hero = 1;
  static constexpr int32_t HeroBullet = 2;
  static constexpr int32_t Monster = 3;
  static constexpr int32_t MonsterBullet = 4;
};

// CheckIsAbnormalState tests the range from Burn to Paralysis, so 1 and 8 pass while 0, 9 and
// negative values fail. A new state must stay inside that range, or the upper bound has to move
// with it.
class CharacterStateType {
 public:
  static constexpr int32_t None = 0;
  static constexpr int32_t Burn = 1;
  static constexpr int32_t Dec_Speed = 2;
  static constexpr int32_t Poisoning = 3;
  static constexpr int32_t Bleed = 4;
  static constexpr int32_t Vertigo = 5;
  static constexpr int32_t Freeze = 6;
  static constexpr int32_t Blinding = 7;
  static constexpr int32_t Paralysis = 8;

  // Every state but None.
  static constexpr bool CheckIsAbnormalState(int32_t state) { return state >= Burn && state <= Paralysis; }
};

class MonsterMoveType {
 public:
  static constexpr int32_t StraightLine = 1;
  static constexpr int32_t ObliqueLine = 2;
};

// Unlike the camps below, this group has a None at 0, which is also what an unset integer field
// holds.
class HeroType {
 public:
  static constexpr int32_t None = 0;
  static constexpr int32_t Sword = 1;
  static constexpr int32_t Spear = 2;
  static constexpr int32_t Bow = 3;
  static constexpr int32_t Machete = 4;
  static constexpr int32_t Strategy = 5;
};

// Values start at 1, so none collides with the -1 that RaidFeatureManager uses as the cap key for
// camps without their own entry.
class HeroCharacterCampType {
 public:
  static constexpr int32_t Wei = 1;
  static constexpr int32_t Shu = 2;
  static constexpr int32_t Wu = 3;
  static constexpr int32_t Qun = 4;
};

class SkillTypeEnum {
 public:
  static constexpr int32_t Attack = 1;
  static constexpr int32_t Skill = 2;
  static constexpr int32_t PassiveSkill = 3;
  static constexpr int32_t ChildSkill = 4;
};

class MonsterQualityEnum {
 public:
  static constexpr int32_t Normal = 1;
  static constexpr int32_t Elite = 2;
  static constexpr int32_t Boss = 3;
};

// Who a skill is released at. SkillEffectTargetType has its own numbering: AllMonster is 5 here
// and 6 there, and Wall is 6 here and 11 there.
class SkillReleaseTargetType {
 public:
  static constexpr int32_t Self = 1;
  static constexpr int32_t Monster = 2;
  static constexpr int32_t Hero = 3;
  static constexpr int32_t SameCampHero = 4;
  static constexpr int32_t AllMonster = 5;
  static constexpr int32_t Wall = 6;
};

// Aiming of bullets. The area skills' group below numbers the same names differently,
// TargetPosition being 3 here and 2 there, so the two are not interchangeable.
class SkillBulletTargetType {
 public:
  static constexpr int32_t LockTarget = 1;
  static constexpr int32_t TargetDirection = 2;
  static constexpr int32_t TargetPosition = 3;
  static constexpr int32_t RandomTargetPosition = 4;
  static constexpr int32_t RandomTargetDirection = 5;
  static constexpr int32_t Wall = 6;
};

// Aiming of area skills; there is no lock, direction or wall choice as bullets have.
class SkillAoeTargetType {
 public:
  static constexpr int32_t SpecifiedPosition = 1;
  static constexpr int32_t TargetPosition = 2;
  static constexpr int32_t RandomTargetPosition = 3;
};

// Who or what an effect lands on. Besides characters it includes places, HitPosition and
// RandomTargetPosition, so code handling these values cannot assume that a target is a character.
class SkillEffectTargetType {
 public:
  static constexpr int32_t Self = 1;
  static constexpr int32_t RandomMonster = 2;
  static constexpr int32_t AllHero = 3;
  static constexpr int32_t SameCampHero = 4;
  static constexpr int32_t HighestAttackHero = 5;
  static constexpr int32_t AllMonster = 6;
  static constexpr int32_t RandomHero = 7;
  static constexpr int32_t HitTarget = 8;
  static constexpr int32_t HitPosition = 9;
  static constexpr int32_t RandomTargetPosition = 10;
  static constexpr int32_t Wall = 11;
};

// The values of BuffItemConfig::replaceType. Discard is 0, so it is also what that field holds
// before its row is read.
class BuffReplaceType {
 public:
  static constexpr int32_t Discard = 0;
  static constexpr int32_t Add = 1;
  static constexpr int32_t Cover = 2;
  static constexpr int32_t ResetTime = 3;
};

// The numbering skips 4, so do not loop over it as a dense range or size an array by the number of
// names. SkillConditionType inherits these constants, so a trigger added here becomes a condition
// kind too.
class SkillTriggerType {
 public:
  static constexpr int32_t ActiveSkill = 1;
  static constexpr int32_t ReleaseSkill = 2;
  static constexpr int32_t KillMonster = 3;
  static constexpr int32_t TimeInterval = 5;
  static constexpr int32_t MonsterDead = 6;
  static constexpr int32_t HeroListChange = 7;
  static constexpr int32_t KillSpecialMonster = 8;
  static constexpr int32_t WaveEnd = 9;
};

// Condition kinds share the triggers' numbering: a condition of kind k is examined on trigger k.
class SkillConditionType : public SkillTriggerType {};

// A separate numbering from SkillConditionType: 1 means FetterActive here but ActiveSkill there.
class ChildSkillConditionType {
 public:
  static constexpr int32_t FetterActive = 1;
};

class SkillBulletType {
 public:
  static constexpr int32_t LoopDownUp = 1;
  static constexpr int32_t SpeciationPosition = 2;
  static constexpr int32_t Bounce = 3;
  static constexpr int32_t Boomerang = 4;
};

class AoeShowTypeEnum {
 public:
  static constexpr int32_t Burst = 1;
};

// Gem effects have their own numbers even where a name recurs: WallProps is 13 here and 1 in
// TalentEffectEnum.
class GemEffectEnum {
 public:
  static constexpr int32_t HeroRefreshWeightUp = 1;
  static constexpr int32_t HeroPropsToAll = 2;
  static constexpr int32_t HeroPropsByCamp = 3;
  static constexpr int32_t HeroPropsByType = 4;
  static constexpr int32_t HeroPropsByWave = 5;
  static constexpr int32_t HeroPropsByWallHp = 6;
  static constexpr int32_t HeroPropsByBoss = 7;
  static constexpr int32_t MonsterPropsByHp = 8;
  static constexpr int32_t MonsterPropsByDistance = 9;
  static constexpr int32_t RecoverHpRateByWave = 10;
  static constexpr int32_t RecoverHpRateByKillBoss = 11;
  static constexpr int32_t RecoverHpRateByLevelUp = 12;
  static constexpr int32_t WallProps = 13;
  static constexpr int32_t BuffPropsByState = 14;
  static constexpr int32_t HeroDamageBonusFloat = 15;
  static constexpr int32_t CritAddDamage = 16;
  static constexpr int32_t AoePropsByType = 17;
  static constexpr int32_t WallImmuneDamageTimeByHp = 18;
  static constexpr int32_t HeroPropsByBuff = 19;
};

// Sparse on purpose of its numbering: 14, 25 and 30 equal the SkillEffectType constants of the
// same names, while 1 and 2 mean something else there. A talent value must therefore not be passed
// on as a skill effect unchecked.
class TalentEffectEnum {
 public:
  static constexpr int32_t WallProps = 1;
  static constexpr int32_t AbnormalBuffProps = 2;
  static constexpr int32_t GlobalHeroProps = 14;
  static constexpr int32_t RecoverWallHp = 25;
  static constexpr int32_t WallAttackImmunityTimesPlus = 30;
};

// The widest effect list, running from 1 to 42 without gaps. Several neighbours differ only in
// whom they address, such as GlobalMonsterProps at 13 and GlobalHeroProps at 14, so check the
// number as well as the name when matching a table row.
class SkillEffectType {
 public:
  static constexpr int32_t SkillPropsPlus = 1;
  static constexpr int32_t Repel = 2;
  static constexpr int32_t Summon = 3;
  static constexpr int32_t ReplaceHitParamsId = 4;
  static constexpr int32_t HitParamsValuePlus = 5;
  static constexpr int32_t CharacterPropsPlus = 6;
  static constexpr int32_t BuffPropsPlus = 7;
  static constexpr int32_t AttackRateByMonster = 8;
  static constexpr int32_t AddSameCampHeroProps = 9;
  static constexpr int32_t GetCoin = 10;
  static constexpr int32_t AttackRateByCoin = 11;
  static constexpr int32_t AttackRateBySameCampHero = 12;
  static constexpr int32_t GlobalMonsterProps = 13;
  static constexpr int32_t GlobalHeroProps = 14;
  static constexpr int32_t AttackRateByHero = 15;
  static constexpr int32_t AttackSpeedRateByMonster = 16;
  static constexpr int32_t ExecuteProbability = 17;
  static constexpr int32_t SkillEffectValuePlus = 18;
  static constexpr int32_t RefreshCostPlus = 19;
  static constexpr int32_t FetterHeroPropsPlus = 20;
  static constexpr int32_t SkillConditionValuePlus = 21;
  static constexpr int32_t SpecialHeroPropsPlus = 22;
  static constexpr int32_t DragMonster = 23;
  static constexpr int32_t AddMonsterDeadCoin = 24;
  static constexpr int32_t RecoverWallHp = 25;
  static constexpr int32_t FreeRefreshTimesPlus = 26;
  static constexpr int32_t UnlockSlotCostPlus = 27;
  static constexpr int32_t BuyHeroCostRate = 28;
  static constexpr int32_t InitCoinPlus = 29;
  static constexpr int32_t WallAttackImmunityTimesPlus = 30;
  static constexpr int32_t RecoverHp = 31;
  static constexpr int32_t HorizontalJump = 32;
  static constexpr int32_t CampHeroPropsPlus = 33;
  static constexpr int32_t TypeHeroPropsPlus = 34;
  static constexpr int32_t CampHeroMaxFightLevel = 35;
  static constexpr int32_t MonsterDebuffTimePlus = 36;
  static constexpr int32_t AttackTypeMonsterPropsPlus = 37;
  static constexpr int32_t QaulityMonsterPropsPlus = 38;
  static constexpr int32_t RandomRemoveHero = 39;
  static constexpr int32_t QaulityHeroCostPlus = 40;
  static constexpr int32_t SkillDamageBonusPlusByBuff = 41;
  static constexpr int32_t ReplaceHitAoeId = 42;
};
