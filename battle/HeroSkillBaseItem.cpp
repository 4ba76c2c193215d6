/*
 * Carries a hero skill from its release to its damage, and decides when active and passive skills
 * may be released. A release restarts the cooldown, plays the action and, at once or after a
 * delay, goes one of three ways: bullets, an area, or a direct effect on targets. Bullet and area
 * hits come back through the hit handlers, which run the full effect step or deal plain damage.
 * Target positions cached before a delay stand in when no target is left. Most numbers are the
 * config value plus the skill's own extras and those of the bond, summed on each read.
 */
#include <algorithm>

#include "battle/BattleCommon.h"
#include "battle/CharacterInfoLogic.h"
#include "battle/DamageLogic.h"
#include "battle/GemEffectController.h"
#include "battle/config/BaseProps.h"
#include "battle/config/BattleConstants.h"
#include "battle/BattleFieldUtils.h"
#include "battle/config/BuffConfig.h"
#include "battle/config/BulletAngleConfig.h"
#include "battle/config/BulletConfig.h"
#include "battle/config/BulletOffsetConfig.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/config/MonsterBaseConfig.h"
#include "battle/config/SkillAoeConfig.h"
#include "battle/config/SkillBulletHitParamConfig.h"
#include "battle/config/SkillBulletParamConfig.h"
#include "battle/config/SkillEffectItemConfig.h"
#include "battle/FightCalculate.h"
#include "battle/FightTickUtils.h"
#include "battle/HeroPassiveSkillItem.h"
#include "battle/HeroSkillItem.h"
#include "battle/SkillBaseItem.h"
#include "battle/actors/HeroBulletCharacter.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/bonus/DevelopEffectMgr.h"
#include "battle/bonus/FetterInfo.h"
#include "battle/config/HeroBaseConfig.h"
#include "battle/config/HeroSkillConfig.h"
#include "battle/field/BattleFieldManager.h"
#include "battle/field/CharacterManager.h"
#include "core/base/GameVars.h"
#include "effects/EffectManager.h"
#include "effects/EffectThing.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UIRoot.h"
#include "sound/BattleFieldSoundManager.h"

using Id = CharacterPropsId;

namespace {

// Null when there is no battle, no bond data or no extras for this skill; callers then add
// nothing.
const SkillExtraInfo* BondExtraInfo(const SkillItemConfig* info) {
  BattleFieldManager* field = BattleFieldManager::ins;
  return info && field && field->fetterInfo ? field->fetterInfo->GetSkillExtraInfo(info->skillBaseId) : nullptr;
}

// The actor's world position in the interface root's local space.
engine::Vector3 RootPosition(const BaseCharacter* actor) {
  engine::Vector3 world = actor->transform()->position();
  // Without an interface root the world position is returned unchanged.
  if (engine::UIRoot* root = GameVars::uiRoot.get()) return root->transform()->InverseTransformPoint(world);
  return world;
}

// The i-th angle of a list; a missing one turns nothing.
float AngleAt(const BulletAngleItemConfig* angles, int32_t i) {
  if (!angles || i < 0 || static_cast<size_t>(i) >= angles->angles.size()) return 0;
  return angles->angles[static_cast<size_t>(i)];
}

// An angle id of zero or less means no list, and AngleAt then gives 0 for each bullet.
const BulletAngleItemConfig* AnglesOf(const BulletItemConfig& bullet) {
  return bullet.angleId > 0 ? &BulletAngleConfig::GetBulletAngleItemConfig(bullet.angleId) : nullptr;
}

// The direction from one local point to another in the x-y plane.
engine::Vector3 DirectionTo(engine::Vector3 from, engine::Vector3 to) {
  return engine::Vector3(to.x - from.x, to.y - from.y, 0).normalized();
}

// The hit record, none when its row is missing.
const SkillBulletHitParamItemConfig* FindHitParams(int32_t id) {
  // The getter throws on a missing row. Turning that into null lets a hit by a secondary bullet
  // end quietly.
  try {
    return &SkillBulletHitParamConfig::GetSkillBulletHitParamItemConfig(id);
  } catch (const ConfigRowMissing&) {
    return nullptr;
  }
}

}  // namespace


// Adds the skill's own offset, then the one listed for this bullet. From x = 100 with a skill
// offset of 10 and listed offsets of -5 and 5, bullet 0 starts at 105 and bullet 1 at 115; bullet
// 2 has no entry and starts at 110.
engine::Vector3 SkillBaseItem::GetBulletPosition(engine::Vector3 position, const BulletItemConfig& cfg, int32_t index) {
  position.x += info->initPosition.offsetX;
  position.y += info->initPosition.offsetY;
  if (cfg.offsetId > 0) {
    const BulletOffsetItemConfig& offsets = BulletOffsetConfig::GetBulletOffsetItemConfig(cfg.offsetId);
    if (offsets.offsetPositions && index >= 0 && static_cast<size_t>(index) < offsets.offsetPositions->size()) {
      const PositionOffset& o = (*offsets.offsetPositions)[static_cast<size_t>(index)];
      position.x += o.offsetX;
      position.y += o.offsetY;
    }
  }
  return position;
}

