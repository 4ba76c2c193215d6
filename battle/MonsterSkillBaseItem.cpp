/*
 * Carries out a monster's skills: the readiness tests, the release, the bullets or direct effects,
 * and the hits that follow. ReleaseSkill stamps the time, plays the animation and then, at once or
 * after a delay, goes either to a bullet volley or straight to the effect step. A bullet that ends
 * its flight comes back into that same effect step, which applies the effect records and then
 * buffs and damage. Init must run first, since nearly every method reads the record it stores. The
 * owner is held by id and looked up afresh, because battle timers and bullets can outlast the
 * monster.
 */
#include <algorithm>
#include <memory>

#include "battle/config/BattleConstants.h"
#include "battle/BattleCommon.h"
#include "battle/BattleFieldUtils.h"
#include "battle/CharacterInfoLogic.h"
#include "battle/DamageLogic.h"
#include "battle/MonsterBirthLogic.h"
#include "battle/FightCalculate.h"
#include "battle/FightTickUtils.h"
#include "battle/MonsterPassiveSkillItem.h"
#include "battle/MonsterSkillItem.h"
#include "battle/SkillBaseItem.h"
#include "battle/actors/BuffController.h"
#include "battle/actors/MonsterBulletCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/actors/StateController.h"
#include "battle/actors/WallCharacter.h"
#include "battle/config/BulletAngleConfig.h"
#include "battle/config/BulletConfig.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/config/MonsterSkillConfig.h"
#include "battle/config/SkillEffectConfig.h"
#include "battle/field/BattleFieldManager.h"
#include "battle/field/CharacterManager.h"
#include "core/base/LuaFacade.h"
#include "effects/EffectManager.h"
#include "effects/EffectThing.h"
#include "engine/runtime/Random.h"
#include "sound/BattleFieldSoundManager.h"

namespace {

using battlecommon::LiveMonster;
using battlecommon::Alive;

// Gives 0 for a null monster or one without info. Timers carry this int32_t inside a std::any, and
// their callbacks must cast to exactly that type or the cast throws.
int32_t InstanceId(const MonsterCharacter* monster) {
  return monster && monster->info ? monster->info->GetValueInt(CharacterPropsId::Id) : 0;
}

// Null while no battle field exists; callers then drop the delayed or repeated part of their work
// and keep what was already done at once.
FightTickUtils* Clock() {
  BattleFieldManager* field = BattleFieldManager::ins;
  return field ? field->fightTickUtils.get() : nullptr;
}

}  // namespace

// Looked up by id on each call instead of caching a pointer, so the result can turn null between
// two calls, even within one release.
MonsterCharacter* MonsterSkillBaseItem::Owner() const {
  BattleFieldManager* field = BattleFieldManager::ins;
  return field && field->characterManager ? field->characterManager->GetMonsterCharacter(ownerId) : nullptr;
}

// With _cd 3 and a release at 10, this is false at 12.9 and true from 13. A negative time passes
// here, so callers that treat -1 as disarmed must test for it first.
bool MonsterSkillBaseItem::CooldownPassed() const {
  return _lastReleaseTime < 0 || FightTickUtils::CurBattleTime() - _lastReleaseTime >= _cd;
}

// The order matters: CalcCd needs ownerId and info already set, and for a normal attack it
// replaces the time stamped here with -1. Other skills keep the stamp and so wait one full
// cooldown before their first release.
void MonsterSkillBaseItem::Init(int32_t cId, int32_t skillId, int32_t skillIndex) {
  _damageTimerId = 0;
  _damageTimerIds.clear();
  _idx = skillIndex;
  ownerId = cId;
  _timerId = 0;
  _lastReleaseTime = FightTickUtils::CurBattleTime();
  info = &MonsterSkillConfig::GetSkillItemConfig(skillId);
  CalcCd(true);
}

// Without an owner _cd keeps its previous value. Only the initial call disarms a normal attack;
// the call made during a release leaves the fresh release time alone.
void MonsterSkillBaseItem::CalcCd(bool isInit) {
  MonsterCharacter* monster = Owner();
  if (info->skillType == SkillTypeEnum::Attack) {
    if (monster) _cd = FightCalculate::GetMonsterAttackCd(monster);
    if (isInit) _lastReleaseTime = -1;
  } else if (monster) {
    _cd = FightCalculate::GetMonsterSkillCd(monster, info->cd);
  }
}

