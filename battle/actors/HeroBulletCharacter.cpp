/*
 * Flies a hero's bullet, passes its hits to the skill that fired it, and decides whether it goes
 * on or is removed. Init prepares the body, collider, effect and move controller, and must come
 * before the target, direction, end position or bullet parameters are set. In each battle step the
 * controller moves the bullet and reports the end of a leg to OnMoveEnd, which starts another leg
 * or recycles. Trigger contacts go through OnHitTarget, which limits hits and hands over to
 * CheckBounce.
 */
#include "battle/actors/HeroBulletCharacter.h"

#include <cmath>
#include <utility>

#include "battle/BattleCommon.h"
#include "battle/BattleFieldUtils.h"
#include "battle/FightTickUtils.h"
#include "battle/MonsterBirthLogic.h"
#include "battle/SkillBaseItem.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/actors/WallCharacter.h"
#include "battle/bonus/FetterInfo.h"
#include "battle/config/BattleConstants.h"
#include "battle/config/ModelConfig.h"
#include "battle/config/MonsterBaseConfig.h"
#include "battle/config/SkillBulletParamConfig.h"
#include "battle/field/BattleFieldManager.h"
#include "battle/field/CharacterManager.h"
#include "core/base/GameVars.h"
#include "effects/EffectManager.h"
#include "effects/EffectThing.h"
#include "effects/UIEffectWidget.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Random.h"
#include "engine/scene/LayerMask.h"
#include "engine/ui/UIRoot.h"

namespace {

using battlecommon::LiveMonster;
using battlecommon::UiLayer;

using Id = CharacterPropsId;

BattleFieldManager* Field() { return BattleFieldManager::ins; }

// Without a battle clock the step is 0 and bullets stand still.
float FightDelta() {
  BattleFieldManager* bf = Field();
  return bf && bf->fightTickUtils ? bf->fightTickUtils->deltaTime : 0.0f;
}

// The unit vector in x and y (z 0), zero at a length of 1e-5 or less.
engine::Vector3 FlatUnit(engine::Vector3 v) {
  engine::Vector3 flat(v.x, v.y, 0);
  float m = flat.magnitude();
  return m > 1e-5f ? flat * (1.0f / m) : engine::Vector3{};
}

// Unlike FlatUnit this keeps z.
engine::Vector3 Unit(engine::Vector3 v) {
  float m = v.magnitude();
  return m > 1e-5f ? v * (1.0f / m) : engine::Vector3{};
}

bool ListsEffect(const std::vector<int32_t>& list, int32_t v) {
  for (int32_t x : list)
    if (x == v) return true;
  return false;
}

}  // namespace

HeroBulletCharacter::HeroBulletCharacter() {
  // Chained to the base table, so the battle broadcasts still arrive beside the trigger message.
  // This call comes after the base constructor's own UseMessages.
  static const engine::MessageTable messages(
      {{"OnTriggerEnter", engine::MessageThunkOf<&HeroBulletCharacter::OnTriggerEnterMessage>}}, &Messages());
  UseMessages(messages);
}

void HeroBulletCharacter::OnTriggerEnterMessage(const std::any& arg) {
  // The pointer form of any_cast gives null for another type instead of throwing, so a message
  // with a different payload is ignored.
  if (auto* other = std::any_cast<engine::GameObject*>(&arg)) OnTriggerEnter(*other);
}
HeroBulletCharacter::~HeroBulletCharacter() = default;

HeroSkillBaseItem* HeroBulletCharacter::skillItem() const {
  HeroBulletCharacterInfo* i = heroBulletInfo();
  return i ? i->skillItem.get() : nullptr;
}

// The rate is a percentage on top of full size: 50 gives 1.5, and no skill gives 1.
float HeroBulletCharacter::ModelScale() const {
  HeroSkillBaseItem* skill = skillItem();
  double rate = skill ? skill->GetExtraInfoPropValueDouble(Id::BulletModelScaleRate) : 0.0;
  return static_cast<float>(1.0 + rate / 100.0);
}

