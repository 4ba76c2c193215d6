/*
 * Turns effect rows into standing bonuses. AddDevelopEffect keeps one item per row id and lists
 * that id under the kinds of its conditions; CheckEffect walks the list of one kind, gathers the
 * items whose conditions hold, then has OnEffectItem apply them. Apart from the direct wall heal,
 * a firing only adds to a store member, which the getters and the monster hooks read later, so a
 * bonus shows at the next read. Config rows are held by pointer and must outlive the manager.
 */
#include "battle/bonus/DevelopEffectMgr.h"

#include "battle/BattleCommon.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/FightTickUtils.h"
#include "battle/InsertionOrder.h"
#include "battle/actors/BuffController.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/actors/StateController.h"
#include "battle/actors/WallCharacter.h"
#include "battle/config/BaseEffectConfig.h"
#include "battle/config/BuffConfig.h"
#include "battle/config/E_DevelopEnumDefine.h"
#include "battle/config/SkillConditionConfig.h"
#include "battle/field/BattleFieldManager.h"
#include "engine/runtime/Random.h"

using Id = CharacterPropsId;
using Kind = E_DevelopEnumDefine;

namespace {

using battlecommon::Alive;

// Null while there is no battle field or it has no wall, so callers test the result before
// healing.
WallCharacter* Wall() {
  BattleFieldManager* field = BattleFieldManager::ins;
  return field ? field->wallCharacter.get() : nullptr;
}

}  // namespace

// Keeps the address of the row, not a copy. It must run before CheckEffect or Info, as both
// dereference _info without a test.
void DevelopBaseItem::Init(const BaseEffectItemConfig& effectCfg, const SkillConditionManager* conditionManager,
                           const std::vector<const SkillConditionItemConfig*>& conditionCfgList) {
  _info = &effectCfg;
  conditionCtrl.Init(conditionManager, conditionCfgList);
}

bool DevelopBaseItem::CheckEffect(int32_t triggerType) {
  // With a limit of 3 the third firing brings the count to 3, and from then on 3 >= 3 refuses
  // before the conditions are even looked at.
  if (_info->activeTimes > 0 && activeTimes >= _info->activeTimes) return false;
  return conditionCtrl.CheckCondition(triggerType);
}

void DevelopEffectMgr::AddDevelopEffect(const BaseEffectItemConfig* effectCfg,
                                        const std::vector<const SkillConditionItemConfig*>* conditionCfgList) {
  if (!effectCfg) return;
  std::vector<const SkillConditionItemConfig*> defaultList;
  // defaultList ends with this call, which is long enough: the item keeps the row pointers, not
  // the list that carried them.
  if (!conditionCfgList) {
    defaultList.push_back(&SkillConditionConfig::GetSkillConditionItemConfig(1));
    conditionCfgList = &defaultList;
  }
  // Leaving here, before the trigger lists are touched, keeps a row added twice from being listed
  // and fired twice.
  if (developItemDic.count(effectCfg->cfgId)) return;
  auto item = std::make_unique<DevelopBaseItem>();
  item->Init(*effectCfg, &conditionManager, *conditionCfgList);
  developItemDic.emplace(effectCfg->cfgId, std::move(item));
  for (const SkillConditionItemConfig* cfg : *conditionCfgList) {
    std::vector<int32_t>& ids = triggerItemDic[cfg->cKey];
    // Looking at the last id is enough, because a row id is appended during one call only.
    // Conditions of kinds 3, 5 and 3 on row 40 put 40 into list 3 once and into list 5 once.
    if (ids.empty() || ids.back() != effectCfg->cfgId) ids.push_back(effectCfg->cfgId);
  }
}

// Only the time kind is polled here; effects waiting on other kinds need their own CheckEffect
// call when the event happens.
void DevelopEffectMgr::FightUpdate() { CheckEffect(SkillTriggerType::TimeInterval); }

