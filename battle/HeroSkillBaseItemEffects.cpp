// The effect handlers of hero skills, dispatched on the effect record's type.
#include <any>
#include <algorithm>

#include "battle/DamageLogic.h"
#include "battle/HeroPassiveSkillItem.h"
#include "battle/HeroSkillItem.h"
#include "battle/SkillBaseItem.h"
#include "battle/BattleFieldUtils.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/actors/MonsterMoveController.h"
#include "battle/bonus/FetterInfo.h"
#include "battle/config/BaseProps.h"
#include "battle/config/BattleConstants.h"
#include "battle/config/BuffPropsPlusConfig.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/config/MonsterBaseConfig.h"
#include "battle/config/SkillEffectConfig.h"
#include "battle/config/SkillEffectItemConfig.h"
#include "battle/config/SkillEffectPropsPlusConfig.h"
#include "battle/config/SkillPropsPlusConfig.h"
#include "battle/field/BattleFieldManager.h"
#include "core/base/LuaFacade.h"
#include "core/base/NoticeConst.h"
#include "engine/runtime/Random.h"

using Id = CharacterPropsId;

namespace {

// A plus record of the table, none when its row is missing.
template <class Get>
auto FindPlusRecord(Get&& get) -> decltype(&get()) {
  try {
    // Takes the address of what get returns, so get must return a reference to a row that outlives
    // this call. The callers' lambdas spell out their const reference return type for that reason:
    // without it they would return a copy, whose address cannot be taken.
    return &get();
  } catch (const ConfigRowMissing&) {
    // Only the missing row becomes null. Any other exception from the getter passes on to the
    // caller.
    return nullptr;
  }
}

// A null record counts as not immune, so a monster without info or without a table row is still
// affected.
bool ImmuneToEffect(const MonsterItemConfig* record, int32_t effectType) {
  return record && std::find(record->immuneEffects.begin(), record->immuneEffects.end(), effectType) !=
                       record->immuneEffects.end();
}

// Calls fn with every hero among the targets.
template <class Fn>
void ForEachHeroTarget(const HeroSkillBaseItem::TargetList& targets, Fn&& fn) {
  // dynamic_cast gives null for a null pointer as well as for a monster, so both kinds of entry
  // are skipped without a separate test.
  for (BaseCharacter* t : targets)
    if (auto* hero = dynamic_cast<HeroCharacter*>(t)) fn(*hero);
}

}  // namespace

// Looks among the skills of the hero's skill controller first and asks the passive controller only
// when that finds nothing. A target that is not a hero, or a hero without that skill, gives null,
// and the handlers then skip the target.
HeroSkillBaseItem* HeroSkillBaseItem::FindTargetSkill(BaseCharacter* target, int32_t skillBaseId) {
  auto* hero = dynamic_cast<HeroCharacter*>(target);
  if (!hero) return nullptr;
  if (hero->skillController)
    if (HeroSkillBaseItem* item = hero->skillController->GetSkillItemByBaseId(skillBaseId)) return item;
  if (hero->passiveSkillController) return hero->passiveSkillController->GetSkillItemByBaseId(skillBaseId);
  return nullptr;
}

// Goes from the living monster to its table row through the info's typeId. Null stands for no
// monster, no info or no row, which ImmuneToEffect accepts as it is.
const MonsterItemConfig* HeroSkillBaseItem::FindMonsterRecord(const MonsterCharacter* monster) {
  if (!monster || !monster->info) return nullptr;
  const int32_t typeId = monster->info->typeId;
  return FindPlusRecord([&]() -> const MonsterItemConfig& { return MonsterBaseConfig::GetMonsterItemConfig(typeId); });
}