void MonsterSkillBaseItem::ResetNormalAttack() {
  if (info->skillType == SkillTypeEnum::Attack) _lastReleaseTime = -1;
}

// The first attack comes a full cooldown after arming: with _cd 2 and a call at 10, the item is
// ready at 12.
void MonsterSkillBaseItem::StartNormalAttack() {
  if (info->skillType == SkillTypeEnum::Attack) _lastReleaseTime = FightTickUtils::CurBattleTime();
}

// Only the volley and damage series have stored ids to cancel. The timers for the start delay and
// the animation effect are not stored, so they still fire and rely on their own checks of the item
// and the monster.
void MonsterSkillBaseItem::OnRemove() {
  FightTickUtils* clock = Clock();
  if (clock && _timerId != 0) clock->ClearForId(_timerId);
  if (clock) {
    for (uint32_t id : _damageTimerIds) clock->ClearForId(id);
  }
  _timerId = 0;
  _damageTimerId = 0;
  _damageTimerIds.clear();
}

void MonsterSkillBaseItem::ReleaseSkill() {
  MonsterCharacter* monster = Owner();
  if (!monster || monster->isDead() || _inRelease) return;
  InReleaseScope scope(_inRelease);
  monster->OnReleaseSkill(info->skillBaseId);
  if (!Owner()) return;  // the triggers of the release may have removed it
  // Stamped before the delay and the bullets, so the cooldown counts from the start of the
  // release. CalcCd then reads the owner's current values, which lets a changed attack speed apply
  // to the next wait.
  _lastReleaseTime = FightTickUtils::CurBattleTime();
  CalcCd(false);
  float delay = info->delayTime;
  if (info->skillType == SkillTypeEnum::Attack) {
    monster->PlaySkillActionWithCd(info->aniAction, _cd);
    // The start delay shrinks along with a short cooldown: a delay of 0.4 with _cd 0.5 becomes
    // 0.2. From _cd 1 upwards the delay stays as configured.
    if (_cd < 1) delay *= _cd;
  } else {
    monster->PlaySkillAction(info->aniAction);
  }
  OnHandlerShowAniEffect(monster);
  if (BattleFieldSoundManager* sound = BattleFieldSoundManager::ins()) {
    const MonsterCharacterInfo* mi = monster->monsterInfo();
    sound->PlaySkillReleaseSound(mi ? mi->baseId : 0, _idx);
  }
  // An immediate start runs while _inRelease is still set, so triggers fired by its effects cannot
  // release this skill again. A delayed start runs after the flag has been cleared.
  if (delay <= 0) {
    OnReleaseSkill(monster);
    return;
  }
  FightTickUtils* clock = Clock();
  if (!clock) return;
  // The callback holds a weak pointer and the monster's id, not raw pointers, as either may be
  // gone when the delay ends; both are resolved again then.
  std::weak_ptr<MonsterSkillBaseItem> self = weak_from_this();
  clock->SetTimeOut(
      delay,
      [self](const std::any& param) {
        auto item = self.lock();
        MonsterCharacter* m = LiveMonster(std::any_cast<int32_t>(param));
        if (item && m) item->OnReleaseSkill(m);
      },
      std::any(InstanceId(monster)), true, false);
}

void MonsterSkillBaseItem::OnHandlerShowAniEffect(MonsterCharacter* monster) {
  if (info->aniEffectId <= 0) return;
  if (info->aniEffectDelayTime <= 0) {
    ShowAniEffect(monster);
    return;
  }
  FightTickUtils* clock = Clock();
  if (!clock) return;
  std::weak_ptr<MonsterSkillBaseItem> self = weak_from_this();
  clock->SetTimeOut(
      info->aniEffectDelayTime,
      [self](const std::any& param) {
        auto item = self.lock();
        MonsterCharacter* m = LiveMonster(std::any_cast<int32_t>(param));
        if (item && m) item->ShowAniEffect(m);
      },
      std::any(InstanceId(monster)), true, false);
}

