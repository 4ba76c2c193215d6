#pragma once
// The skill items of heroes and monsters: the record, the owner, the cooldown and the release.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "battle/actors/HeldEffect.h"
#include "battle/config/SkillExtraInfo.h"
#include "battle/config/SkillItemConfig.h"
#include "engine/scene/Math.h"
#include "engine/scene/Object.h"

class BaseCharacter;
class BuffPropsPlusItemConfig;
class BulletItemConfig;
class EffectThing;
class HeroBulletCharacter;
class HeroBulletCharacterInfo;
class HeroCharacter;
class MonsterCharacter;
class MonsterItemConfig;
class SkillEffectItemConfig;

class SkillBaseItem {
 public:
  virtual ~SkillBaseItem() = default;

  const SkillItemConfig* info = nullptr;  // the skill's record, shared
  int32_t ownerId = 0;

  // Where a bullet of the volley starts: the skill's release offset, then the bullet's offset of
  // that index; z unchanged.
  virtual engine::Vector3 GetBulletPosition(engine::Vector3 position, const BulletItemConfig& bulletItemConfig,
                                            int32_t index);
};

// Held by shared pointers (the controllers, the bullets it fires); its battle timers keep only a
// weak one, so a timer that outlives the item does nothing.
class HeroSkillBaseItem : public SkillBaseItem, public std::enable_shared_from_this<HeroSkillBaseItem> {
 public:
  float cd = 0;
  SkillExtraInfo skillExtraInfo;
  std::map<int32_t, std::vector<const BuffPropsPlusItemConfig*>> buffPropsPlusDic;
  std::map<int32_t, double> effectValuePlusDic;
  int32_t extraBulletHitParamsId = 0;
  int32_t extraHitAoeId = 0;
  std::map<int32_t, double> hitParamsPlusDic;
  std::map<int32_t, double> damageBonusPlusByMonsterBuff;
  HeldEffect aniEffectThing;  // the release animation effect last shown, while it plays

  // Owner and record; the first release waits one full cooldown from now.
  virtual void Init(int32_t cId, int32_t skillId, int32_t skillIndex);
  // Stops the running volley series.
  virtual void OnRemove();
  // A release: the hero is told, the release time, the cooldown and the animation, the cooldown
  // bar, the animation effect, the release sound, then the bullets, effects or areas, at once or
  // after the start delay (positions captured now). The triggers the release fires (a passive of
  // trigger 2) never release this skill again inside it.
  virtual void ReleaseSkill();
  // The effect step: the skill's effect records on its targets, then the hit step.
  virtual void OnHandlerSkillEffect(BaseCharacter* hitTarget, double finalDamageRate, bool isDirectTrigger);
  // A bullet of this skill hit a monster (its own bullet: effects, split bullets, an area; a split
  // bullet: damage or effects at the hit record's rate).
  virtual void OnHandlerSkillBulletHitEffect(int32_t bulletCfgId, MonsterCharacter* monster,
                                             const engine::Vector3& moveDir, double damageRatePlus);
  // The skill's own bullet reached its end position: the hit record's area there.
  virtual void OnHandlerSkillBulletHitEffect(int32_t bulletCfgId, const engine::Vector3& hitPosition);
  // An area of this skill takes effect on these monsters.
  virtual void OnHandlerSkillAoeHitEffect(const std::vector<MonsterCharacter*>& monsterList, int32_t aoeCfgId,
                                          double damageRatePlus);
  virtual void SetBulletDragSpeed(const SkillEffectItemConfig& cfg);
  // The drag effect's paramKey and paramValue1; 0 without one.
  virtual double GetBulletDragSpeed() const;
  virtual double GetBulletDragRadius() const;
  virtual void CacheSkillTargetPositions(HeroCharacter* hero);
  virtual void OnHandlerShowAniEffect();
  virtual void ShowAniEffect();
  // The start proper: bullets, else the effect step, else areas.
  virtual void OnReleaseSkill();
  // The volleys: one now and, for bulletTimes >= 2, the rest every bulletInterval.
  virtual void OnHandlerFireBullet();
  virtual void OnCallFireBullet();
  virtual void FireBullet();
  virtual void OnHandlerAoe();
  virtual void OnHandlerHitAoe(const engine::Vector3& position);
  // The hit step: hit sound, hit effects, buffs, damage and (direct) hit areas on the live targets.
  virtual void OnHandlerSkillHitEffect(HeroCharacter* hero, const std::vector<BaseCharacter*>& targetList,
                                       double finalDamageRate, bool isDirectTrigger);
  virtual void OnExecuteSkillDamage(HeroCharacter* hero, MonsterCharacter* monster, double finalDamageRate);
  virtual void ShowHitEffect(BaseCharacter* target, int32_t hitEffectId);
  virtual void ShowHitEffect(const engine::Vector3& position, int32_t hitEffectId);
  // The skill's buffs on the target, minus those of a state the monster is immune to.
  virtual void AddBuffToTarget(BaseCharacter* target);