// Can run again on the same object: components are created only when absent, while the hit list,
// counters and movement start afresh each time. The bag must not be null.
void HeroBulletCharacter::Init(std::shared_ptr<BaseCharacterInfo> cInfo) {
  info = std::move(cInfo);
  HeroSkillBaseItem* skill = skillItem();
  _targetType = skill && skill->info ? skill->info->bulletTargetType : 0;

  double speed = 0;
  double radius = 0;
  BattleFieldManager* bf = Field();
  int32_t skillBaseId = skill && skill->info ? skill->info->skillBaseId : 0;
  // A drag speed above 0 from the fetter info wins, together with its radius; otherwise the
  // skill's own pair is used.
  if (bf && bf->fetterInfo) speed = bf->fetterInfo->GetDragMonsterSpeed(skillBaseId);
  if (speed > 0) {
    radius = bf->fetterInfo->GetDragMonsterRadius(skillBaseId);
  } else {
    speed = skill ? skill->GetBulletDragSpeed() : 0;
    if (speed > 0) radius = skill->GetBulletDragRadius();
  }
  _dragMonsterSpeed = speed;
  // Kept squared for the collision query. With no speed the old value may stay, since DragMonsters
  // then does not run.
  if (speed > 0) _dragMonsterRadiusSquare = radius * radius;

  // Cleared for every shot, so SetBulletParam has to follow Init for a bullet with a special
  // flight.
  _bulletParam = nullptr;
  _damageRatePlus = 0;

  engine::GameObject* self = gameObject();
  if (!_container) {
    engine::GameObject* c = engine::GameObject::Create("Container");
    c->transform()->SetParent(self->transform(), false);
    c->transform()->ResetLocal();
    c->layer = UiLayer();
    auto* widget = c->AddComponent<UIEffectWidget>();
    widget->m_needBatch = false;
    _container = c;
    _uiEffectWidget = widget;
  }

  modelCfg = &ModelConfig::GetModelItemConfig(info->modelId);

  _hitTargetList.clear();
  _hitTimes = 0;
  _maxHitTimes = info->GetValueInt(Id::MaxHitTimes);

  float s = ModelScale();
  if (!_boxCollider) _boxCollider = self->AddComponent<engine::BoxCollider>();
  // A model without a width or height gets 20, which is not scaled; a width of 40 at scale 1.5
  // gives 60.
  float width = modelCfg->width == 0 ? 20.0f : modelCfg->width * s;
  float height = modelCfg->height == 0 ? 20.0f : modelCfg->height * s;
  _boxCollider->size = engine::Vector3(width, height, 1);
  // Half the height lifts the box so that its lower edge sits at the model's center offset: a
  // height of 60 and an offset of 0 span 0 to 60.
  _boxCollider->center.y = height * 0.5f + modelCfg->center;
  _boxCollider->isTrigger = true;
  _boxCollider->contactOrder = info->GetValueInt(Id::Id);

  if (!_rigidbody) {
    engine::Rigidbody* body = self->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    // Kinematic and without gravity, so physics does not push the bullet; its position is set
    // through the transform.
    body->isKinematic = true;
    _rigidbody = body;
  }

  if (!_moveController) _moveController = std::make_unique<HeroBulletMoveController>();
  _moveController->Init(this);

  if (!_effectThing) {
    if (EffectThing* effect = EffectManager::ins()->CreateEffect(modelCfg->name, _container.get())) {
      _effectThing = effect;
      if (!effect->isLoaded()) {
        // The bullet may be gone by the time the effect has loaded, so the callback checks the
        // reference first.
        engine::Ref<HeroBulletCharacter> ref(this);
        effect->fnLoaded.push_back([ref](EffectThing*) {
          if (HeroBulletCharacter* b = ref.get()) b->OnEffectLoaded();
        });
      }
    }
  }
  if (EffectThing* effect = _effectThing.get()) {
    // An effect that is loaded already gets its size here, as no callback was queued for it.
    if (effect->isLoaded()) OnEffectLoaded();
    effect->SetEffectLayer(_container->layer);
    effect->Play();
  }

  int layer = engine::LayerMask::NameToLayer("HeroBullet");
  // An unknown layer name gives a negative number, and the object then keeps its layer.
  if (layer >= 0) self->layer = layer;
}