// Looks the hero up by id each time instead of keeping a pointer, as the hero may leave the battle
// between two steps. Null means it is gone, and callers have to test for that.
HeroCharacter* HeroSkillBaseItem::Owner() const {
  BattleFieldManager* field = BattleFieldManager::ins;
  return field && field->characterManager ? field->characterManager->GetHeroCharacter(ownerId) : nullptr;
}

// A negative release time means never released, so the skill is ready. Otherwise the full cooldown
// must have run: released at 12 with a cooldown of 3, it is ready from exactly 15 on.
bool HeroSkillBaseItem::CooldownPassed() const {
  return _lastReleaseTime < 0 || FightTickUtils::CurBattleTime() - _lastReleaseTime >= cd;
}

// Normal attacks take their cooldown from the hero alone; other skills also pass in the reduction
// from their own and the bond's extras.
float HeroSkillBaseItem::CalcHeroCd(HeroCharacter* hero) const {
  if (info->skillType == SkillTypeEnum::Attack) return FightCalculate::GetHeroAttackCd(hero);
  return FightCalculate::GetHeroSkillCd(hero, *info, GetExtraInfoPropValueDouble(Id::SkillCdReducePlus));
}

void HeroSkillBaseItem::Init(int32_t cId, int32_t skillId, int32_t skillIndex) {
  ownerId = cId;
  _timerId = 0;
  _isActive = false;
  _idx = skillIndex;
  info = &HeroSkillConfig::GetSkillItemConfig(skillId);
  // Setting the release time to now makes a new skill wait a whole cooldown before its first
  // release.
  _lastReleaseTime = FightTickUtils::CurBattleTime();
  HeroCharacter* hero = Owner();
  // Without the hero the cooldown can't be worked out, so only the fields above are set.
  if (!hero) return;
  cd = CalcHeroCd(hero);
  const int32_t typeId = hero->info ? hero->info->typeId : 0;
  // Only the skill whose base id is named in the record of the hero's type drives the cooldown
  // display.
  _isShowCdProgress = info->skillBaseId == HeroBaseConfig::GetHeroBaseItemConfig(typeId).showCdSkillBaseId;
  if (_isShowCdProgress) hero->UpdateSkillCdProgress(_lastReleaseTime, cd);
}

// Stops the repeating shots, the one timer whose id is kept. The delayed release and the delayed
// animation effect go through WhileAlive instead, and both do nothing once the hero is gone.
void HeroSkillBaseItem::OnRemove() {
  BattleFieldManager* field = BattleFieldManager::ins;
  if (_timerId != 0 && field && field->fightTickUtils) field->fightTickUtils->ClearForId(_timerId);
  _timerId = 0;
}

// Starts a release without checking cooldown or conditions; the CheckRelease methods do that. A
// nested call, made while this one is still running, returns at once.
void HeroSkillBaseItem::ReleaseSkill() {
  HeroCharacter* hero = Owner();
  if (!hero || _inRelease) return;
  InReleaseScope scope(_inRelease);
  hero->OnReleaseSkill(info->skillBaseId);
  // The hero's release hook can set off other effects, so the hero is looked up again before the
  // pointer is used further.
  if (!Owner()) return;
  _lastReleaseTime = FightTickUtils::CurBattleTime();
  float delay = info->delayTime;
  if (info->skillType == SkillTypeEnum::Attack) {
    cd = FightCalculate::GetHeroAttackCd(hero);
    hero->PlaySkillActionWithCd(info->aniAction, cd);
    // Fast attacks shorten the delay so that the shot keeps up with the action: a delay of 0.4
    // with a cooldown of 0.5 becomes 0.2. From a cooldown of 1 upwards the delay stays as
    // configured.
    if (cd < 1) delay *= cd;
  } else {
    cd = CalcHeroCd(hero);
    hero->PlaySkillAction(info->aniAction);
  }
  if (_isShowCdProgress) hero->UpdateSkillCdProgress(_lastReleaseTime, cd);
  OnHandlerShowAniEffect();
  if (BattleFieldSoundManager* sound = BattleFieldSoundManager::ins())
    sound->PlaySkillReleaseSound(hero->info ? hero->info->typeId : 0, _idx);
  // Positions of an earlier release must not leak into this one. With no delay the cache stays
  // empty, since the targets are picked right away.
  _targetPosCache.clear();
  if (delay <= 0) {
    OnReleaseSkill();
    return;
  }
  // Remembers where the targets stand now, because they may be dead or gone when the delay ends.
  CacheSkillTargetPositions(hero);
  BattleFieldManager* field = BattleFieldManager::ins;
  if (field && field->fightTickUtils)
    field->fightTickUtils->SetTimeOut(delay, WhileAlive([](HeroSkillBaseItem& item) { item.OnReleaseSkill(); }), {},
                                      true, false);
}