  // The effect handlers, one per effect type (called by the effect step).
  using TargetList = std::vector<BaseCharacter*>;
  virtual void OnEffectSkillPropsPlus(const SkillEffectItemConfig& cfg, const TargetList& targets);
  virtual void OnEffectBuffPropsPlus(const SkillEffectItemConfig& cfg, const TargetList& targets);
  virtual void OnEffectCharacterPropsPlus(const SkillEffectItemConfig& cfg, const TargetList& targets);
  virtual void OnEffectRepel(const SkillEffectItemConfig& cfg, const TargetList& targets);
  virtual void OnEffectAttackRateByMonster(const SkillEffectItemConfig& cfg, const TargetList& targets);
  virtual void OnEffectAttackRateByCoin(const SkillEffectItemConfig& cfg, const TargetList& targets);
  virtual void OnEffectAttackRateBySameCampHero(const SkillEffectItemConfig& cfg, const TargetList& targets);
  virtual void OnEffectAddSameCampHeroProps(const SkillEffectItemConfig& cfg, HeroCharacter* caster);
  virtual void OnEffectGetCoin(const SkillEffectItemConfig& cfg);
  virtual void OnEffectGlobalMonsterProps(const SkillEffectItemConfig& cfg, HeroCharacter* caster);
  virtual void OnEffectGlobalHeroProps(const SkillEffectItemConfig& cfg, HeroCharacter* caster);
  virtual void OnEffectAttackRateByHero(const SkillEffectItemConfig& cfg, const TargetList& targets);
  virtual void OnEffectAttackSpeedRateByMonster(const SkillEffectItemConfig& cfg, const TargetList& targets);
  virtual void OnEffectExecuteProbability(const SkillEffectItemConfig& cfg, const TargetList& targets,
                                          HeroCharacter* caster);
  virtual void OnEffectSkillEffectValuePlus(const SkillEffectItemConfig& cfg, const TargetList& targets);
  virtual void OnEffectRefreshCostPlus(const SkillEffectItemConfig& cfg);
  virtual void OnEffectReplaceHitParamsId(const SkillEffectItemConfig& cfg, const TargetList& targets);
  virtual void OnEffectHitParamsValuePlus(const SkillEffectItemConfig& cfg, const TargetList& targets);
  virtual void OnEffectDragMonster(const SkillEffectItemConfig& cfg, const TargetList& targets);
  virtual void OnEffectSkillDamageBonusPlusByBuff(const SkillEffectItemConfig& cfg, const TargetList& targets);
  virtual void OnEffectReplaceHitAoeId(const SkillEffectItemConfig& cfg, const TargetList& targets);

