#pragma once
// A hero on one slot of the battle field: its avatar, its name and level label, the tap target
// that opens the hero's info window, its skill controllers, and the derived extra props the stat
// formulas read. Heroes never move, are never hurt and are never pooled.
#include <cstdint>
#include <memory>
#include <string>

#include "battle/SkillConditionManager.h"
#include "battle/actors/AttackRateByExtraParams.h"
#include "battle/actors/BaseCharacter.h"
#include "battle/actors/HeroPassiveSkillController.h"
#include "battle/actors/HeroSkillController.h"

namespace engine {
class UILabel;
class UISprite;
class UIWidget;
}  // namespace engine
class AvatarController;
class UIEffectWidget;
class BattleFieldHeroSkillCdView;
class MonsterCharacter;

class HeroCharacter : public BaseCharacter {
 public:
  static inline const std::string kModuleBundle = "UI/ModuleUI/BattleFieldModule.bundle.tavno3d";
  static constexpr int32_t kFightEffectId = 100000015;

  HeroCharacter();
  ~HeroCharacter() override;

  std::unique_ptr<HeroSkillController> skillController;
  std::unique_ptr<HeroPassiveSkillController> passiveSkillController;
  engine::Ref<AvatarController> avatarController;
  std::unique_ptr<SkillConditionManager> skillConditionManager;
  AttackRateByExtraParams attackRateByMonster;
  AttackRateByExtraParams attackRateByCoin;
  AttackRateByExtraParams attackRateBySameCampHero;
  AttackRateByExtraParams attackRateByHero;
  AttackRateByExtraParams attackSpeedRateByMonster;

  HeroCharacterInfo* heroInfo() const { return dynamic_cast<HeroCharacterInfo*>(info.get()); }

  void Init(std::shared_ptr<BaseCharacterInfo> cInfo) override;
  void FightUpdate() override;
  void OnRemove() override;
  engine::GameObject* GetEffectContainer() override { return _effectContainer.get(); }
  void OnAddEffect() override;

  // One fight level up, never past the camp's maximum.
  void OnLevelUp();
  // The level as given when the camp's maximum allows it.
  void SetFightLevel(int32_t level);
  void OnReleaseSkill(int32_t skillBaseId);

  // The derived props (701, 702, 711 to 714), recomputed from scratch.
  void ModifyExtraAttackProp();
  void ModifyExtraAttackSpeedProp();
  void ModifyExtraCritRatioProp();
  void ModifyExtraCritDamageProp();

  void PlaySkillAction(const std::string& animationName);
  void PlaySkillActionWithCd(const std::string& animationName, float duration);
  void UpdateSkillCdProgress(float lastReleaseTime, float cd);
  void OnDamageCrit(MonsterCharacter* monster);
  void ShowHeroNameAndLevel();
  // The tap: opens "HeroBattleFieldInfoUI" with {2, typeId, false}, modal.
  void OnClickHero();

  // Read by tests and the bindings.
  engine::UILabel* heroNameLabel() const { return _heroNameLabel.get(); }
  engine::UISprite* maxFightLevelTagSpr() const { return _maxFightLevelTagSpr.get(); }
  engine::UIWidget* uiWidget() const { return _uiWidget.get(); }
  engine::GameObject* uiContainer() const { return _uiContainer.get(); }
  BattleFieldHeroSkillCdView* skillCdView() const { return _skillCdView.get(); }
  UIEffectWidget* uiEffectWidget() const { return _uiEffectWidget.get(); }

 private:
  int32_t Camp() const;
  int32_t MaxFightLevel() const;
  void AfterLevelChange();
  void PlayFightEffect();
  void InitAvatar();
  void UpdateSkillCdView();

  engine::Ref<engine::GameObject> _container;
  engine::Ref<engine::GameObject> _effectContainer;
  engine::Ref<engine::GameObject> _uiContainer;
  engine::Ref<engine::UIWidget> _uiWidget;
  engine::Ref<UIEffectWidget> _uiEffectWidget;
  engine::Ref<BattleFieldHeroSkillCdView> _skillCdView;
  engine::Ref<engine::UILabel> _heroNameLabel;
  engine::Ref<engine::UISprite> _maxFightLevelTagSpr;
  std::string _heroName;
  bool _heroNameCached = false;
};