void HeroSkillBaseItem::OnHandlerShowAniEffect() {
  if (info->aniEffectId <= 0) return;
  if (info->aniEffectDelayTime <= 0) {
    ShowAniEffect();
    return;
  }
  BattleFieldManager* field = BattleFieldManager::ins;
  if (field && field->fightTickUtils)
    field->fightTickUtils->SetTimeOut(info->aniEffectDelayTime,
                                      WhileAlive([](HeroSkillBaseItem& item) { item.ShowAniEffect(); }), {}, true,
                                      false);
}

// The hero is told about the effect only once it is loaded: at once if it already is, otherwise
// from the load callback.
void HeroSkillBaseItem::ShowAniEffect() {
  HeroCharacter* hero = Owner();
  if (!hero) return;
  EffectThing* effect = aniEffectThing.Show(info->aniEffectId, hero->GetEffectContainer(), engine::Vector3::zero());
  if (!effect) return;
  if (effect->isLoaded()) {
    hero->OnAddEffect();
    return;
  }
  // Captures the hero's id and neither the hero nor this item, because both may be gone by the
  // time loading ends.
  effect->fnLoaded.push_back([heroId = ownerId](EffectThing*) {
    BattleFieldManager* field = BattleFieldManager::ins;
    HeroCharacter* owner =
        field && field->characterManager ? field->characterManager->GetHeroCharacter(heroId) : nullptr;
    if (owner) owner->OnAddEffect();
  });
}

// Follows the same choice as OnReleaseSkill, so the cache matches the route taken later: at most
// one position for bullets, one per target for a direct effect, and the area positions otherwise.
void HeroSkillBaseItem::CacheSkillTargetPositions(HeroCharacter* hero) {
  if (info->bulletId > 0) {
    if (MonsterCharacter* t = BattleFieldUtils::GetHeroSkillBulletTarget(*info, hero))
      _targetPosCache.push_back(t->transform()->localPosition);
  } else if (info->aoeId <= 0) {
    const int32_t count = info->effectTargetCount + GetExtraInfoPropValueInt(Id::EffectTargetCountPlus);
    for (BaseCharacter* t : BattleFieldUtils::GetHeroSkillEffectTargetList(count, hero, *info, nullptr)) {
      if (!t) continue;
      auto* h = dynamic_cast<HeroCharacter*>(t);
      // Heroes need their position converted by GetHeroRootPosition, while other targets use their
      // local position as it is.
      _targetPosCache.push_back(h ? BattleFieldUtils::GetHeroRootPosition(h) : t->transform()->localPosition);
    }
  } else {
    _targetPosCache = BattleFieldUtils::GetAoeTargetPosition(hero, this, info->aoeCount + GetExtraInfoPropValueInt(Id::AoeCountPlus));
  }
}

// A bullet id wins over an area id, so a skill with both fires bullets, and only a skill with
// neither acts directly on its targets. That direct route is the one that passes true for
// isDirectTrigger, which lets hit areas open.
void HeroSkillBaseItem::OnReleaseSkill() {
  if (!Owner()) return;
  if (info->bulletId > 0) {
    OnHandlerFireBullet();
  } else if (info->aoeId <= 0) {
    OnHandlerSkillEffect(nullptr, GetSkillDamageRate(), true);
  } else {
    OnHandlerAoe();
  }
}

// The first shot goes out now and the timer does the rest: with 3 times, one is fired here and two
// at intervals. The number of times is fixed before the first shot, while the bullet count is
// worked out again for each shot.
void HeroSkillBaseItem::OnHandlerFireBullet() {
  const int32_t n = GetBulletTimes();
  FireBullet();
  if (n < 2) return;
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!field || !field->fightTickUtils) return;
  _timerId = field->fightTickUtils->SetInterval(
      info->bulletInterval, n - 1, WhileAlive([](HeroSkillBaseItem& item) { item.OnCallFireBullet(); }), {}, true,
      false);
}

void HeroSkillBaseItem::OnCallFireBullet() { FireBullet(); }