void MonsterSkillBaseItem::ShowAniEffect(MonsterCharacter* monster) {
  if (!monster) return;
  EffectThing* effect = aniEffectThing.Show(info->aniEffectId, monster->GetEffectContainer(), engine::Vector3(0, 0, 0));
  if (!effect) return;
  if (effect->isLoaded()) {
    monster->OnAddEffect();
    return;
  }
  const int32_t monsterId = InstanceId(monster);
  // Loading may finish after the monster has died, so the callback keeps the id and looks the
  // monster up again instead of capturing the pointer.
  effect->fnLoaded.push_back([monsterId](EffectThing*) {
    if (MonsterCharacter* m = LiveMonster(monsterId)) m->OnAddEffect();
  });
}

// A bullet id takes precedence: the effect step then waits until a bullet lands. Without one the
// effects apply straight away.
void MonsterSkillBaseItem::OnReleaseSkill(MonsterCharacter* monster) {
  if (info->bulletId > 0) {
    OnHandlerFireBullet(monster);
  } else {
    OnHandlerSkillEffect();
  }
}

void MonsterSkillBaseItem::OnHandlerFireBullet(MonsterCharacter* monster) {
  // With bulletTimes 3, one volley leaves now and the timer fires the other two. Values of 0 or 1
  // still give the single volley.
  const int32_t n = info->bulletTimes;
  FireBullet(monster);
  if (n < 2) return;
  FightTickUtils* clock = Clock();
  if (!clock) return;
  std::weak_ptr<MonsterSkillBaseItem> self = weak_from_this();
  _timerId = clock->SetInterval(
      info->bulletInterval, n - 1,
      [self](const std::any& param) {
        if (auto item = self.lock()) item->OnCallFireBullet(std::any_cast<int32_t>(param));
      },
      std::any(InstanceId(monster)), true, false);
}

void MonsterSkillBaseItem::OnCallFireBullet(int32_t monsterId) {
  if (MonsterCharacter* m = LiveMonster(monsterId)) FireBullet(m);
}

void MonsterSkillBaseItem::FireBullet(MonsterCharacter* monster) {
  if (!monster || monster->isDead() || !monster->info) return;
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!field || !field->characterInfoLogic || !field->characterManager) return;
  const BulletItemConfig& cfg = BulletConfig::GetBulletItemConfig(info->bulletId);
  const std::vector<float>* angles =
      cfg.angleId > 0 ? &BulletAngleConfig::GetBulletAngleItemConfig(cfg.angleId).angles : nullptr;
  for (int32_t i = 0; i < info->bulletCount; ++i) {
    // Each bullet receives a shared pointer to this item, which keeps the effect step available
    // after the monster is removed. Going through the weak pointer yields null instead of throwing
    // if no shared pointer owns the item.
    auto bulletInfo = field->characterInfoLogic->CreateMonsterBulletCharacterInfo(info->bulletId, weak_from_this().lock());
    MonsterBulletCharacter* bullet = GetBullet(cfg, monster, bulletInfo, i);
    if (!bullet) continue;
    // A bullet without an angle of its index flies straight down.
    const float angle = angles && static_cast<size_t>(i) < angles->size() ? (*angles)[i] : 0.0f;
    bullet->SetDirection(BattleFieldUtils::RotationZ(engine::Vector3(0, -1, 0), angle));
  }
}

MonsterBulletCharacter* MonsterSkillBaseItem::GetBullet(const BulletItemConfig& cfg, MonsterCharacter* monster,
                                                         std::shared_ptr<MonsterBulletCharacterInfo> bulletInfo,
                                                         int32_t index) {
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!field || !field->characterManager || !monster) return nullptr;
  MonsterBulletCharacter* bullet = field->characterManager->CreateMonsterBulletCharacter(std::move(bulletInfo));
  if (!bullet) return nullptr;
  engine::Transform* t = bullet->transform();
  // The world position is set first, so that the local position read on the next line is the
  // monster's place in the bullet's own parent space; the offsets are then added to that.
  t->SetPosition(monster->transform()->position());
  t->localPosition = GetBulletPosition(t->localPosition, cfg, index);
  bullet->ownerId = InstanceId(monster);
  return bullet;
}

void MonsterSkillBaseItem::OnHandlerSkillBulletHitEffect() { OnHandlerSkillEffect(); }