void HeroBulletCharacter::OnEffectLoaded() {
  if (UIEffectWidget* widget = _uiEffectWidget.get()) widget->ResetCache();
  EffectThing* effect = _effectThing.get();
  if (!effect || !modelCfg) return;
  float s = ModelScale();
  effect->transform()->localScale = engine::Vector3(modelCfg->scaleX * s, modelCfg->scaleY * s, 1);
}

void HeroBulletCharacter::FightUpdate() {
  BaseCharacter::FightUpdate();
  if (!_moveController || !gameObject()->activeInHierarchy()) return;
  _moveController->FightUpdate();
  // Checked again because the move may have ended and recycled the bullet. Dragging comes after
  // the move, so monsters are pulled towards the new position.
  if (_dragMonsterSpeed > 0 && gameObject()->activeInHierarchy()) DragMonsters();
}

void HeroBulletCharacter::DragMonsters() {
  engine::Vector3 c = transform()->localPosition + (_boxCollider ? _boxCollider->center : engine::Vector3{});
  std::vector<MonsterCharacter*> targets = BattleFieldUtils::GetHeroBulletCollisionMonsterList(c, _dragMonsterRadiusSquare);
  // The distance pulled in this step: a speed of 100 over 0.02 s is 2 units.
  float step = static_cast<float>(_dragMonsterSpeed * FightDelta());
  for (MonsterCharacter* m : targets) {
    const MonsterItemConfig& cfg = MonsterBaseConfig::GetMonsterItemConfig(m->info->typeId);
    // Monsters whose config lists this effect as immune are not pulled.
    if (ListsEffect(cfg.immuneEffects, SkillEffectType::DragMonster)) continue;
    engine::Transform* t = m->transform();
    // A monster right at the centre gets a zero direction and stays put.
    t->localPosition = t->localPosition + Unit(c - t->localPosition) * step;
  }
}

// The setters use _moveController directly and so need Init first; the getters answer 0 or a zero
// vector before it.
void HeroBulletCharacter::SetTargetId(int32_t targetId) { _moveController->SetTargetId(targetId); }
int32_t HeroBulletCharacter::GetTargetId() const { return _moveController ? _moveController->GetTargetId() : 0; }
void HeroBulletCharacter::SetDirection(const engine::Vector3& dir, bool isUpdateBulletDirection) {
  _moveController->SetDirection(dir, isUpdateBulletDirection);
}
engine::Vector3 HeroBulletCharacter::GetDirection() const {
  return _moveController ? _moveController->GetDirection() : engine::Vector3{};
}
void HeroBulletCharacter::SetEndPosition(const engine::Vector3& position) { _moveController->SetEndPosition(position); }
engine::Vector3 HeroBulletCharacter::GetEndPosition() const {
  return _moveController ? _moveController->GetEndPosition() : engine::Vector3{};
}

void HeroBulletCharacter::UpdateBulletDirection(const engine::Vector3& dir) {
  HeroBulletCharacterInfo* i = heroBulletInfo();
  if (i && i->isLockRotation) return;
  // The unrotated model points up, hence the 90 degrees: direction (0, 1) gives 0 and (1, 0) gives
  // -90.
  float z = engine::Mathf::Atan2Deg(dir.y, dir.x) - 90.0f;
  transform()->localRotation = engine::Quaternion::Euler(0, 0, z);
}