// Fires one volley. The target is picked once, so all bullets of the volley share it; start
// offset, angle and bullet parameters differ by index.
void HeroSkillBaseItem::FireBullet() {
  HeroCharacter* hero = Owner();
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!hero || !field || !field->characterInfoLogic) return;
  const BulletItemConfig& bulletCfg = BulletConfig::GetBulletItemConfig(info->bulletId);
  const BulletAngleItemConfig* angles = AnglesOf(bulletCfg);
  const SkillBulletParamItemConfig* param =
      info->bulletParamId > 0 ? &SkillBulletParamConfig::GetSkillBulletParamItemConfig(info->bulletParamId) : nullptr;
  const int32_t count = GetBulletCount();
  MonsterCharacter* target = info->needTarget ? BattleFieldUtils::GetHeroSkillBulletTarget(*info, hero) : nullptr;
  // A dead target counts as none, which lets the cached position take its place below.
  if (target && target->isDead()) target = nullptr;
  const int32_t targetType = info->bulletTargetType;
  for (int32_t i = 0; i < count; ++i) {
    // Locking the weak pointer gives the bullet shared ownership of this skill; if no shared
    // pointer owns the item, it yields an empty pointer instead of throwing.
    auto bulletInfo = field->characterInfoLogic->CreateHeroBulletCharacterInfo(hero, info->bulletId, weak_from_this().lock());
    HeroBulletCharacter* bullet = GetBullet(bulletCfg, hero, bulletInfo, i);
    if (!bullet) continue;
    if (!info->needTarget) {
      // A parameter record replaces the angle list here. Without one the bullet flies straight up,
      // turned by its own angle.
      if (param)
        bullet->SetBulletParam(param, i);
      else
        bullet->SetDirection(BattleFieldUtils::RotationZ(engine::Vector3::up(), AngleAt(angles, i)), true);
      continue;
    }
    const engine::Vector3 from = bullet->transform()->localPosition;
    bool aimed = false;
    // A locked bullet gets the target's id and no direction from here.
    if (target && targetType == SkillBulletTargetType::LockTarget) {
      bullet->SetTargetId(target->info->id);
      aimed = true;
    } else if (target || !_targetPosCache.empty()) {
      // Towards the target, or else the first cached target position (where a locked bullet
      // only takes the direction).
      const engine::Vector3 to = target ? target->transform()->localPosition : _targetPosCache.front();
      switch (targetType) {
        case SkillBulletTargetType::LockTarget:
        case SkillBulletTargetType::TargetDirection:
        case SkillBulletTargetType::RandomTargetDirection:
          // Each bullet is turned away from the line to the target by its own angle: angles of
          // -10, 0 and 10 give a fan of three with the middle one straight on. Bullets beyond the
          // list also fly straight.
          bullet->SetDirection(BattleFieldUtils::RotationZ(DirectionTo(from, to), AngleAt(angles, i)), true);
          aimed = true;
          break;
        case SkillBulletTargetType::TargetPosition:
        case SkillBulletTargetType::RandomTargetPosition:
          // Angles are ignored here, since each bullet of the volley has to end at the same point,
          // wherever its offset made it start.
          bullet->SetDirection(DirectionTo(from, to), true);
          bullet->SetEndPosition(to);
          aimed = true;
          break;
        default:
          break;
      }
    }
    if (aimed && param) bullet->SetBulletParam(param, i);
  }
}

// Creates a bullet at the hero and moves it to its start offset. Null when there is no battle, no
// hero or no bullet, and the caller then goes on with the next one.
HeroBulletCharacter* HeroSkillBaseItem::GetBullet(const BulletItemConfig& cfg, HeroCharacter* hero,
                                                  std::shared_ptr<HeroBulletCharacterInfo> bulletInfo, int32_t index) {
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!field || !field->characterManager || !hero) return nullptr;
  HeroBulletCharacter* bullet = field->characterManager->CreateHeroBulletCharacter(std::move(bulletInfo));
  if (!bullet) return nullptr;
  engine::Transform* t = bullet->transform();
  // The world position has to be set first: the offsets are local, so they are added to the local
  // position that results from it.
  t->SetPosition(hero->transform()->position());
  t->localPosition = GetBulletPosition(t->localPosition, cfg, index);
  bullet->ownerId = hero->info ? hero->info->id : ownerId;
  return bullet;
}