  // effectValue plus this skill's addition for the effect base and the bond's.
  virtual double GetEffectValue(int32_t effectBaseId, double effectValue) const;
  // The skill's own extra value plus the bond bonus of its skill base.
  virtual double GetExtraInfoPropValueDouble(int32_t propId) const;
  virtual int32_t GetExtraInfoPropValueInt(int32_t propId) const;
  // The bonus against the monster's current states.
  virtual double GetSkillDamageBonusPlus(MonsterCharacter* monster);
  // New lists: the record's, then those gained in battle, then the bond's.
  virtual std::vector<int32_t> GetSkillEffectIds() const;
  virtual std::vector<int32_t> GetSkillBuffIds() const;
  virtual std::vector<const BuffPropsPlusItemConfig*> GetBuffPlusList(int32_t buffBaseId) const;
  virtual double GetSkillDamageRate() const;
  virtual int32_t GetBulletCount() const;
  virtual int32_t GetBulletTimes() const;

  // A bullet actor of the volley at the hero, moved to its start, owned by the hero.
  HeroBulletCharacter* GetBullet(const BulletItemConfig& cfg, HeroCharacter* hero,
                                 std::shared_ptr<HeroBulletCharacterInfo> bulletInfo, int32_t index);

  float lastReleaseTime() const { return _lastReleaseTime; }
  bool isActive() const { return _isActive; }
  bool isShowCdProgress() const { return _isShowCdProgress; }
  int32_t idx() const { return _idx; }
  uint32_t timerId() const { return _timerId; }
  const std::vector<int32_t>& lastTargetIds() const { return _lastTargetIds; }
  const std::vector<engine::Vector3>& targetPosCache() const { return _targetPosCache; }
  const SkillEffectItemConfig* bulletDragInfo() const { return _bulletDragInfo; }

 protected:
  HeroCharacter* Owner() const;
  // The skill's own cooldown has run (a negative last release time counts as run).
  bool CooldownPassed() const;
  float CalcHeroCd(HeroCharacter* hero) const;
  // Each effect record of the skill, in order, by its handler.
  void ApplySkillEffects(const TargetList& targets, HeroCharacter* caster);
  // The hero target's skill of that base id: active skills first, then passives; none otherwise.
  static HeroSkillBaseItem* FindTargetSkill(BaseCharacter* target, int32_t skillBaseId);
  // The monster's record, none when the table has no row for its type.
  static const MonsterItemConfig* FindMonsterRecord(const MonsterCharacter* monster);
  // A battle timer callback that runs fn on this item while it still exists.
  template <class Fn>
  auto WhileAlive(Fn fn) {
    return [self = weak_from_this(), fn](const std::any&) {
      if (auto item = self.lock()) fn(*item);
    };
  }

  float _lastReleaseTime = -1;
  uint32_t _timerId = 0;
  bool _isActive = false;
  int32_t _idx = 0;
  std::vector<int32_t> _lastTargetIds;
  bool _isShowCdProgress = false;
  std::vector<engine::Vector3> _targetPosCache;
  const SkillEffectItemConfig* _bulletDragInfo = nullptr;
  std::vector<int32_t> _tempBuffStates;
  bool _inRelease = false;  // a release's own triggers never re-enter it
};

class MonsterBulletCharacter;
class MonsterBulletCharacterInfo;

