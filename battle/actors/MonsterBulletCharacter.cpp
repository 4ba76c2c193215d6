/*
 * Flies a monster's projectile to the wall and triggers its skill there. The character owns the
 * visuals and the info, while its move controller computes the position each fight tick and calls
 * back on arrival. Init builds the parts only when they are absent, so the same object can be
 * initialised again. On arrival the bullet is removed first and the skill hit follows.
 */
#include "battle/actors/MonsterBulletCharacter.h"

#include <cmath>
#include <utility>

#include "battle/BattleCommon.h"
#include "battle/FightTickUtils.h"
#include "battle/SkillBaseItem.h"
#include "battle/actors/WallCharacter.h"
#include "battle/config/ModelConfig.h"
#include "battle/field/BattleFieldManager.h"
#include "core/base/GameVars.h"
#include "effects/EffectManager.h"
#include "effects/EffectThing.h"
#include "effects/UIEffectWidget.h"
#include "engine/ui/UIRoot.h"

namespace {

using battlecommon::UiLayer;

}  // namespace

MonsterBulletCharacter::MonsterBulletCharacter() = default;
MonsterBulletCharacter::~MonsterBulletCharacter() = default;

MonsterSkillBaseItem* MonsterBulletCharacter::skillItem() const {
  MonsterBulletCharacterInfo* i = monsterBulletInfo();
  return i ? i->skillItem.get() : nullptr;
}

void MonsterBulletCharacter::Init(std::shared_ptr<BaseCharacterInfo> cInfo) {
  info = std::move(cInfo);
  engine::GameObject* self = gameObject();
  if (!_container) {
    engine::GameObject* c = engine::GameObject::Create("Container");
    c->transform()->SetParent(self->transform(), false);
    c->transform()->ResetLocal();
    // This half turn sits on the container, so it adds to the flight angle that
    // UpdateBulletDirection writes on the bullet itself.
    c->transform()->localRotation = engine::Quaternion::Euler(0, 0, 180);
    c->layer = UiLayer();
    auto* widget = c->AddComponent<UIEffectWidget>();
    widget->m_needBatch = false;
    _container = c;
    _uiEffectWidget = widget;
  }
  if (!_moveController) {
    _moveController = std::make_unique<MonsterBulletMoveController>();
    _moveController->Init(this);
  }
  if (!_effectThing) {
    const ModelItemConfig& model = ModelConfig::GetModelItemConfig(info->modelId);
    if (EffectThing* effect = EffectManager::ins()->CreateEffect(model.name, _container.get())) {
      _effectThing = effect;
      if (effect->isLoaded()) {
        OnEffectLoaded();
      } else {
        // The load may finish after the bullet is gone, so the callback goes through a checked
        // reference instead of a bare pointer.
        engine::Ref<MonsterBulletCharacter> ref(this);
        effect->fnLoaded.push_back([ref](EffectThing*) {
          if (MonsterBulletCharacter* b = ref.get()) b->OnEffectLoaded();
        });
      }
    }
  }
  // Runs on each Init, so an effect kept from an earlier use plays again.
  if (EffectThing* effect = _effectThing.get()) {
    effect->SetEffectLayer(_container->layer);
    effect->Play();
  }
}

void MonsterBulletCharacter::OnEffectLoaded() {
  if (UIEffectWidget* widget = _uiEffectWidget.get()) widget->ResetCache();
}

void MonsterBulletCharacter::FightUpdate() {
  BaseCharacter::FightUpdate();
  if (_moveController && gameObject()->activeInHierarchy()) _moveController->FightUpdate();
}

void MonsterBulletCharacter::SetDirection(const engine::Vector3& dir) { _moveController->SetDirection(dir); }

engine::Vector3 MonsterBulletCharacter::GetDirection() const {
  return _moveController ? _moveController->GetDirection() : engine::Vector3{0, -1, 0};
}

void MonsterBulletCharacter::UpdateBulletDirection(const engine::Vector3& dir) {
  // Straight down (0, -1) gives -90 + 90 = 0, and flying right (1, 0) gives 0 + 90 = 90.
  float z = engine::Mathf::Atan2Deg(dir.y, dir.x) + 90.0f;
  transform()->localRotation = engine::Quaternion::Euler(0, 0, z);
}

void MonsterBulletCharacter::OnMoveEnd() {
  // The skill item is kept through the removal, which may hand this object out again.
  std::shared_ptr<BaseCharacterInfo> keep = info;
  MonsterBulletCharacterInfo* bulletInfo = monsterBulletInfo();
  std::shared_ptr<MonsterSkillBaseItem> skill = bulletInfo ? bulletInfo->skillItem : nullptr;
  // Only the removal depends on a running battle; the skill hit below needs just the skill item.
  if (BattleFieldManager* bf = BattleFieldManager::ins; bf && keep)
    bf->RemoveCharacter(keep->GetValueInt(CharacterPropsId::Id));
  if (skill) skill->OnHandlerSkillBulletHitEffect();
}

// ---- MonsterBulletMoveController

void MonsterBulletMoveController::Init(MonsterBulletCharacter* bullet) {
  owner = bullet;
  _moveSpeed = static_cast<float>(bullet->info->GetValueDouble(CharacterPropsId::MoveSpeed));
}

void MonsterBulletMoveController::SetDirection(const engine::Vector3& dir) {
  float m = dir.magnitude();
  // Dividing by a tiny length would blow up the vector, so such input becomes zero and the bullet
  // then stays where it is.
  _moveDir = m > 1e-5f ? dir * (1.0f / m) : engine::Vector3{};
  if (owner) owner->UpdateBulletDirection(_moveDir);
}

void MonsterBulletMoveController::FightUpdate() {
  if (!owner) return;
  BattleFieldManager* bf = BattleFieldManager::ins;
  WallCharacter* wall = bf ? bf->wallCharacter.get() : nullptr;
  // Without a wall the target height is 0. Both heights are local positions, so bullet and wall
  // must share the same parent space.
  float w = wall ? wall->transform()->localPosition.y : 0.0f;
  engine::Transform* t = owner->transform();
  engine::Vector3 p = t->localPosition;
  // Arrival is tested before moving, so a bullet that reaches the wall in this tick stands there
  // until the next one and ends then. Nothing may touch the bullet after OnMoveEnd, as it may have
  // been handed out again.
  if (p.y <= w) {
    owner->OnMoveEnd();
    return;
  }
  float dt = bf && bf->fightTickUtils ? bf->fightTickUtils->deltaTime : 0.0f;
  engine::Vector3 q = p + _moveDir * (_moveSpeed * dt);
  // Stops a long step at the wall: from 110 with a step of 30 and the wall at 100, the bullet
  // lands on 100 and not 80. Only the height is clamped; x keeps the full step.
  if (q.y < w) q.y = w;
  t->localPosition = q;
}