// Handles a bullet hitting a monster. The skill's own bullet runs the full effect step and may
// then split and open an area. A bullet with another id, such as a split one, only deals its share
// from the hit record, so splits don't split again.
void HeroSkillBaseItem::OnHandlerSkillBulletHitEffect(int32_t bulletCfgId, MonsterCharacter* monster,
                                                      const engine::Vector3& moveDir, double damageRatePlus) {
  HeroCharacter* hero = Owner();
  if (!hero) return;
  // A positive extra id replaces the configured hit record as a whole; the two are not combined.
  const int32_t h = extraBulletHitParamsId > 0 ? extraBulletHitParamsId : info->bulletHitParamId;
  const double r = GetSkillDamageRate();
  BattleFieldManager* field = BattleFieldManager::ins;
  if (bulletCfgId == info->bulletId) {
    OnHandlerSkillEffect(monster, r + damageRatePlus, false);
    // Without a hit record the hit ends with the effect step above.
    if (h <= 0) return;
    const SkillBulletHitParamItemConfig& hit = SkillBulletHitParamConfig::GetSkillBulletHitParamItemConfig(h);
    if (hit.splitBulletId > 0 && monster && field && field->characterInfoLogic && field->characterManager) {
      int32_t k = hit.splitBulletCount;
      auto plus = hitParamsPlusDic.find(Id::SplitBulletCountPlus);
      // The bonus is cut to a whole number before it is added: a count of 2 with a bonus of 1.9
      // gives 3 split bullets.
      if (plus != hitParamsPlusDic.end()) k += BaseProps::TruncateToInt(plus->second);
      const BulletAngleItemConfig* angles = AnglesOf(BulletConfig::GetBulletItemConfig(hit.splitBulletId));
      const engine::Vector3 at = monster->transform()->position();
      for (int32_t j = 0; j < k; ++j) {
        auto splitInfo =
            field->characterInfoLogic->CreateHeroBulletCharacterInfo(hero, hit.splitBulletId, weak_from_this().lock());
        HeroBulletCharacter* split = field->characterManager->CreateHeroBulletCharacter(splitInfo);
        if (!split) continue;
        split->transform()->SetPosition(at);
        split->ownerId = hero->info->id;
        // Split bullets fan out from the flight direction of the bullet that hit.
        split->SetDirection(BattleFieldUtils::RotationZ(moveDir, AngleAt(angles, j)), true);
      }
    }
    if (hit.aoeId > 0 && monster && field)
      field->ShowHeroSkillAoe(hit.aoeId, ownerId, this, monster->transform()->localPosition);
    return;
  }
  if (h <= 0 || !monster) return;
  const SkillBulletHitParamItemConfig* hit = FindHitParams(h);
  if (!hit) return;
  // The hit record's rate is a percentage of the full rate: (100 + 20) * 50 / 100 gives 60.
  const double rate = (r + damageRatePlus) * hit->damageRate / 100;
  if (hit->isTriggerSkillEffect) {
    OnHandlerSkillEffect(monster, rate, false);
    return;
  }
  // Without the effect step the monster gets a hit effect and damage, but no buffs, and the last
  // target ids stay as they are.
  ShowHitEffect(monster, hit->splitBulletHitEffectId);
  if (!monster->isDead()) OnExecuteSkillDamage(hero, monster, rate);
}

// The variant for a bullet that ends at a position without a monster. There is nobody to damage or
// split from, so it can only open the hit record's area, and only for the skill's own bullet.
void HeroSkillBaseItem::OnHandlerSkillBulletHitEffect(int32_t bulletCfgId, const engine::Vector3& hitPosition) {
  if (bulletCfgId != info->bulletId || !Owner()) return;
  const int32_t h = extraBulletHitParamsId > 0 ? extraBulletHitParamsId : info->bulletHitParamId;
  if (h <= 0) return;
  const SkillBulletHitParamItemConfig& hit = SkillBulletHitParamConfig::GetSkillBulletHitParamItemConfig(h);
  BattleFieldManager* field = BattleFieldManager::ins;
  if (hit.aoeId > 0 && field) field->ShowHeroSkillAoe(hit.aoeId, ownerId, this, hitPosition);
}

void HeroSkillBaseItem::OnHandlerAoe() {
  HeroCharacter* hero = Owner();
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!hero || !field) return;
  // Positions are searched for again at this moment; the ones cached before the delay are used
  // only when the search finds none.
  std::vector<engine::Vector3> positions = BattleFieldUtils::GetAoeTargetPosition(
      hero, this, info->aoeCount + GetExtraInfoPropValueInt(Id::AoeCountPlus));
  if (positions.empty()) positions = _targetPosCache;
  for (const engine::Vector3& p : positions) field->ShowHeroSkillAoe(info->aoeId, ownerId, this, p);
}

void HeroSkillBaseItem::OnHandlerHitAoe(const engine::Vector3& position) {
  // An extra area id set on the skill takes the place of the configured one.
  const int32_t aoeId = extraHitAoeId > 0 ? extraHitAoeId : info->hitAoeId;
  BattleFieldManager* field = BattleFieldManager::ins;
  if (aoeId <= 0 || !field) return;
  field->ShowHeroSkillAoe(aoeId, ownerId, this, position);
}

// Applies one area hit to its monsters. Depending on the area's record, each gets the full effect
// step or just damage.
void HeroSkillBaseItem::OnHandlerSkillAoeHitEffect(const std::vector<MonsterCharacter*>& monsterList, int32_t aoeCfgId,
                                                   double damageRatePlus) {
  HeroCharacter* hero = Owner();
  if (!hero || monsterList.empty()) return;
  const SkillAoeItemConfig& aoe = SkillAoeConfig::GetSkillAoeItemConfig(aoeCfgId);
  for (MonsterCharacter* monster : monsterList) {
    // Checked for each monster in turn, since a hit earlier in the loop may have killed a later
    // one.
    if (!monster || monster->isDead()) continue;
    // The area's rate is a percentage of the skill's: (150 + 0) * 40 / 100 gives 60.
    const double rate = (GetSkillDamageRate() + damageRatePlus) * aoe.damageRate / 100;
    if (aoe.isTriggerSkillEffect) {
      OnHandlerSkillEffect(monster, rate, false);
    } else if (rate > 0) {
      OnExecuteSkillDamage(hero, monster, rate);
    }
  }
}