void DevelopEffectMgr::CheckEffect(int32_t triggerType) {
  auto it = triggerItemDic.find(triggerType);
  if (it == triggerItemDic.end()) return;
  // The list is a member reused from call to call, so a nested CheckEffect would empty it under
  // the outer one.
  firing.clear();
  for (int32_t id : it->second) {
    DevelopBaseItem& item = *developItemDic.at(id);
    if (item.CheckEffect(triggerType)) firing.push_back(&item);
  }
  // A firing never starts another check, so the list stays whole while it is walked.
  for (DevelopBaseItem* item : firing) OnEffectItem(*item);
}

// A key of 0 marks an unused pair; the two pairs are applied independently of each other.
void DevelopEffectMgr::ChangeProps(BaseProps* bag, const BaseEffectItemConfig& cfg) {
  if (!bag) return;
  if (cfg.paramKey1 != 0) bag->ChangeValue(cfg.paramKey1, cfg.paramValue1);
  if (cfg.paramKey2 != 0) bag->ChangeValue(cfg.paramKey2, cfg.paramValue2);
}

// Counts the firing first and resets the conditions last, so the next interval starts from the
// counters as the effect left them. A type without a case still uses up a firing.
void DevelopEffectMgr::OnEffectItem(DevelopBaseItem& item) {
  item.ReadyEffect();
  const BaseEffectItemConfig& cfg = item.Info();
  // paramKey is read as a percentage by the two hit-point cases: 30 becomes 0.3. Other cases use
  // it as a plain key.
  const float fraction = static_cast<float>(cfg.paramKey) / 100.0f;
  switch (cfg.effectType) {
    case Kind::HeroPropsToAll: ChangeProps(&heroProps, cfg); break;
    case Kind::HeroPropsByCamp: ChangeProps(&heroPropsByCamp[cfg.paramKey], cfg); break;
    case Kind::HeroPropsByType: ChangeProps(&heroPropsByType[cfg.paramKey], cfg); break;
    case Kind::RecoverHpRateByWave: recoverWallHpRateByWave += cfg.paramValue1; break;
    case Kind::WallProps: ChangeProps(&wallProps, cfg); break;
    case Kind::BuffPropsByState: ChangeProps(&buffPropsByState[cfg.paramKey], cfg); break;
    case Kind::HeroPropsByBuff: ChangeProps(&heroPropsByMonsterBuff[cfg.paramKey], cfg); break;
    case Kind::RecoverWallHp:
      if (WallCharacter* wall = Wall()) wall->RecoverHp(cfg.paramValue1);
      break;
    case Kind::AbnormalBuffProps: ChangeProps(&abnormalBuffProps, cfg); break;
    // Each amount is truncated before it is added, so two firings of 1.5 give 2, not 3.
    case Kind::RecoverHpByMonsterDeath: recoverWallHpByMonsterDeath += BaseProps::TruncateToInt(cfg.paramValue1); break;
    case Kind::MonsterProps: ChangeProps(&monsterProps, cfg); break;
    case Kind::MonsterImmuneBuff: monsterImmuneBuffTypes.insert(cfg.paramKey); break;
    case Kind::MonsterHpGetBuff: EntryOf(monsterHpGetBuff, fraction).push_back(cfg.paramKey1); break;
    case Kind::MonsterHpChangeProps: ChangeProps(&EntryOf(monsterHpChangeProps, fraction), cfg); break;
    case Kind::MonsterHurtGetBuff: monsterHurtGetBuff.push_back(&cfg); break;
    // The bag is created by the first firing; until then CheckMonsterInit has nothing to add.
    case Kind::MonsterInitProps:
      if (!monsterInitProps) monsterInitProps.emplace();
      ChangeProps(&*monsterInitProps, cfg);
      break;
    default: break;
  }
  item.OnEffect();
}

// Each call heals the whole sum gathered so far: two firings of 50 heal 100.
void DevelopEffectMgr::OnWaveStart() {
  if (recoverWallHpRateByWave <= 0) return;
  if (WallCharacter* wall = Wall()) wall->RecoverHp(recoverWallHpRateByWave);
}