void HeroBulletCharacter::ChooseLoopEndPosition() {
  BattleFieldManager* bf = Field();
  float w = bf ? static_cast<float>(bf->uiWidth) : 0.0f;
  float h = bf ? static_cast<float>(bf->uiHeight) : 0.0f;
  float modelHeight = modelCfg ? modelCfg->height : 0.0f;
  // Keeps 10 units from both sides: a width of 1080 gives -530 to 530. The draw comes from the
  // general random stream, not the presentation one, so adding or dropping a call shifts later
  // draws.
  float x = engine::Random::Range(10 - w * 0.5f, w * 0.5f - 10);
  float y;
  // Legs alternate between the top edge and the wall, each time one model height inside; a screen
  // height of 1920 and a model of 60 put the upper end at 900.
  if (_isNextToUp) {
    y = h * 0.5f - modelHeight;
    _isNextToUp = false;
  } else {
    WallCharacter* wall = bf ? bf->wallCharacter.get() : nullptr;
    y = (wall ? wall->transform()->localPosition.y : 0.0f) + modelHeight;
    _isNextToUp = true;
  }
  engine::Vector3 end(x, y, 0);
  SetDirection(end - transform()->localPosition, true);
  SetEndPosition(end);
}

void HeroBulletCharacter::SetBulletParam(const SkillBulletParamItemConfig* bulletParam, int32_t bulletIndex) {
  _bulletParam = bulletParam;
  _bulletIndex = bulletIndex;
  if (!bulletParam) return;
  HeroSkillBaseItem* skill = skillItem();
  int32_t timesPlus = skill ? skill->GetExtraInfoPropValueInt(Id::SpecialBulletTimesPlus) : 0;
  switch (bulletParam->bulletType) {
    case SkillBulletType::LoopDownUp:
      // Counts legs, including the one started here: 3 plus 1 extra gives four legs before the
      // bullet is removed.
      _loopTimes = bulletParam->loopTimes + timesPlus;
      _isNextToUp = true;
      ChooseLoopEndPosition();
      break;
    case SkillBulletType::SpeciationPosition: {
      if (bulletParam->positions.empty()) break;
      // An index outside the list falls back to the first position, for example index 5 of 3
      // entries.
      size_t index = bulletIndex >= 0 && static_cast<size_t>(bulletIndex) < bulletParam->positions.size()
                         ? static_cast<size_t>(bulletIndex)
                         : 0;
      const SkillBulletSpecialPosition& pos = bulletParam->positions[index];
      BattleFieldManager* bf = Field();
      WallCharacter* wall = bf ? bf->wallCharacter.get() : nullptr;
      engine::Vector3 w = wall ? wall->transform()->localPosition : engine::Vector3{};
      engine::Transform* t = transform();
      // Start and end are offsets from the wall, so this replaces the position the bullet was
      // given before.
      t->localPosition = engine::Vector3(w.x + pos.startOffsetX, w.y + pos.startOffsetY, w.z);
      engine::Vector3 e(w.x + pos.endOffsetX, w.y + pos.endOffsetY, 0);
      // The bullet is not rotated towards its path; it is mirrored below instead.
      SetDirection(e - t->localPosition, false);
      SetEndPosition(e);
      engine::Vector3 scale = t->localScale;
      // Takes the absolute value first, so a flip left from an earlier use does not count. An end
      // at x 0 faces the same way as the left side.
      scale.x = e.x > 0 ? std::fabs(scale.x) : -std::fabs(scale.x);
      t->localScale = scale;
      break;
    }
    case SkillBulletType::Bounce:
      _damageRatePlus = 0;
      // Counts hits, the first included: with 3 the bullet strikes, bounces twice and is removed
      // after the third hit, unless the hit limit ends it sooner.
      _loopTimes = bulletParam->loopTimes + timesPlus;
      break;
    case SkillBulletType::Boomerang:
      _isBack = false;
      // The return leg comes back to this point, so the bullet must already be placed when the
      // parameters are set.
      _startPosition = transform()->localPosition;
      break;
    default:
      break;
  }
}

void HeroBulletCharacter::Recycle() {
  BattleFieldManager* bf = Field();
  if (bf && info) bf->RemoveCharacter(info->GetValueInt(Id::Id));
}

