/*
 * Builds and runs the skills of one hero. Both controllers pick from the same star-level skill
 * list and split it by type, so a skill lands in one of them. The active side releases at most one
 * item per call and then waits out a shared cooldown; the passive side has no shared cooldown and
 * releases all items ready for a trigger. Items belong to their controller's list and are handed
 * out as raw pointers, which a rebuild of that list invalidates.
 */
#include "battle/actors/HeroSkillController.h"

#include "battle/config/BattleConstants.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/FightTickUtils.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/HeroPassiveSkillController.h"
#include "battle/config/HeroBaseConfig.h"
#include "battle/config/HeroSkillConfig.h"
#include "battle/config/SkillItemConfig.h"

using Id = CharacterPropsId;

namespace {

// Calls make(position, skill id) for each skill of the hero's star level whose type is kept.
template <class Keep, class Make>
void ForEachHeroSkill(const HeroCharacter* hero, Keep&& keep, Make&& make) {
  if (!hero || !hero->info) return;
  // A hero without a Star value is treated as one star.
  const int32_t star = hero->info->GetValueInt(Id::Star, 1);
  const HeroStarLevelItemConfig& level = HeroBaseConfig::GetHeroStarLevelItemConfig(hero->info->typeId, star);
  for (size_t i = 0; i < level.skillIds.size(); ++i) {
    const SkillItemConfig* cfg = HeroSkillConfig::FindSkillItemConfig(level.skillIds[i]);
    // The position is the index in the full list, not among the kept skills. With three skills of
    // which the second is passive, the active items get 0 and 2 and the passive item gets 1.
    if (cfg && keep(*cfg)) make(static_cast<int32_t>(i), level.skillIds[i]);
  }
}

}  // namespace

void HeroSkillController::InitSkillList() {
  _skillList.clear();
  ForEachHeroSkill(
      owner, [](const SkillItemConfig& cfg) { return cfg.skillType != SkillTypeEnum::PassiveSkill; },
      [&](int32_t i, int32_t skillId) {
        auto item = std::make_shared<HeroSkillItem>();
        item->Init(owner->info->GetValueInt(Id::Id), skillId, i);
        _skillList.push_back(std::move(item));
      });
}

HeroSkillItem* HeroSkillController::GetNextReleaseSkillItem() const {
  // List order is priority: a later skill gets its turn only when those before it are not ready.
  for (const auto& item : _skillList) {
    if (item->CheckRelease()) return item.get();
  }
  return nullptr;
}

void HeroSkillController::CheckReleaseSkill() {
  const float now = FightTickUtils::CurBattleTime();
  // The gate comes before the search, so no item is asked while the common cooldown runs. After
  // Init both values are 0 and the first call passes.
  if (now - _lastReleaseTime < commonCd) return;
  HeroSkillItem* item = GetNextReleaseSkillItem();
  if (!item) return;
  // The clock restarts only when something is released; a call that finds nothing ready leaves the
  // next call free to try at once.
  _lastReleaseTime = now;
  item->ReleaseSkill();
  // The full value is the default, and only a normal attack with a cooldown under 1 scales it.
  // With cd 0.6 and a configured 0.5 the wait becomes 0.3.
  commonCd = item->info->commonCd;
  // A fast attacker's common cooldown shrinks with its attack interval.
  if (item->info->skillType == SkillTypeEnum::Attack && item->cd < 1) commonCd = item->cd * item->info->commonCd;
}

HeroSkillItem* HeroSkillController::GetSkillItemByBaseId(int32_t skillBaseId) const {
  return FindSkillItemByBaseId(_skillList, skillBaseId);
}

void HeroSkillController::OnRemove() {
  for (const auto& item : _skillList) item->OnRemove();
}

void HeroPassiveSkillController::InitSkillList() {
  _skillList.clear();
  ForEachHeroSkill(
      owner, [](const SkillItemConfig& cfg) { return cfg.skillType == SkillTypeEnum::PassiveSkill; },
      [&](int32_t i, int32_t skillId) {
        auto item = std::make_shared<HeroPassiveSkillItem>();
        item->Init(owner->info->GetValueInt(Id::Id), skillId, i);
        // This must precede the activation check at the end, which can already release the item.
        item->InitConditionController(owner->skillConditionManager.get());
        _skillList.push_back(std::move(item));
      });
  CheckActiveTriggerSkill();
}

void HeroPassiveSkillController::CheckActiveTriggerSkill() {
  // Activation, readiness and release run as separate passes, so a release cannot change which of
  // the other passives were picked in this call.
  std::vector<HeroPassiveSkillItem*> activated;
  for (const auto& item : _skillList) {
    if (item->CheckActiveSkill()) activated.push_back(item.get());
  }
  std::vector<HeroPassiveSkillItem*> ready;
  for (HeroPassiveSkillItem* item : activated) {
    if (item->CheckRelease(SkillTriggerType::ActiveSkill)) ready.push_back(item);
  }
  for (HeroPassiveSkillItem* item : ready) item->ReleaseSkill();
}

std::vector<HeroPassiveSkillItem*> HeroPassiveSkillController::GetNextReleaseSkillList(int32_t triggerType) {
  return CollectReadySkillItems(_skillList, triggerType);
}

void HeroPassiveSkillController::CheckReleaseSkill(int32_t triggerType) {
  if (_skillList.empty()) return;
  for (HeroPassiveSkillItem* item : GetNextReleaseSkillList(triggerType)) item->ReleaseSkill();
}

HeroPassiveSkillItem* HeroPassiveSkillController::GetSkillItemByBaseId(int32_t skillBaseId) const {
  return FindSkillItemByBaseId(_skillList, skillBaseId);
}

const HeroChildSkillItem* HeroPassiveSkillController::GetChildSkillItem(int32_t skillId, int32_t childSkillId) const {
  for (const auto& item : _skillList) {
    // Matched on the full skill id, not the base id. The first match decides, even if it has no
    // such child.
    if (item->info->skillId == skillId) return item->GetHeroChildSkillItem(childSkillId);
  }
  return nullptr;
}

void HeroPassiveSkillController::OnRemove() {
  for (const auto& item : _skillList) item->OnRemove();
}
