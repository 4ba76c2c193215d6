#pragma once
// A monster bullet: no collider, it flies straight down to the wall's height, then it is removed
// and its skill item applies the skill there.
#include <cstdint>
#include <memory>

#include "battle/actors/BaseCharacter.h"
#include "battle/actors/MonsterBulletMoveController.h"
#include "engine/scene/Math.h"

class EffectThing;
class UIEffectWidget;
class MonsterSkillBaseItem;

class MonsterBulletCharacter : public BaseCharacter {
 public:
  MonsterBulletCharacter();
  ~MonsterBulletCharacter() override;

  MonsterBulletCharacterInfo* monsterBulletInfo() const {
    return dynamic_cast<MonsterBulletCharacterInfo*>(info.get());
  }
  MonsterSkillBaseItem* skillItem() const;

  // The bag; the container, the move controller and the effect the first time; the effect plays.
  void Init(std::shared_ptr<BaseCharacterInfo> cInfo) override;
  // The base step, then the flight step.
  void FightUpdate() override;
  void SetDirection(const engine::Vector3& dir);
  engine::Vector3 GetDirection() const;
  // Rotation z = atan2 + 90 degrees: a bullet flying straight down has rotation 0.
  void UpdateBulletDirection(const engine::Vector3& dir);
  // Removed, then the skill item's hit step.
  void OnMoveEnd();

  MonsterBulletMoveController* moveController() const { return _moveController.get(); }

  int32_t ownerId = 0;  // Id of the firing monster, written by the skill item

 private:
  void OnEffectLoaded();

  std::unique_ptr<MonsterBulletMoveController> _moveController;
  engine::Ref<engine::GameObject> _container;
  engine::Ref<UIEffectWidget> _uiEffectWidget;
  engine::Ref<EffectThing> _effectThing;
};