void HeroSkillBaseItem::ApplySkillEffects(const TargetList& targets, HeroCharacter* caster) {
  // The effects run in list order, and each handler works out its value when it is reached. If a
  // SkillEffectValuePlus record raises this same skill, the effects after it in the list already
  // use the raised value, while those before it do not.
  for (int32_t id : GetSkillEffectIds()) {
    const SkillEffectItemConfig& cfg = SkillEffectConfig::GetHeroSkillEffectItemConfig(id);
    // Handlers that change chosen characters or their skills get the targets, those that record
    // something on the field under the hero's type get the caster, and those that only send a
    // notification get neither.
    switch (cfg.effectType) {
      case SkillEffectType::SkillPropsPlus: OnEffectSkillPropsPlus(cfg, targets); break;
      case SkillEffectType::Repel: OnEffectRepel(cfg, targets); break;
      case SkillEffectType::ReplaceHitParamsId: OnEffectReplaceHitParamsId(cfg, targets); break;
      case SkillEffectType::HitParamsValuePlus: OnEffectHitParamsValuePlus(cfg, targets); break;
      case SkillEffectType::CharacterPropsPlus: OnEffectCharacterPropsPlus(cfg, targets); break;
      case SkillEffectType::BuffPropsPlus: OnEffectBuffPropsPlus(cfg, targets); break;
      case SkillEffectType::AttackRateByMonster: OnEffectAttackRateByMonster(cfg, targets); break;
      case SkillEffectType::AddSameCampHeroProps: OnEffectAddSameCampHeroProps(cfg, caster); break;
      case SkillEffectType::GetCoin: OnEffectGetCoin(cfg); break;
      case SkillEffectType::AttackRateByCoin: OnEffectAttackRateByCoin(cfg, targets); break;
      case SkillEffectType::AttackRateBySameCampHero: OnEffectAttackRateBySameCampHero(cfg, targets); break;
      case SkillEffectType::GlobalMonsterProps: OnEffectGlobalMonsterProps(cfg, caster); break;
      case SkillEffectType::GlobalHeroProps: OnEffectGlobalHeroProps(cfg, caster); break;
      case SkillEffectType::AttackRateByHero: OnEffectAttackRateByHero(cfg, targets); break;
      case SkillEffectType::AttackSpeedRateByMonster: OnEffectAttackSpeedRateByMonster(cfg, targets); break;
      case SkillEffectType::ExecuteProbability: OnEffectExecuteProbability(cfg, targets, caster); break;
      case SkillEffectType::SkillEffectValuePlus: OnEffectSkillEffectValuePlus(cfg, targets); break;
      case SkillEffectType::RefreshCostPlus: OnEffectRefreshCostPlus(cfg); break;
      case SkillEffectType::DragMonster: OnEffectDragMonster(cfg, targets); break;
      case SkillEffectType::SkillDamageBonusPlusByBuff: OnEffectSkillDamageBonusPlusByBuff(cfg, targets); break;
      case SkillEffectType::ReplaceHitAoeId: OnEffectReplaceHitAoeId(cfg, targets); break;
      // A type without a handler is passed over silently and the loop goes on with the next
      // effect.
      default: break;
    }
  }
}

// Adds up to three parts: the record's own value, the plus that OnEffectSkillEffectValuePlus
// stored on this skill, and the fetter bonus of the field. With 10 in the record, 5 stored and 3
// from the field the result is 18. Handlers should read their value through here, or they lose
// both bonuses.
double HeroSkillBaseItem::GetEffectValue(int32_t effectBaseId, double effectValue) const {
  double v = effectValue;
  // Uses find, not operator[], because the method is const and a lookup must not create an entry.
  auto it = effectValuePlusDic.find(effectBaseId);
  if (it != effectValuePlusDic.end()) v += it->second;
  BattleFieldManager* field = BattleFieldManager::ins;
  if (field && field->fetterInfo) v += field->fetterInfo->GetSkillEffectValuePlus(info->skillBaseId, effectBaseId);
  return v;
}

