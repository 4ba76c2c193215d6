#pragma once
// A hero bullet: its hit box sized from the model, its visual effect, the monsters hit in the
// current pass, the hit limit, the four special kinds (loop, special position, bounce, boomerang)
// and the drag of nearby monsters. Its contacts come from the engine's trigger pass.
#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/actors/BaseCharacter.h"
#include "battle/actors/HeroBulletMoveController.h"
#include "engine/scene/Math.h"

namespace engine {
class BoxCollider;
class Rigidbody;
}  // namespace engine
class EffectThing;
class UIEffectWidget;
class MonsterCharacter;
class ModelItemConfig;
class SkillBulletParamItemConfig;
class HeroSkillBaseItem;

class HeroBulletCharacter : public BaseCharacter {
 public:
  HeroBulletCharacter();
  ~HeroBulletCharacter() override;

  HeroBulletCharacterInfo* heroBulletInfo() const { return dynamic_cast<HeroBulletCharacterInfo*>(info.get()); }
  // The firing skill item (from the bag), null when none.
  HeroSkillBaseItem* skillItem() const;

  // (Re)builds the bullet each time the pool hands it out.
  void Init(std::shared_ptr<BaseCharacterInfo> cInfo) override;
  // The base step, the flight step, then the drag.
  void FightUpdate() override;

  void SetTargetId(int32_t targetId);
  int32_t GetTargetId() const;
  void SetDirection(const engine::Vector3& dir, bool isUpdateBulletDirection);
  engine::Vector3 GetDirection() const;
  void SetEndPosition(const engine::Vector3& position);
  engine::Vector3 GetEndPosition() const;
  // Applies a bullet kind; null changes nothing.
  void SetBulletParam(const SkillBulletParamItemConfig* bulletParam, int32_t bulletIndex);
  // Faces dir (rotation z = atan2 - 90 degrees) unless the rotation is locked.
  void UpdateBulletDirection(const engine::Vector3& dir);
  // The flight ended: the next leg of a loop or boomerang, an arrival report, or the bullet goes.
  void OnMoveEnd();
  // Reports the arrival at the end point to the skill item.
  void OnMoveToEndPosition();
  void ClearHitTargetList() { _hitTargetList.clear(); }
  // A contact with a monster: each monster once per pass, up to the hit limit, then the bounce.
  void OnHitTarget(MonsterCharacter* monster);
  // The engine's trigger enter: another collider's object; only monster actors count.
  void OnTriggerEnter(engine::GameObject* other);

  HeroBulletMoveController* moveController() const { return _moveController.get(); }
  engine::BoxCollider* boxCollider() const { return _boxCollider.get(); }
  const std::vector<int32_t>& hitTargetList() const { return _hitTargetList; }
  int32_t hitTimes() const { return _hitTimes; }
  int32_t maxHitTimes() const { return _maxHitTimes; }
  int32_t loopTimes() const { return _loopTimes; }
  double damageRatePlus() const { return _damageRatePlus; }
  bool isBack() const { return _isBack; }
  int32_t targetType() const { return _targetType; }
  int32_t bulletIndex() const { return _bulletIndex; }
  double dragMonsterSpeed() const { return _dragMonsterSpeed; }
  const SkillBulletParamItemConfig* bulletParam() const { return _bulletParam; }

  int32_t ownerId = 0;  // Id of the firing hero, written by the skill item
  const ModelItemConfig* modelCfg = nullptr;

 private:
  void OnTriggerEnterMessage(const std::any& arg);
  void ChooseLoopEndPosition();
  void CheckBounce(MonsterCharacter* monster);
  void DragMonsters();
  void OnEffectLoaded();
  float ModelScale() const;
  // Removes this bullet through the battle field manager (nothing when already removed).
  void Recycle();

  std::unique_ptr<HeroBulletMoveController> _moveController;
  std::vector<int32_t> _hitTargetList;
  engine::Ref<engine::BoxCollider> _boxCollider;
  engine::Ref<engine::Rigidbody> _rigidbody;
  engine::Ref<engine::GameObject> _container;
  engine::Ref<UIEffectWidget> _uiEffectWidget;
  engine::Ref<EffectThing> _effectThing;
  int32_t _hitTimes = 0;
  int32_t _maxHitTimes = 0;
  const SkillBulletParamItemConfig* _bulletParam = nullptr;
  int32_t _bulletIndex = 0;
  int32_t _loopTimes = 0;
  bool _isNextToUp = true;
  double _damageRatePlus = 0;
  int32_t _targetType = 0;
  engine::Vector3 _startPosition;
  bool _isBack = false;
  double _dragMonsterSpeed = 0;
  double _dragMonsterRadiusSquare = 0;
};