void MonsterSkillBaseItem::OnHandlerSkillEffect() {
  MonsterCharacter* monster = Owner();
  // A dead owner is treated as a missing one: summons and damage are skipped, while coins,
  // property changes, healing and buffs can still take effect.
  if (monster && monster->isDead()) monster = nullptr;
  // Collected once, so all effect records and the hit step share one list; each step tests again
  // whether a target is alive.
  std::vector<BaseCharacter*> targets = BattleFieldUtils::GetMonsterSkillEffectTargetList(monster, info->skillEffectTargetType);
  for (int32_t id : info->skillEffectIds) {
    const SkillEffectItemConfig& cfg = SkillEffectConfig::GetMonsterSkillEffectItemConfig(id);
    switch (cfg.effectType) {
      case SkillEffectType::Summon:
        OnEffectSummon(monster, cfg);
        break;
      case SkillEffectType::CharacterPropsPlus:
        OnEffectCharacterPropsPlus(targets, cfg);
        break;
      case SkillEffectType::GetCoin:
        OnEffectGetCoin(cfg);
        break;
      case SkillEffectType::RecoverHp:
        OnEffectRecoverHp(targets, cfg);
        break;
      case SkillEffectType::HorizontalJump:
        OnEffectHorizontalJump(targets, cfg);
        break;
      default:
        break;
    }
  }
  // Runs after all effect records, so healing or property changes from this skill are in place
  // before its damage is dealt.
  OnHandlerSkillHitEffect(monster, targets);
}

void MonsterSkillBaseItem::OnHandlerSkillHitEffect(MonsterCharacter* monster,
                                                   const std::vector<BaseCharacter*>& targets) {
  const int32_t monsterId = InstanceId(monster);
  for (BaseCharacter* target : targets) {
    if (!Alive(target)) continue;
    // Buffs go on before the damage, and also when damageRate is 0 and no damage follows.
    AddBuffToTarget(target);
    if (info->damageRate <= 0) continue;
    // The target is not passed on: it decides only whether and how often the call is made, so two
    // live targets lead to two calls.
    OnHandlerDamage(monster);
    const int32_t n = info->damageTimes;
    FightTickUtils* clock = Clock();
    // Looked up again because the buffs or damage just applied may have killed the monster, in
    // which case no series is started.
    if (n <= 1 || !clock || !LiveMonster(monsterId)) continue;
    std::weak_ptr<MonsterSkillBaseItem> self = weak_from_this();
    auto fired = std::make_shared<int32_t>(0);
    // The id is known only after SetInterval returns, when the callback has already been built, so
    // both share this cell. With damageTimes 3 the timer ticks twice, and the second tick removes
    // the id from the list. A tick counts even if the monster is dead by then.
    auto timerId = std::make_shared<uint32_t>(0);
    *timerId = clock->SetInterval(
        info->damageInterval, n - 1,
        [self, fired, timerId, n](const std::any& param) {
          auto item = self.lock();
          if (!item) return;
          item->OnCallHandlerDamage(std::any_cast<int32_t>(param));
          if (++*fired >= n - 1) {  // the series ran out: its id goes
            auto& ids = item->_damageTimerIds;
            ids.erase(std::remove(ids.begin(), ids.end(), *timerId), ids.end());
          }
        },
        std::any(monsterId), true, false);
    _damageTimerId = *timerId;
    // Each target can start its own series, and _damageTimerId remembers just the latest, so
    // OnRemove needs this list to cancel them all.
    _damageTimerIds.push_back(*timerId);
  }
}

void MonsterSkillBaseItem::AddBuffToTarget(BaseCharacter* target) {
  if (!target) return;
  BuffController* buffs = target->buffController();
  if (!buffs) return;
  // Buffs are credited to the stored ownerId, which stays usable when the monster itself can no
  // longer be found.
  for (int32_t id : info->buffIds) buffs->AddBuff(id, ownerId, nullptr);
}

void MonsterSkillBaseItem::OnCallHandlerDamage(int32_t monsterId) {
  if (MonsterCharacter* m = LiveMonster(monsterId)) OnHandlerDamage(m);
}

