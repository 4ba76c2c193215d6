#pragma once
// A monster: walks down to the wall, stops at its attack distance and attacks until it dies.
// Built (or rebuilt on reuse from the pool) by Init: avatar with a small random size variation, a
// trigger collider hero bullets hit, an hp bar for elite and boss monsters, and its move and skill
// controllers. Each tick it releases a skill, walks or attacks; it ignores a configured number of
// hits and plays its death animation.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "battle/SkillConditionManager.h"
#include "battle/actors/BaseCharacter.h"
#include "battle/actors/MonsterMoveController.h"
#include "battle/actors/MonsterPassiveSkillController.h"
#include "battle/actors/MonsterSkillController.h"
#include "engine/scene/Math.h"

namespace engine {
class BoxCollider;
}
class MonsterAvatarController;
class MonsterEffectWidget;
class CharacterHpView;
class ModelItemConfig;

class MonsterCharacter : public BaseCharacter {
 public:
  MonsterCharacter();
  ~MonsterCharacter() override;

  std::unique_ptr<MonsterMoveController> moveController;
  std::unique_ptr<MonsterSkillController> skillController;
  std::unique_ptr<MonsterPassiveSkillController> passiveSkillController;
  engine::Ref<MonsterAvatarController> avatarController;
  std::unique_ptr<SkillConditionManager> skillConditionManager;

  MonsterCharacterInfo* monsterInfo() const { return dynamic_cast<MonsterCharacterInfo*>(info.get()); }

  void Init(std::shared_ptr<BaseCharacterInfo> cInfo) override;
  void FightUpdate() override;
  void FightPause() override;
  void FightResume() override;
  void OnHurt(int32_t damage, bool isCrit, bool isShowTip, bool isChangeHp) override;
  void OnHpChange() override;
  engine::GameObject* GetEffectContainer() override { return _effectContainer.get(); }
  void OnAddEffect() override;

  // Buffs removed, the death animation played once; onPlayEnd runs when it ends, or at once when
  // it cannot play (no skeleton player, no such animation). The animation runs on the avatar's
  // clock, which only "FightPause" stops: a death under way when the scripts pause the battle
  // still ends, and may win it.
  void OnDead(std::function<void()> onPlayEnd);
  void OnReleaseSkill(int32_t skillBaseId);
  void PlaySkillAction(const std::string& animationName);
  void PlaySkillActionWithCd(const std::string& animationName, float duration);
  void SetRenderQueue(int32_t rq);
  void MoveTo(engine::Vector3 pos, std::function<void()> fnBack);

  // Within the attack distance of the wall.
  bool CheckAttack() const;
  engine::Vector3 GetMoveEndPosition() const;

  // Read by tests.
  engine::BoxCollider* boxCollider() const { return _boxCollider.get(); }
  CharacterHpView* hpView() const { return _hpView.get(); }
  engine::GameObject* hpContainer() const { return _hpContainer.get(); }
  engine::Vector3 avatarRandomScale() const { return _avatarRandomScale; }
  bool isRessetCd() const { return _isRessetCd; }
  int32_t immuneTimes() const { return _immuneTimes; }
  float minHpRate() const { return _minHpRate; }
  int32_t renderQueue() const { return _renderQueue; }
  MonsterEffectWidget* effectWidget() const { return _uiEffectWidget.get(); }

 private:
  void InitAvatarWith(const ModelItemConfig& model, float r);
  void InitHpView(const ModelItemConfig& model);
  void OnMoveEnd();
  void PlayLoop(const std::string& name);
  void DisarmAttack();

  engine::Ref<engine::BoxCollider> _boxCollider;
  engine::Ref<engine::GameObject> _container;
  engine::Ref<engine::GameObject> _effectContainer;
  engine::Vector3 _avatarRandomScale{1, 1, 1};
  engine::Ref<MonsterEffectWidget> _uiEffectWidget;
  engine::Ref<CharacterHpView> _hpView;
  engine::Ref<engine::GameObject> _hpContainer;
  bool _isRessetCd = true;
  int32_t _immuneTimes = 0;
  float _minHpRate = 1;
  int32_t _renderQueue = 0;
};