// Called when the end point is reached and also when the bullet leaves the allowed area, so a
// boomerang without an end point turns back at the edge.
void HeroBulletCharacter::OnMoveEnd() {
  // The point reached: a boomerang's or loop's next leg below replaces the end point.
  const engine::Vector3 reached = GetEndPosition();
  bool recycle = true;
  int32_t kind = _bulletParam ? _bulletParam->bulletType : 0;
  if (kind == SkillBulletType::Boomerang && !_isBack) {
    _isBack = true;
    // Clearing the list lets the way back hit the same monsters once more.
    ClearHitTargetList();
    // The bullet may be turning outside the allowed area; with the check still on, the next step
    // would end the return leg at once.
    _moveController->SetIsCheckOutScreen(false);
    SetDirection(_startPosition - transform()->localPosition, true);
    SetEndPosition(engine::Vector3(_startPosition.x, _startPosition.y, 0));
    recycle = false;
  }
  if (kind == SkillBulletType::LoopDownUp) {
    _loopTimes -= 1;
    if (_loopTimes > 0) {
      ClearHitTargetList();
      ChooseLoopEndPosition();
      recycle = false;
    }
  }
  // Bullets aimed at a position ignore contacts in OnHitTarget, so their hit happens here, at the
  // point saved before a new leg could replace it. They are removed whatever leg was set above.
  if (_targetType == SkillBulletTargetType::TargetPosition || _targetType == SkillBulletTargetType::RandomTargetPosition) {
    if (HeroSkillBaseItem* skill = skillItem(); skill && info) skill->OnHandlerSkillBulletHitEffect(info->typeId, reached);
    Recycle();
    return;
  }
  if (recycle) Recycle();
}

void HeroBulletCharacter::OnMoveToEndPosition() {
  HeroSkillBaseItem* skill = skillItem();
  if (skill && info) skill->OnHandlerSkillBulletHitEffect(info->typeId, GetEndPosition());
}

void HeroBulletCharacter::OnTriggerEnter(engine::GameObject* other) {
  if (!other) return;
  if (auto* monster = other->GetComponent<MonsterCharacter>()) OnHitTarget(monster);
}

void HeroBulletCharacter::OnHitTarget(MonsterCharacter* monster) {
  if (!monster || !info) return;
  if (_targetType == SkillBulletTargetType::TargetPosition || _targetType == SkillBulletTargetType::RandomTargetPosition)
    return;
  if (monster->isDead()) return;
  int32_t monsterId = monster->info->GetValueInt(Id::Id);
  // A monster is hit once per pass, however often contact with it starts again.
  for (int32_t id : _hitTargetList)
    if (id == monsterId) return;
  // Noted before the skill runs, so a contact raised during that call does not hit the same
  // monster twice.
  _hitTargetList.push_back(monsterId);

  // The skill's hit step may remove this bullet (a kill ending the battle, a script): the bag
  // and the pass are this bullet's own, so they are kept through the call.
  std::shared_ptr<BaseCharacterInfo> keep = info;
  // A limit of 0 or less means unlimited hits, so the bullet flies on through its targets.
  if (_maxHitTimes <= 0 || _hitTimes < _maxHitTimes) {
    if (HeroSkillBaseItem* skill = skillItem())
      skill->OnHandlerSkillBulletHitEffect(keep->typeId, monster, GetDirection(), _damageRatePlus);
    keep->ChangeValue(Id::HitTimes, 1);
    _hitTimes += 1;
  }
  // The hit limit is tested before bouncing, so a bullet that has used it up is removed even with
  // bounces left.
  if (_maxHitTimes > 0 && _hitTimes >= _maxHitTimes) {
    Recycle();
    return;
  }
  CheckBounce(monster);
}

void HeroBulletCharacter::CheckBounce(MonsterCharacter* monster) {
  if (!_bulletParam || _bulletParam->bulletType != SkillBulletType::Bounce) return;
  _loopTimes -= 1;
  if (_loopTimes > 0) {
    HeroSkillBaseItem* skill = skillItem();
    // Builds up from bounce to bounce: with 10 per bounce the first hit has no bonus, the second
    // 10 and the third 20.
    _damageRatePlus += _bulletParam->damageRatePlus +
                       (skill ? skill->GetExtraInfoPropValueInt(Id::SpecialBulletDamageRatePlus) : 0);
    int32_t hitId = monster->info->GetValueInt(Id::Id);
    if (MonsterCharacter* next = BattleFieldUtils::GetNearestMonster(monster->transform()->localPosition, hitId)) {
      // Only the monster just struck stays listed, so the bullet can return to earlier targets but
      // does not strike this one again straight away.
      _hitTargetList.clear();
      _hitTargetList.push_back(hitId);
      if (_boxCollider) _boxCollider->SetEnabled(false);
      SetTargetId(next->info->GetValueInt(Id::Id));
      if (_boxCollider) _boxCollider->SetEnabled(true);
      return;
    }
  }
  // Reached when the bounces are used up or no other monster was found.
  Recycle();
}