// Shared by its controller and by the bullets it fires, so a bullet that lands after its monster
// is gone still runs the effect step. Every battle timer of a release carries the releasing
// monster's instance id and does nothing when that monster is missing or dead when it fires.
class MonsterSkillBaseItem : public SkillBaseItem, public std::enable_shared_from_this<MonsterSkillBaseItem> {
 public:
  virtual void Init(int32_t cId, int32_t skillId, int32_t skillIndex);
  // Cancels the volley timer and every damage series.
  virtual void OnRemove();
  // The monster is told, the release time, the cooldown, the animation, the animation effect,
  // the release sound, then the bullets or the effect step (at once or after the start delay).
  // Never re-entered by the triggers it fires.
  virtual void ReleaseSkill();
  // A bullet of this skill ended its flight: the effect step.
  virtual void OnHandlerSkillBulletHitEffect();
  // A normal attack is disarmed (last release -1) and armed (now) by the monster's movement.
  virtual void ResetNormalAttack();
  virtual void StartNormalAttack();
  virtual void CalcCd(bool isInit);
  virtual void OnHandlerShowAniEffect(MonsterCharacter* monster);
  virtual void ShowAniEffect(MonsterCharacter* monster);
  virtual void OnReleaseSkill(MonsterCharacter* monster);
  virtual void OnHandlerFireBullet(MonsterCharacter* monster);
  virtual void OnCallFireBullet(int32_t monsterId);
  virtual void FireBullet(MonsterCharacter* monster);
  virtual MonsterBulletCharacter* GetBullet(const BulletItemConfig& cfg, MonsterCharacter* monster,
                                            std::shared_ptr<MonsterBulletCharacterInfo> bulletInfo, int32_t index);
  virtual void OnHandlerSkillEffect();
  virtual void OnHandlerSkillHitEffect(MonsterCharacter* monster, const std::vector<BaseCharacter*>& targets);
  virtual void AddBuffToTarget(BaseCharacter* target);
  virtual void OnCallHandlerDamage(int32_t monsterId);
  virtual void OnHandlerDamage(MonsterCharacter* monster);
  virtual void OnEffectCharacterPropsPlus(const std::vector<BaseCharacter*>& targets, const SkillEffectItemConfig& cfg);
  virtual void OnEffectSummon(MonsterCharacter* monster, const SkillEffectItemConfig& cfg);
  virtual void OnEffectGetCoin(const SkillEffectItemConfig& cfg);
  virtual void OnEffectRecoverHp(const std::vector<BaseCharacter*>& targets, const SkillEffectItemConfig& cfg);
  // Each target's x drawn from [x - d, x + d] kept 10 inside either edge of the battle width; a
  // target beyond the margin draws between the margin and its reach (the range is ordered).
  virtual void OnEffectHorizontalJump(const std::vector<BaseCharacter*>& targets, const SkillEffectItemConfig& cfg);

  float cd() const { return _cd; }
  float lastReleaseTime() const { return _lastReleaseTime; }
  int32_t idx() const { return _idx; }
  uint32_t timerId() const { return _timerId; }
  uint32_t damageTimerId() const { return _damageTimerId; }
  // Every damage series started and not yet run out.
  const std::vector<uint32_t>& damageTimerIds() const { return _damageTimerIds; }
  // The release animation effect last shown, while it plays; never read by the item.
  HeldEffect aniEffectThing;

 protected:
  MonsterCharacter* Owner() const;
  bool CooldownPassed() const;

  float _cd = 0;
  float _lastReleaseTime = -1;
  uint32_t _timerId = 0;
  uint32_t _damageTimerId = 0;  // the latest damage series
  std::vector<uint32_t> _damageTimerIds;
  int32_t _idx = 0;
  bool _inRelease = false;  // a release's own triggers never re-enter it
};

// Marks a skill as inside its release for a scope (exceptions included).
class InReleaseScope {
 public:
  explicit InReleaseScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~InReleaseScope() { flag_ = false; }
  InReleaseScope(const InReleaseScope&) = delete;
  InReleaseScope& operator=(const InReleaseScope&) = delete;

 private:
  bool& flag_;
};

// The first item of a controller's list whose skill base id matches, or none.
template <class Ptr>
auto* FindSkillItemByBaseId(const std::vector<Ptr>& list, int32_t skillBaseId) {
  for (const auto& item : list) {
    if (item->info && item->info->skillBaseId == skillBaseId) return item.get();
  }
  return static_cast<decltype(list.front().get())>(nullptr);
}

// Every passive of a controller's list ready for the trigger, in list order.
template <class Ptr>
auto CollectReadySkillItems(const std::vector<Ptr>& list, int32_t triggerType) {
  std::vector<decltype(list.front().get())> ready;
  for (const auto& item : list) {
    if (item->CheckRelease(triggerType)) ready.push_back(item.get());
  }
  return ready;
}