void MonsterSkillBaseItem::OnHandlerDamage(MonsterCharacter* monster) {
  if (info->damageRate <= 0 || !monster) return;
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!field || !field->damageLogic) return;
  if (info->skillType == SkillTypeEnum::Attack) {
    field->damageLogic->OnHandlerMonsterAttackDamage(monster, info->damageRate);
  } else {
    field->damageLogic->OnHandlerMonsterSkillDamage(monster, info->damageRate);
  }
}

void MonsterSkillBaseItem::OnEffectCharacterPropsPlus(const std::vector<BaseCharacter*>& targets,
                                                      const SkillEffectItemConfig& cfg) {
  for (BaseCharacter* target : targets) {
    if (Alive(target)) target->info->ChangeValue(cfg.paramKey, cfg.paramValue1);
  }
}

// paramKey selects the summon record and paramValue1 is the radius. A live monster is required
// because the summon group is tied to its owner's id.
void MonsterSkillBaseItem::OnEffectSummon(MonsterCharacter* monster, const SkillEffectItemConfig& cfg) {
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!monster || !field || !field->monsterBirthLogic) return;
  field->monsterBirthLogic->OnSummonMonster(InstanceId(monster), cfg.paramKey, static_cast<float>(cfg.paramValue1));
}

void MonsterSkillBaseItem::OnEffectGetCoin(const SkillEffectItemConfig& cfg) {
  LuaFacade::SendNotification("BATTLE_FIELD_COIN_ADD", std::any(cfg.paramValue1));
}

void MonsterSkillBaseItem::OnEffectRecoverHp(const std::vector<BaseCharacter*>& targets,
                                             const SkillEffectItemConfig& cfg) {
  for (BaseCharacter* target : targets) {
    if (Alive(target)) target->RecoverHp(cfg.paramValue1);
  }
}

void MonsterSkillBaseItem::OnEffectHorizontalJump(const std::vector<BaseCharacter*>& targets,
                                                  const SkillEffectItemConfig& cfg) {
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!field) return;
  const float d = static_cast<float>(cfg.paramValue1);
  const float half = static_cast<float>(field->uiWidth) * 0.5f;
  for (BaseCharacter* target : targets) {
    if (!Alive(target)) continue;
    engine::Vector3 p = target->transform()->localPosition;
    float low = std::max(p.x - d, -half + 10);
    float high = std::min(p.x + d, half - 10);
    // With a half width of 360 the margins are -350 and 350. A target at 300 with d 100 draws from
    // 200 to 350. One at -500 gets low -350 and high -400, which the swap turns into -400 to -350.
    if (low > high) std::swap(low, high);
    p.x = engine::Random::Range(low, high);
    target->transform()->localPosition = p;
  }
}

bool MonsterSkillItem::CheckRelease() const {
  MonsterCharacter* monster = Owner();
  if (!monster || monster->isDead() || !monster->stateController()->CheckCanReleaseSkill()) return false;
  // Must come before the cooldown test, which would accept -1 and let a disarmed normal attack
  // fire.
  if (_lastReleaseTime < 0) return false;
  if (!CooldownPassed()) return false;
  // The target search comes last, so it runs only for an item that is otherwise ready.
  if (info->needTarget && !BattleFieldUtils::CheckMonsterSkillReleaseTarget(monster, info->releaseTargetType))
    return false;
  return true;
}

// A repeated call keeps the existing controller and initialises it again with the given manager.
void MonsterPassiveSkillItem::InitConditionController(SkillConditionManager* skillConditionManager) {
  if (!_conditionCtrl) _conditionCtrl = std::make_unique<ConditionController>();
  _conditionCtrl->Init(skillConditionManager);
}

bool MonsterPassiveSkillItem::CheckSkillConditionList(int32_t triggerType) {
  if (!_conditionCtrl) InitConditionController(nullptr);
  return CheckConditionList(*_conditionCtrl, info->conditionIds, triggerType);
}

bool MonsterPassiveSkillItem::CheckRelease(int32_t triggerType) {
  // Tested before the cooldown so that triggers arriving during the cooldown still advance the
  // conditions' stored values; swapping the two tests would lose them. The owner's death is not
  // tested here but in ReleaseSkill.
  if (!CheckSkillConditionList(triggerType)) return false;
  if (!CooldownPassed()) return false;
  if (info->needTarget && !BattleFieldUtils::CheckMonsterSkillReleaseTarget(Owner(), info->releaseTargetType))
    return false;
  return true;
}