// ---- HeroBulletMoveController

void HeroBulletMoveController::Init(HeroBulletCharacter* bullet) {
  owner = bullet;
  // Read once per Init, so a later change of MoveSpeed in the bag does not affect a bullet in
  // flight.
  _moveSpeed = static_cast<float>(bullet->info->GetValueDouble(CharacterPropsId::MoveSpeed));
  _isCheckEndPosition = false;
  _isMoveEnd = false;
  _isCheckOutScreen = true;
  _targetId = 0;
}

void HeroBulletMoveController::SetDirection(const engine::Vector3& dir, bool isUpdateBulletDirection) {
  _moveDir = FlatUnit(dir);
  if (isUpdateBulletDirection && owner) owner->UpdateBulletDirection(_moveDir);
}

// Aims at once if the target is alive and otherwise straight up. The id is kept either way, and an
// id above 0 takes priority over an end position in FightUpdate.
void HeroBulletMoveController::SetTargetId(int32_t targetId) {
  _targetId = targetId;
  if (MonsterCharacter* m = LiveMonster(targetId))
    _moveDir = FlatUnit(m->transform()->localPosition - owner->transform()->localPosition);
  else
    _moveDir = engine::Vector3(0, 1, 0);
  owner->UpdateBulletDirection(_moveDir);
}

void HeroBulletMoveController::SetEndPosition(const engine::Vector3& position) {
  _endPosition = engine::Vector3(position.x, position.y, 0);
  _isCheckEndPosition = true;
  // Drops an arrival not yet reported, since it belongs to the leg being replaced.
  _isMoveEnd = false;
}

void HeroBulletMoveController::FightUpdate() {
  if (!owner) return;
  // Arrival is reported one step after the bullet was placed on the end point, so it spends a step
  // there. The flag is cleared before the call because OnMoveEnd may start a new leg.
  if (_isMoveEnd) {
    _isMoveEnd = false;
    owner->OnMoveEnd();
    return;
  }
  engine::Transform* t = owner->transform();
  engine::Vector3 p = t->localPosition;
  BattleFieldManager* bf = Field();
  // The limits are distances from the origin, applied equally to both sides.
  if (_isCheckOutScreen && bf && (std::fabs(p.x) > bf->bulletOutWidth || std::fabs(p.y) > bf->bulletOutHeight)) {
    owner->OnMoveEnd();
    return;
  }
  float dt = FightDelta();
  if (_targetId > 0) {
    // The direction follows a living target at every step; once it is gone the bullet keeps its
    // last direction.
    if (MonsterCharacter* m = LiveMonster(_targetId)) {
      _moveDir = FlatUnit(m->transform()->localPosition - p);
      owner->UpdateBulletDirection(_moveDir);
    }
    t->localPosition = p + _moveDir * (_moveSpeed * dt);
  } else if (_isCheckEndPosition) {
    engine::Vector3 d = _endPosition - p;
    _moveDir = d;
    // Lands exactly on the end point instead of passing it: at speed 600 and 0.02 s the step is
    // 12, so with 10 left the bullet is placed on the point.
    if (_moveSpeed * dt > d.magnitude()) {
      t->localPosition = _endPosition;
      _isMoveEnd = true;
    } else {
      t->localPosition = p + Unit(d) * (_moveSpeed * dt);
    }
  } else {
    t->localPosition = p + _moveDir * (_moveSpeed * dt);
  }
}