// Picks the targets, applies the skill's effects and then hits them. The hit target is null on a
// direct release and otherwise the monster that was struck. Extras widen the choice: a configured
// count of 2 with an extra of 1 asks for 3 targets.
void HeroSkillBaseItem::OnHandlerSkillEffect(BaseCharacter* hitTarget, double finalDamageRate, bool isDirectTrigger) {
  HeroCharacter* hero = Owner();
  if (!hero) return;
  const int32_t count = info->effectTargetCount + GetExtraInfoPropValueInt(Id::EffectTargetCountPlus);
  const TargetList targets = BattleFieldUtils::GetHeroSkillEffectTargetList(count, hero, *info, hitTarget);
  ApplySkillEffects(targets, hero);
  OnHandlerSkillHitEffect(hero, targets, finalDamageRate, isDirectTrigger);
}

void HeroSkillBaseItem::OnHandlerSkillHitEffect(HeroCharacter* hero, const std::vector<BaseCharacter*>& targetList,
                                                double finalDamageRate, bool isDirectTrigger) {
  // Cleared before any early return, so the list describes this hit step even when it reaches
  // nobody.
  _lastTargetIds.clear();
  // The effects applied just before may have removed the hero, so it is looked up again.
  if (!hero || !Owner()) return;
  if (!targetList.empty()) {
    if (BattleFieldSoundManager* sound = BattleFieldSoundManager::ins())
      sound->PlaySkillHitSound(hero->info ? hero->info->typeId : 0, _idx);
    for (BaseCharacter* target : targetList) {
      if (!target || target->isDead()) continue;
      _lastTargetIds.push_back(target->info->id);
      ShowHitEffect(target, info->hitEffectId);
      // Buffs go on before the damage, so the damage is worked out on a target that has already
      // received them.
      AddBuffToTarget(target);
      if (auto* monster = dynamic_cast<MonsterCharacter*>(target)) OnExecuteSkillDamage(hero, monster, finalDamageRate);
      // Bullet and area hits pass false, which keeps a hit area from opening further areas.
      if (isDirectTrigger) OnHandlerHitAoe(target->transform()->localPosition);
    }
    return;
  }
  // With nobody left to hit, only a RandomMonster skill still plays its hit at the cached
  // positions.
  if (info->skillEffectTargetType != SkillEffectTargetType::RandomMonster) return;
  // Works on a copy, because a new release clears the member and would break a loop running over
  // it.
  const std::vector<engine::Vector3> positions = _targetPosCache;
  for (const engine::Vector3& p : positions) {
    ShowHitEffect(p, info->hitEffectId);
    if (isDirectTrigger) OnHandlerHitAoe(p);
  }
}

void HeroSkillBaseItem::OnExecuteSkillDamage(HeroCharacter* hero, MonsterCharacter* monster, double finalDamageRate) {
  BattleFieldManager* field = BattleFieldManager::ins;
  // A rate of zero or less deals nothing, which lets a skill give only buffs.
  if (finalDamageRate <= 0 || !hero || !monster || !field || !field->damageLogic) return;
  const double bonus = GetSkillDamageBonusPlus(monster);
  if (info->skillType == SkillTypeEnum::Attack)
    field->damageLogic->OnHandlerHeroAttackDamage(hero, monster, finalDamageRate, bonus);
  else
    field->damageLogic->OnHandlerHeroSkillDamage(hero, monster, finalDamageRate, bonus);
}

void HeroSkillBaseItem::ShowHitEffect(BaseCharacter* target, int32_t hitEffectId) {
  if (hitEffectId <= 0 || !target) return;
  ShowHitEffect(RootPosition(target), hitEffectId);
}

void HeroSkillBaseItem::ShowHitEffect(const engine::Vector3& position, int32_t hitEffectId) {
  BattleFieldManager* field = BattleFieldManager::ins;
  if (field) field->ShowHeroSkillEffect(hitEffectId, position);
}

// Gives the target each buff of the skill. Immunity is tested only for monsters and only for buffs
// with a state above zero; an immune monster misses that one buff and still gets the others.
void HeroSkillBaseItem::AddBuffToTarget(BaseCharacter* target) {
  if (!target) return;
  auto* monster = dynamic_cast<MonsterCharacter*>(target);
  BattleFieldManager* field = BattleFieldManager::ins;
  for (int32_t id : GetSkillBuffIds()) {
    const BuffItemConfig& buff = BuffConfig::GetBuffItemConfig(id);
    if (buff.state > 0 && monster) {
      const MonsterItemConfig* record = FindMonsterRecord(monster);
      if (record && std::find(record->immuneStates.begin(), record->immuneStates.end(), buff.state) !=
                        record->immuneStates.end())
        continue;
      // A second source of immunity, independent of the monster's own record.
      if (field && field->developEffectMgr && field->developEffectMgr->CheckGetMonsterImmuneBuffType(buff.state))
        continue;
    }
    const std::vector<const BuffPropsPlusItemConfig*> plus = GetBuffPlusList(buff.baseId);
    target->buffController()->AddBuff(id, ownerId, &plus);
  }
}

// Only the address is kept, so the record must outlive this skill. Until one is set, speed and
// radius both read 0.
void HeroSkillBaseItem::SetBulletDragSpeed(const SkillEffectItemConfig& cfg) { _bulletDragInfo = &cfg; }