void DevelopEffectMgr::OnKillMonster(MonsterCharacter* monster) {
  if (recoverWallHpByMonsterDeath > 0) {
    if (WallCharacter* wall = Wall()) wall->RecoverHp(recoverWallHpByMonsterDeath);
  }
  // Rest times are keyed by monster instance, so they are dropped with the monster and the map
  // does not keep entries for the dead.
  if (monster && monster->info) tempMonsterEffectTimeDic.erase(monster->info->id);
}

void DevelopEffectMgr::CheckMonsterInit(MonsterCharacter* monster) {
  if (monsterInitProps && Alive(monster)) monsterInitProps->AddTo(monster->info.get());
}

void DevelopEffectMgr::CheckMonsterHpRate(MonsterCharacter* monster, float lastRate, float curRate) {
  if (!Alive(monster)) return;
  for (const auto& [fraction, buffs] : monsterHpGetBuff) {
    // Only a downward crossing counts: at 0.5, going from 0.6 to 0.5 fires but 0.5 to 0.4 does
    // not. One drop from 0.9 to 0.2 crosses several thresholds at once, and climbing back above
    // lets a threshold fire again.
    if (curRate <= fraction && lastRate > fraction) {
      for (int32_t buffId : buffs) monster->buffController()->AddBuff(buffId, monster->info->id);
    }
  }
  // Tested again in case a buff added above has killed the monster.
  if (monster->isDead()) return;
  for (const auto& [fraction, bag] : monsterHpChangeProps) {
    if (curRate <= fraction && lastRate > fraction) bag.AddTo(monster->info.get());
  }
}

void DevelopEffectMgr::CheckMonsterHurt(MonsterCharacter* monster) {
  if (monsterHurtGetBuff.empty() || !Alive(monster)) return;
  for (const BaseEffectItemConfig* cfg : monsterHurtGetBuff) {
    if (monster->isDead()) return;
    const double now = battlecommon::Now();
    auto& rests = tempMonsterEffectTimeDic[monster->info->id];
    // The end of the rest still counts as resting: applied at time 10 with a cooldown of 2, the
    // effect is skipped up to and including 12.
    if (auto rest = rests.find(cfg->cfgId); rest != rests.end() && now <= rest->second) continue;
    // A failed roll sets no rest, so the next hurt may roll again at once.
    if (engine::Random::Range(0.0f, 100.0f) > cfg->effectRate) continue;
    monster->buffController()->AddBuff(cfg->paramKey1, monster->info->id);
    rests[cfg->cfgId] = now + cfg->effectCd;
  }
}

// Sums the general bag, the hero's camp and type bags, and a bag for each state on the monster: 10
// + 5 + 3 gives 18. A null hero or monster just leaves its share out.
double DevelopEffectMgr::GetHeroPropValueDouble(const HeroCharacter* hero, int32_t propId,
                                                const MonsterCharacter* monster) const {
  double s = heroProps.GetValueDouble(propId);
  if (hero && hero->info) {
    if (auto it = heroPropsByCamp.find(hero->info->GetValueInt(Id::Camp)); it != heroPropsByCamp.end())
      s += it->second.GetValueDouble(propId);
    if (auto it = heroPropsByType.find(hero->info->GetValueInt(Id::HeroType)); it != heroPropsByType.end())
      s += it->second.GetValueDouble(propId);
  }
  if (monster && monster->info && !heroPropsByMonsterBuff.empty()) {
    // This scratch list is shared by reads on the same manager, so they must not overlap, const
    // though the method is.
    tempBuffStates.clear();
    const_cast<MonsterCharacter*>(monster)->stateController()->GetAllStates(tempBuffStates);
    for (int32_t state : tempBuffStates) {
      if (auto it = heroPropsByMonsterBuff.find(state); it != heroPropsByMonsterBuff.end())
        s += it->second.GetValueDouble(propId);
    }
  }
  return s;
}

// Only the bag of the buff's own state is read; abnormalBuffProps is not added in.
double DevelopEffectMgr::GetBuffPropValueDouble(const BuffItemConfig& buffInfo, int32_t propId) const {
  auto it = buffPropsByState.find(buffInfo.state);
  return it == buffPropsByState.end() ? 0 : it->second.GetValueDouble(propId);
}
