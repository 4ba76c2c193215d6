#pragma once
// The skill items of heroes and monsters: the record, the owner, the cooldown and the release.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "battle/config/SkillExtraInfo.h"
#include "battle/config/SkillItemConfig.h"
#include "engine/scene/Math.h"

class BuffPropsPlusItemConfig;
class HeroCharacter;
class MonsterCharacter;

class SkillBaseItem {
 public:
  virtual ~SkillBaseItem() = default;

  const SkillItemConfig* info = nullptr;  // the skill's record, shared
  int32_t ownerId = 0;
};

class HeroSkillBaseItem : public SkillBaseItem {
 public:
  float cd = 0;
  SkillExtraInfo skillExtraInfo;
  std::map<int32_t, std::vector<const BuffPropsPlusItemConfig*>> buffPropsPlusDic;
  std::map<int32_t, double> effectValuePlusDic;
  int32_t extraBulletHitParamsId = 0;
  int32_t extraHitAoeId = 0;
  std::map<int32_t, double> hitParamsPlusDic;
  std::map<int32_t, double> damageBonusPlusByMonsterBuff;

  // Owner and record; the first release waits one full cooldown from now.
  virtual void Init(int32_t cId, int32_t skillId, int32_t skillIndex);
  virtual void OnRemove();
  // The start of a release: the hero is told, the release time, the cooldown and the animation,
  // the cooldown bar. What the release then fires comes with the skills' effects. The triggers
  // the release fires (a passive of trigger 2) never release this skill again inside it.
  virtual void ReleaseSkill();

  // Called by the bullet and area actors: a bullet hit a monster, a bullet reached its end point,
  // an area took effect on the monsters inside it; the drag a drag effect gave the bullets.
  virtual void OnHandlerSkillBulletHitEffect(int32_t /*bulletCfgId*/, MonsterCharacter* /*monster*/,
                                             const engine::Vector3& /*moveDir*/, double /*damageRatePlus*/) {}
  virtual void OnHandlerSkillBulletHitEffect(int32_t /*bulletCfgId*/, const engine::Vector3& /*hitPosition*/) {}
  virtual void OnHandlerSkillAoeHitEffect(const std::vector<MonsterCharacter*>& /*monsterList*/,
                                          int32_t /*aoeCfgId*/, double /*damageRatePlus*/) {}
  virtual double GetBulletDragSpeed() const { return 0; }
  virtual double GetBulletDragRadius() const { return 0; }

  // The skill's own extra value plus the bond bonus of its skill base.
  double GetExtraInfoPropValueDouble(int32_t propId) const;
  int32_t GetExtraInfoPropValueInt(int32_t propId) const;

  float lastReleaseTime() const { return _lastReleaseTime; }
  bool isActive() const { return _isActive; }
  bool isShowCdProgress() const { return _isShowCdProgress; }
  int32_t idx() const { return _idx; }

 protected:
  HeroCharacter* Owner() const;
  // The skill's own cooldown has run (a negative last release time counts as run).
  bool CooldownPassed() const;
  float CalcHeroCd(HeroCharacter* hero) const;

  float _lastReleaseTime = -1;
  uint32_t _timerId = 0;
  bool _isActive = false;
  int32_t _idx = 0;
  std::vector<int32_t> _lastTargetIds;
  bool _isShowCdProgress = false;
  bool _inRelease = false;  // a release's own triggers never re-enter it
};

class MonsterSkillBaseItem : public SkillBaseItem {
 public:
  virtual void Init(int32_t cId, int32_t skillId, int32_t skillIndex);
  virtual void OnRemove();
  // The start of a release: the monster is told, the release time, the cooldown, the animation;
  // never re-entered by the triggers it fires.
  virtual void ReleaseSkill();
  // A normal attack is disarmed (last release -1) and armed (now) by the monster's movement.
  virtual void ResetNormalAttack();
  virtual void StartNormalAttack();
  virtual void CalcCd(bool isInit);
  // Called by a monster bullet when it reaches the wall's height.
  virtual void OnHandlerSkillBulletHitEffect() {}

  float cd() const { return _cd; }
  float lastReleaseTime() const { return _lastReleaseTime; }
  int32_t idx() const { return _idx; }

 protected:
  MonsterCharacter* Owner() const;
  bool CooldownPassed() const;

  float _cd = 0;
  float _lastReleaseTime = -1;
  uint32_t _timerId = 0;
  uint32_t _damageTimerId = 0;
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
template <class Item>
Item* FindSkillItemByBaseId(const std::vector<std::unique_ptr<Item>>& list, int32_t skillBaseId) {
  for (const auto& item : list) {
    if (item->info && item->info->skillBaseId == skillBaseId) return item.get();
  }
  return nullptr;
}

// Every passive of a controller's list ready for the trigger, in list order.
template <class Item>
std::vector<Item*> CollectReadySkillItems(const std::vector<std::unique_ptr<Item>>& list, int32_t triggerType) {
  std::vector<Item*> ready;
  for (const auto& item : list) {
    if (item->CheckRelease(triggerType)) ready.push_back(item.get());
  }
  return ready;
}