double HeroSkillBaseItem::GetBulletDragSpeed() const { return _bulletDragInfo ? _bulletDragInfo->paramKey : 0; }

double HeroSkillBaseItem::GetBulletDragRadius() const { return _bulletDragInfo ? _bulletDragInfo->paramValue1 : 0; }

// Adds up the bonuses for the states the monster is in. With bonuses of 10 for state 1 and 20 for
// state 2, a monster in states 1 and 3 gives 10.
double HeroSkillBaseItem::GetSkillDamageBonusPlus(MonsterCharacter* monster) {
  if (!monster || damageBonusPlusByMonsterBuff.empty()) return 0;
  // The list is a member reused between calls, so old states have to go first.
  _tempBuffStates.clear();
  monster->stateController()->GetAllStates(_tempBuffStates);
  double sum = 0;
  for (int32_t state : _tempBuffStates) {
    auto it = damageBonusPlusByMonsterBuff.find(state);
    if (it != damageBonusPlusByMonsterBuff.end()) sum += it->second;
  }
  return sum;
}

std::vector<int32_t> HeroSkillBaseItem::GetSkillEffectIds() const {
  // Starts from a copy, so adding the extras leaves the shared config record alone.
  std::vector<int32_t> ids = info->skillEffectIds;
  ids.insert(ids.end(), skillExtraInfo.skillEffectIds.begin(), skillExtraInfo.skillEffectIds.end());
  if (const SkillExtraInfo* bond = BondExtraInfo(info))
    ids.insert(ids.end(), bond->skillEffectIds.begin(), bond->skillEffectIds.end());
  return ids;
}

// Configured buffs come first, then the skill's extras, then the bond's. Duplicates are kept, so a
// buff listed twice is added twice.
std::vector<int32_t> HeroSkillBaseItem::GetSkillBuffIds() const {
  std::vector<int32_t> ids = info->buffIds;
  ids.insert(ids.end(), skillExtraInfo.buffIds.begin(), skillExtraInfo.buffIds.end());
  if (const SkillExtraInfo* bond = BondExtraInfo(info)) ids.insert(ids.end(), bond->buffIds.begin(), bond->buffIds.end());
  return ids;
}

// Joins the skill's own buff bonuses with the bond's for one buff. The list holds plain pointers
// and owns none of the records.
std::vector<const BuffPropsPlusItemConfig*> HeroSkillBaseItem::GetBuffPlusList(int32_t buffBaseId) const {
  std::vector<const BuffPropsPlusItemConfig*> list;
  auto it = buffPropsPlusDic.find(buffBaseId);
  if (it != buffPropsPlusDic.end()) list = it->second;
  BattleFieldManager* field = BattleFieldManager::ins;
  if (field && field->fetterInfo)
    if (const auto* bond = field->fetterInfo->GetBuffPlusList(buffBaseId)) list.insert(list.end(), bond->begin(), bond->end());
  return list;
}

// Extras are added as points, not multiplied: 120 with an extra of 30 gives 150.
double HeroSkillBaseItem::GetSkillDamageRate() const {
  return info->damageRate + GetExtraInfoPropValueDouble(Id::SkillDamageRatePlus);
}

namespace {

// The gem and develop hero values of a property, truncated each.
int64_t HeroBonusInt(const HeroCharacter* hero, int32_t propId) {
  BattleFieldManager* field = BattleFieldManager::ins;
  // Owner may return null, and the bonus is then 0.
  if (!hero || !field) return 0;
  int64_t v = 0;
  if (field->gemEffectController) v += field->gemEffectController->GetHeroPropValueInt(hero, propId, nullptr);
  if (field->developEffectMgr) v += field->developEffectMgr->GetHeroPropValueInt(hero, propId, nullptr);
  return v;
}

}  // namespace

// Sums in 64 bits and clamps at the end, so large bonuses can't overflow. Attacks also get the
// attack-only bonus: 1 configured, 1 extra, 1 from the hero and 1 for attacks give 4. A total of
// zero or less fires no bullets.
int32_t HeroSkillBaseItem::GetBulletCount() const {
  const HeroCharacter* hero = Owner();
  int64_t v = int64_t{info->bulletCount} + GetExtraInfoPropValueInt(Id::BulletCountPlus) +
              HeroBonusInt(hero, Id::BulletCountPlus);
  if (info->skillType == SkillTypeEnum::Attack) v += HeroBonusInt(hero, Id::AttackBulletCountPlus);
  return battlecommon::ClampToInt32(v);
}

// Built like the bullet count, but a total below 2 still means one shot, because
// OnHandlerFireBullet fires before it looks at the number.
int32_t HeroSkillBaseItem::GetBulletTimes() const {
  const HeroCharacter* hero = Owner();
  int64_t v = int64_t{info->bulletTimes} + GetExtraInfoPropValueInt(Id::BulletTimesPlus) +
              HeroBonusInt(hero, Id::BulletTimesPlus);
  if (info->skillType == SkillTypeEnum::Attack) v += HeroBonusInt(hero, Id::AttackBulletTimesPlus);
  return battlecommon::ClampToInt32(v);
}