void HeroSkillBaseItem::OnEffectSkillPropsPlus(const SkillEffectItemConfig& cfg, const TargetList& targets) {
  // The value is the id of a plus record, not an amount, so a bonus selects another row: a record
  // value of 1001 with a plus of 1 loads row 1002. If that row does not exist, the whole effect
  // does nothing.
  const int32_t recordId = BaseProps::TruncateToInt(GetEffectValue(cfg.baseId, cfg.paramValue1));
  const SkillPropsPlusItemConfig* r = FindPlusRecord(
      [&]() -> const SkillPropsPlusItemConfig& { return SkillPropsPlusConfig::GetSkillPropsPlusItemConfig(recordId); });
  if (!r) return;
  for (BaseCharacter* t : targets) {
    HeroSkillBaseItem* skill = FindTargetSkill(t, cfg.paramKey);
    if (!skill) continue;
    // The props are added to what the skill already carries, and nothing here takes them off
    // again, so applying the effect twice counts the record twice.
    BattleFieldUtils::CharacterPropsAdd(skill->skillExtraInfo.extraProps, r->props.get());
    auto& extra = skill->skillExtraInfo;
    // Ids are appended without looking for duplicates. GetSkillBuffIds later returns them after
    // the skill's own buffs, so an id added twice is also handed out twice.
    extra.buffIds.insert(extra.buffIds.end(), r->buffIds.begin(), r->buffIds.end());
    extra.skillEffectIds.insert(extra.skillEffectIds.end(), r->skillEffectIds.begin(), r->skillEffectIds.end());
  }
}

// Works in two steps: the value picks the plus record, then the record is filed in each target
// skill under the buff it is meant for, r->targetBaseId. Repeated records pile up in that list.
void HeroSkillBaseItem::OnEffectBuffPropsPlus(const SkillEffectItemConfig& cfg, const TargetList& targets) {
  const int32_t recordId = BaseProps::TruncateToInt(GetEffectValue(cfg.baseId, cfg.paramValue1));
  const BuffPropsPlusItemConfig* r = FindPlusRecord(
      [&]() -> const BuffPropsPlusItemConfig& { return BuffPropsPlusConfig::GetBuffPropsPlusItemConfig(recordId); });
  if (!r) return;
  // What is stored is the pointer to the table row, not a copy, so the row must stay in place for
  // as long as the skill may read the list.
  for (BaseCharacter* t : targets)
    if (HeroSkillBaseItem* skill = FindTargetSkill(t, cfg.paramKey)) skill->buffPropsPlusDic[r->targetBaseId].push_back(r);
}

// Changes the character itself and not one of its skills, so it serves heroes and monsters alike.
// The value keeps its fraction here, unlike in the handlers that need an id or a whole number.
void HeroSkillBaseItem::OnEffectCharacterPropsPlus(const SkillEffectItemConfig& cfg, const TargetList& targets) {
  const double v = GetEffectValue(cfg.baseId, cfg.paramValue1);
  for (BaseCharacter* t : targets)
    if (t && t->info) t->info->ChangeValue(cfg.paramKey, v);
}

void HeroSkillBaseItem::OnEffectRepel(const SkillEffectItemConfig& cfg, const TargetList& targets) {
  const double v = GetEffectValue(cfg.baseId, cfg.paramValue1);
  for (BaseCharacter* t : targets) {
    auto* monster = dynamic_cast<MonsterCharacter*>(t);
    // Heroes, null entries and monsters without a move controller cannot be pushed, so they are
    // left out before the table is asked.
    if (!monster || !monster->moveController) continue;
    // Immunity is set per monster type by listing the effect type in its row.
    if (ImmuneToEffect(FindMonsterRecord(monster), SkillEffectType::Repel)) continue;
    monster->moveController->OnRepal(static_cast<float>(v));
  }
}

void HeroSkillBaseItem::OnEffectAttackRateByMonster(const SkillEffectItemConfig& cfg, const TargetList& targets) {
  const double v = GetEffectValue(cfg.baseId, cfg.paramValue1);
  // The pair of key and rate is assigned, not added: a second effect of this type on the same hero
  // replaces the first, even when its key differs.
  ForEachHeroTarget(targets, [&](HeroCharacter& h) { h.attackRateByMonster = {cfg.paramKey, v}; });
}

void HeroSkillBaseItem::OnEffectAttackRateByCoin(const SkillEffectItemConfig& cfg, const TargetList& targets) {
  const double v = GetEffectValue(cfg.baseId, cfg.paramValue1);
  // Each rate type has its own field on the hero, so this one replaces an earlier coin rate but
  // leaves the rates by monster, by hero and by camp as they are.
  ForEachHeroTarget(targets, [&](HeroCharacter& h) { h.attackRateByCoin = {cfg.paramKey, v}; });
}

void HeroSkillBaseItem::OnEffectAttackRateBySameCampHero(const SkillEffectItemConfig& cfg, const TargetList& targets) {
  const double v = GetEffectValue(cfg.baseId, cfg.paramValue1);
  ForEachHeroTarget(targets, [&](HeroCharacter& h) { h.attackRateBySameCampHero = {cfg.paramKey, v}; });
}

