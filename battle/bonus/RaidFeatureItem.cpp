/*
 * Carries out one raid feature. CheckEffect puts the feature's condition id to the condition
 * controller; OnEffect fetches the effect row and turns it into a call on the field's
 * RaidFeatureManager, a notification, or both. No firing is counted or reset here, so each
 * OnEffect call applies the effect again.
 */
#include "battle/bonus/RaidFeatureItem.h"

#include <any>
#include <vector>

#include "battle/config/BaseProps.h"
#include "battle/config/BattleConstants.h"
#include "battle/bonus/RaidFeatureManager.h"
#include "battle/config/RaidFeatureConfig.h"
#include "battle/config/RaidFeatureEffectConfig.h"
#include "battle/field/BattleFieldManager.h"
#include "core/base/LuaFacade.h"

// Until this has run, info is null, so CheckEffect answers false and OnEffect does nothing.
void RaidFeatureItem::Init(const RaidFeatureItemConfig& itemCfg, SkillConditionManager* skillConditionManager) {
  info = &itemCfg;
  conditionCtrl.Init(skillConditionManager);
}

bool RaidFeatureItem::CheckEffect(int32_t triggerType) {
  return info && conditionCtrl.CheckCondition(info->conditionId, triggerType);
}

void RaidFeatureItem::OnEffect() {
  if (!info) return;
  BattleFieldManager* field = BattleFieldManager::ins;
  RaidFeatureManager* mgr = field ? field->featureManager.get() : nullptr;
  // Without a manager the effects that only send a notification are dropped too.
  if (!mgr) return;
  const SkillEffectItemConfig& cfg = RaidFeatureEffectConfig::GetSkillEffectItemConfig(info->effectId);
  switch (cfg.effectType) {
    case SkillEffectType::BuyHeroCostRate:
      // std::any keeps the exact type of paramValue1, and a receiver has to cast to that same
      // type.
      LuaFacade::SendNotification("BATTLE_FIELD_BUY_HERO_COST_RATE_CHANGE", std::any(cfg.paramValue1));
      break;
    case SkillEffectType::CampHeroPropsPlus:
      mgr->ChangeCampHeroProps(cfg.paramId, cfg.paramKey, cfg.paramValue1);
      break;
    case SkillEffectType::TypeHeroPropsPlus:
      mgr->ChangeTypeHeroProps(cfg.paramId, cfg.paramKey, cfg.paramValue1);
      break;
    case SkillEffectType::CampHeroMaxFightLevel:
      // The cap is set before the notice goes out, so a listener reading it from the manager finds
      // the new one.
      mgr->SetHeroFightLevelMax(cfg.paramId, BaseProps::TruncateToInt(cfg.paramValue1));
      LuaFacade::SendNotification("BATTLE_FIELD_MAX_FIGHT_LEVEL_CHANGE",
                                  std::any(std::vector<std::any>{std::any(cfg.paramId), std::any(cfg.paramValue1)}));
      break;
    case SkillEffectType::MonsterDebuffTimePlus:
      mgr->ChangeMonsterDebuffTimesPlus(static_cast<float>(cfg.paramValue1));
      break;
    case SkillEffectType::AttackTypeMonsterPropsPlus:
      mgr->ChangeAttackTypeMonsterProps(cfg.paramId, cfg.paramKey, cfg.paramValue1);
      break;
    case SkillEffectType::QaulityMonsterPropsPlus:
      mgr->ChangeQualityMonsterProps(cfg.paramId, cfg.paramKey, cfg.paramValue1);
      break;
    case SkillEffectType::RandomRemoveHero:
      mgr->RandomRemoveHero();
      break;
    case SkillEffectType::QaulityHeroCostPlus:
      // Shares its name with the BuyHeroCostRate notice but carries a list of id and value instead
      // of a single value; receivers tell them apart by the type held.
      LuaFacade::SendNotification("BATTLE_FIELD_BUY_HERO_COST_RATE_CHANGE",
                                  std::any(std::vector<std::any>{std::any(cfg.paramId), std::any(cfg.paramValue1)}));
      break;
    default:
      break;
  }
}