double HeroSkillBaseItem::GetExtraInfoPropValueDouble(int32_t propId) const {
  double v = skillExtraInfo.extraProps.GetValueDouble(propId);
  if (const SkillExtraInfo* bond = BondExtraInfo(info)) v += bond->extraProps.GetValueDouble(propId);
  return v;
}

int32_t HeroSkillBaseItem::GetExtraInfoPropValueInt(int32_t propId) const {
  int64_t v = skillExtraInfo.extraProps.GetValueInt(propId);
  if (const SkillExtraInfo* bond = BondExtraInfo(info)) v += bond->extraProps.GetValueInt(propId);
  // The two parts are added in 64 bits and clamped, so the cast can't change the value.
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Tells whether the skill may be released now, without starting it. The fight level matters only
// for the Skill type; a normal attack needs just its cooldown and, if configured, a target.
bool HeroSkillItem::CheckRelease() const {
  HeroCharacter* hero = Owner();
  if (!hero || !info) return false;
  if (info->skillType == SkillTypeEnum::Skill && hero->info->GetValueInt(Id::FightLevel) < info->activeFightLevel)
    return false;
  if (!CooldownPassed()) return false;
  if (info->needTarget && !BattleFieldUtils::CheckHeroSkillReleaseTarget(hero, *info)) return false;
  return true;
}

void HeroChildSkillItem::Init(int32_t owner, int32_t skillId, int32_t parentId) {
  ownerId = owner;
  parentSkillId = parentId;
  info = &HeroSkillConfig::GetSkillItemConfig(skillId);
}

// The base has to run first, because building the children reads the config record and owner id
// that it sets.
void HeroPassiveSkillItem::Init(int32_t cId, int32_t skillId, int32_t skillIndex) {
  HeroSkillBaseItem::Init(cId, skillId, skillIndex);
  InitChildSkills();
}

void HeroPassiveSkillItem::InitChildSkills() {
  _childSkills.clear();
  for (int32_t id : info->childSkills) {
    const SkillItemConfig* child = HeroSkillConfig::FindSkillItemConfig(id);
    // Ids without a row, or whose row is not a child skill, are skipped, so the list can be
    // shorter than the configured one.
    if (!child || child->skillType != SkillTypeEnum::ChildSkill) continue;
    _childSkills.emplace_back().Init(ownerId, id, info->skillId);
  }
}

void HeroPassiveSkillItem::InitConditionController(SkillConditionManager* skillConditionManager) {
  // The controller is made once and set up again on later calls, so pointers from conditionCtrl
  // stay valid.
  if (!_conditionCtrl) _conditionCtrl = std::make_unique<ConditionController>();
  _conditionCtrl->Init(skillConditionManager);
}

// Returns true just once per Init: with a required level of 5 it is false at 4, true on the first
// call at 5 and false from then on.
bool HeroPassiveSkillItem::CheckActiveSkill() {
  if (_isActive) return false;
  HeroCharacter* hero = Owner();
  if (!hero || hero->info->GetValueInt(Id::FightLevel) < info->activeFightLevel) return false;
  // Set before the children are told, so a call that comes back here during activation can't hand
  // their props over twice.
  _isActive = true;
  OnSkillActive();
  return true;
}

void HeroPassiveSkillItem::OnSkillActive() {
  for (HeroChildSkillItem& child : _childSkills) child.OnParentActive();
  // The baseline is recorded during activation, before any release check can follow, since
  // CheckRelease fails until the skill is active.
  if (!info->conditionIds.empty() && _conditionCtrl) RecordConditionBaseline(*_conditionCtrl, info->conditionIds);
}

// Only answers whether the skill may go off for this trigger; it neither releases nor restarts the
// cooldown. Activation, conditions, cooldown and target are tested in that order, and the first
// failure ends it.
bool HeroPassiveSkillItem::CheckRelease(int32_t triggerType) {
  if (!_isActive) return false;
  // Makes sure there is a controller to dereference in the next step, even if none was set up
  // before.
  if (!_conditionCtrl) InitConditionController(nullptr);
  if (!CheckConditionList(*_conditionCtrl, info->conditionIds, triggerType)) return false;
  if (!CooldownPassed()) return false;
  if (info->needTarget && !BattleFieldUtils::CheckHeroSkillReleaseTarget(Owner(), *info)) return false;
  return true;
}

// The pointer leads into the list of children, so it holds only until Init rebuilds them. Null
// means no such child, and the camp bonus sum then leaves the entry out.
const HeroChildSkillItem* HeroPassiveSkillItem::GetHeroChildSkillItem(int32_t childSkillId) const {
  for (const HeroChildSkillItem& child : _childSkills) {
    if (child.info && child.info->skillId == childSkillId) return &child;
  }
  return nullptr;
}