// Works from the caster and ignores the targets. The field receives the caster's type and camp
// along with the property, so without a caster, its info or a field there is nothing to record.
void HeroSkillBaseItem::OnEffectAddSameCampHeroProps(const SkillEffectItemConfig& cfg, HeroCharacter* caster) {
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!caster || !caster->info || !field) return;
  field->AddCampHeroProps(caster->info->typeId, caster->info->GetValueInt(Id::Camp), cfg.paramKey,
                          GetEffectValue(cfg.baseId, cfg.paramValue1));
}

void HeroSkillBaseItem::OnEffectGetCoin(const SkillEffectItemConfig& cfg) {
  const int32_t coin = BaseProps::TruncateToInt(GetEffectValue(cfg.baseId, cfg.paramValue1));
  // std::any_cast matches the exact type, so the int32_t inside the any is part of the message's
  // contract. Sending the double instead would break a receiver that casts to int32_t.
  LuaFacade::SendNotification(NoticeConst::BATTLE_FIELD_COIN_ADD, std::any(coin));
}

void HeroSkillBaseItem::OnEffectGlobalMonsterProps(const SkillEffectItemConfig& cfg, HeroCharacter* caster) {
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!caster || !caster->info || !field) return;
  // The entry is made under the caster's typeId, not its character id, so two heroes of the same
  // type are not told apart.
  field->globalMonsterProps.ChangeValue(caster->info->typeId, cfg.paramKey, GetEffectValue(cfg.baseId, cfg.paramValue1));
}

void HeroSkillBaseItem::OnEffectGlobalHeroProps(const SkillEffectItemConfig& cfg, HeroCharacter* caster) {
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!caster || !caster->info || !field) return;
  // The same call as for monsters but on the separate hero store, so the two sets of global props
  // do not mix.
  field->globalHeroProps.ChangeValue(caster->info->typeId, cfg.paramKey, GetEffectValue(cfg.baseId, cfg.paramValue1));
}

void HeroSkillBaseItem::OnEffectAttackRateByHero(const SkillEffectItemConfig& cfg, const TargetList& targets) {
  const double v = GetEffectValue(cfg.baseId, cfg.paramValue1);
  ForEachHeroTarget(targets, [&](HeroCharacter& h) { h.attackRateByHero = {cfg.paramKey, v}; });
}

void HeroSkillBaseItem::OnEffectAttackSpeedRateByMonster(const SkillEffectItemConfig& cfg, const TargetList& targets) {
  const double v = GetEffectValue(cfg.baseId, cfg.paramValue1);
  ForEachHeroTarget(targets, [&](HeroCharacter& h) { h.attackSpeedRateByMonster = {cfg.paramKey, v}; });
}

void HeroSkillBaseItem::OnEffectExecuteProbability(const SkillEffectItemConfig& cfg, const TargetList& targets,
                                                   HeroCharacter* caster) {
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!caster || !field) return;
  // The chance is worked out once, but the roll below is made anew for each target, so one cast
  // can execute some targets and spare others.
  const int32_t chance = BaseProps::TruncateToInt(GetEffectValue(cfg.baseId, cfg.paramValue1));
  for (BaseCharacter* t : targets) {
    // Dead targets are dropped before the roll, so they use up no random number and show no
    // effect.
    if (!t || t->isDead()) continue;
    auto* monster = dynamic_cast<MonsterCharacter*>(t);
    if (monster && ImmuneToEffect(FindMonsterRecord(monster), SkillEffectType::ExecuteProbability)) continue;
    // A roll below the chance passes: with a chance of 30, a roll of 29 goes on and a roll of 30
    // does not. A chance of 0 or less never passes.
    if (engine::Random::Range(0, 100) >= chance) continue;
    field->ShowHeroSkillEffect(cfg.paramKey, t->transform()->localPosition);
    // A hero among the targets gets only the visual effect. The monster's death is asked again
    // because the call above ran in between, and a dead monster must not be executed a second
    // time.
    if (monster && !monster->isDead() && field->damageLogic)
      field->damageLogic->OnHandlerExecuteMonsterDamage(caster, monster);
  }
}

