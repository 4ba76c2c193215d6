// Stand-ins for two steps of the hero skill base that the passive skills build on: the buff list
// in full, and an effect step that serves only the highest-attack target (it gives that hero the
// skill's buffs and records it as the last target). The full effect step replaces both.
#include <vector>

#include "battle/FightCalculate.h"
#include "battle/SkillBaseItem.h"
#include "battle/actors/BuffController.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/bonus/FetterInfo.h"
#include "battle/config/BattleConstants.h"
#include "battle/field/BattleFieldManager.h"

std::vector<int32_t> HeroSkillBaseItem::GetSkillBuffIds() const {
  std::vector<int32_t> ids = info->buffIds;
  ids.insert(ids.end(), skillExtraInfo.buffIds.begin(), skillExtraInfo.buffIds.end());
  BattleFieldManager* field = BattleFieldManager::ins;
  if (const SkillExtraInfo* bond = field && field->fetterInfo ? field->fetterInfo->GetSkillExtraInfo(info->skillBaseId)
                                                              : nullptr)
    ids.insert(ids.end(), bond->buffIds.begin(), bond->buffIds.end());
  return ids;
}

void HeroSkillBaseItem::OnHandlerSkillEffect(BaseCharacter* /*hitTarget*/, double /*finalDamageRate*/,
                                             bool /*isDirectTrigger*/) {
  _lastTargetIds.clear();
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!Owner() || !field || info->skillEffectTargetType != SkillEffectTargetType::HighestAttackHero) return;
  HeroCharacter* best = nullptr;
  double max = 0;
  for (const auto& ref : field->heroCharacters) {
    HeroCharacter* hero = ref.get();
    if (!hero) continue;
    const double attack = FightCalculate::GetHeroFightAttackBase(hero);
    if (attack >= max) max = attack, best = hero;
  }
  if (!best || best->isDead()) return;
  _lastTargetIds.push_back(best->info->id);
  for (int32_t id : GetSkillBuffIds()) best->buffController()->AddBuff(id, ownerId, nullptr);
}