// This is the source of the stored plus that GetEffectValue reads. The value picks a record, and
// the record names the effect to raise by its base id and the amount to add.
void HeroSkillBaseItem::OnEffectSkillEffectValuePlus(const SkillEffectItemConfig& cfg, const TargetList& targets) {
  const int32_t recordId = BaseProps::TruncateToInt(GetEffectValue(cfg.baseId, cfg.paramValue1));
  const SkillEffectPropsPlusItemConfig* r = FindPlusRecord([&]() -> const SkillEffectPropsPlusItemConfig& {
    return SkillEffectPropsPlusConfig::GetSkillEffectPropsPlusItemConfig(recordId);
  });
  if (!r) return;
  // A new entry starts at 0 and each application adds to it, so a value1Plus of 5 applied twice
  // raises the effect by 10.
  for (BaseCharacter* t : targets)
    if (HeroSkillBaseItem* skill = FindTargetSkill(t, cfg.paramKey))
      skill->effectValuePlusDic[r->targetBaseId] += r->value1Plus;
}

void HeroSkillBaseItem::OnEffectRefreshCostPlus(const SkillEffectItemConfig& cfg) {
  const int32_t rate = BaseProps::TruncateToInt(GetEffectValue(cfg.baseId, cfg.paramValue1));
  LuaFacade::SendNotification(NoticeConst::BATTLE_FIELD_REFRESH_COST_RATE_CHANGE, std::any(rate));
}

void HeroSkillBaseItem::OnEffectReplaceHitParamsId(const SkillEffectItemConfig& cfg, const TargetList& targets) {
  // The new id is assigned, so the last replacement applied to a skill wins.
  const int32_t id = BaseProps::TruncateToInt(GetEffectValue(cfg.baseId, cfg.paramValue1));
  for (BaseCharacter* t : targets)
    if (HeroSkillBaseItem* skill = FindTargetSkill(t, cfg.paramKey)) skill->extraBulletHitParamsId = id;
}

// Here paramId names the skill and paramKey the hit parameter, while the handlers that need no
// second key look the skill up by paramKey. Amounts for the same parameter add up.
void HeroSkillBaseItem::OnEffectHitParamsValuePlus(const SkillEffectItemConfig& cfg, const TargetList& targets) {
  const int32_t v = BaseProps::TruncateToInt(GetEffectValue(cfg.baseId, cfg.paramValue1));
  for (BaseCharacter* t : targets)
    if (HeroSkillBaseItem* skill = FindTargetSkill(t, cfg.paramId)) skill->hitParamsPlusDic[cfg.paramKey] += v;
}

void HeroSkillBaseItem::OnEffectDragMonster(const SkillEffectItemConfig& cfg, const TargetList& targets) {
  // The whole record is handed to the skill, so GetEffectValue is not applied here and no plus is
  // added at this point.
  for (BaseCharacter* t : targets)
    if (HeroSkillBaseItem* skill = FindTargetSkill(t, cfg.paramId)) skill->SetBulletDragSpeed(cfg);
}

void HeroSkillBaseItem::OnEffectSkillDamageBonusPlusByBuff(const SkillEffectItemConfig& cfg,
                                                           const TargetList& targets) {
  const double v = GetEffectValue(cfg.baseId, cfg.paramValue1);
  // Kept as a double and summed per key, so several effects for the same buff stack while those
  // for different buffs stay apart.
  for (BaseCharacter* t : targets)
    if (HeroSkillBaseItem* skill = FindTargetSkill(t, cfg.paramId)) skill->damageBonusPlusByMonsterBuff[cfg.paramKey] += v;
}

void HeroSkillBaseItem::OnEffectReplaceHitAoeId(const SkillEffectItemConfig& cfg, const TargetList& targets) {
  // Like the hit params id, this is a replacement: a plus on the effect shifts the id, and the
  // last one applied stays.
  const int32_t id = BaseProps::TruncateToInt(GetEffectValue(cfg.baseId, cfg.paramValue1));
  for (BaseCharacter* t : targets)
    if (HeroSkillBaseItem* skill = FindTargetSkill(t, cfg.paramKey)) skill->extraHitAoeId = id;
}
