/*
 * Turns hits and healing into the wall's visible and recorded effects. OnHurt puts a hit through
 * the immune rules in a fixed order, and only one that passes them reaches the base class, the
 * scripts and the visuals. The shake and the colour flash start together; Update drives the colour
 * until the callback of the shake sequence ends the flash. InitRoot supplies the skeleton player
 * and materials used for this, and hurt handling needs info to be set.
 */
#include "battle/actors/WallCharacter.h"

#include <algorithm>

#include "battle/BattleCommon.h"
#include "battle/FightTickUtils.h"
#include "battle/GemEffectController.h"
#include "battle/field/BattleFieldManager.h"
#include "battle/field/BattleFieldRecord.h"
#include "core/base/LuaFacade.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Tween.h"
#include "sound/BattleFieldSoundManager.h"


namespace {

using battlecommon::FightSpeed;

engine::Color LerpColor(engine::Color a, engine::Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void PlayHurtSound() {
  BattleFieldSoundManager::ins()->PlayWallHurtEffect();
}

void PlayRecoverSound() {
  BattleFieldSoundManager::ins()->PlayWallRecoverHpEffect();
}

const char* kWallHpChange = "BATTLE_FIELD_WALL_HP_CHANGE";

}  // namespace

WallCharacter::WallCharacter() = default;

void WallCharacter::InitRoot(engine::GameObject* root) {
  _wallRoot = root;
  _immuneTimes = 0;
  _immuneTimeList.clear();
  BattleFieldManager* bf = BattleFieldManager::ins;
  // A working copy: OnHurt erases each threshold once it is used.
  if (bf && bf->gemEffectController) _immuneTimeList = bf->gemEffectController->GetWallDamageImmuneTimeList();
  _colorHash = engine::Shader::PropertyToID("_BaseColor");
  _spine = root ? root->GetComponentInChildren<engine::SkeletonAnimation>(true) : nullptr;
  _wallMaterialIds.clear();
  _wallMaterials.clear();
  if (root) {
    for (engine::MeshRenderer* r : root->GetComponentsInChildren<engine::MeshRenderer>(false)) {
      engine::MaterialPtr m = r->sharedMaterial();
      if (!m) continue;
      int32_t id = m->GetInstanceID();
      // Renderers can share a material; keeping it once per instance id avoids writing the same
      // colour to it repeatedly.
      if (std::find(_wallMaterialIds.begin(), _wallMaterialIds.end(), id) != _wallMaterialIds.end()) continue;
      _wallMaterialIds.push_back(id);
      _wallMaterials.push_back(m);
    }
  }
  PlayWallStateAnimation();
}

int32_t WallCharacter::GetImmuneDamageTimes() const {
  // Read again at each hit that gets this far, so raising the total from 2 to 4 after both were
  // spent gives two more ignored hits.
  return info->GetValueInt(CharacterPropsId::ImmuneDamageTimes) + info->GetValueInt(CharacterPropsId::ImmuneDamageTimesPlus);
}

void WallCharacter::PlayWallStateAnimation() {
  if (!info) return;
  double hp = info->GetValueDouble(CharacterPropsId::Hp);
  double max = info->GetValueDouble(CharacterPropsId::MaxHpFinal);
  // Of 1000 maximum, 800 hit points play LoopA, 500 LoopB and 300 LoopC. The comparisons are
  // strict, so a value exactly on a limit takes the worse state.
  const std::string& name = hp > 0.7 * max   ? WallStateAnimationName::HealthyState
                            : hp > 0.4 * max ? WallStateAnimationName::PoorState
                                             : WallStateAnimationName::BrokenState;
  _tempName = name;
  // Without this test each hit would restart the running loop.
  if (!_animaName.empty() && _animaName == name) return;
  _animaName = name;
  if (engine::SkeletonAnimation* spine = _spine.get()) {
    spine->ClearState();
    spine->state().SetAnimation(0, name, true);
    spine->Update(0.0f);
    spine->AfterUpdate();
  }
}

void WallCharacter::OnHurt(int32_t damage, bool isCrit, bool isShowTip, bool isChangeHp) {
  // Sound and attack record come before the immune rules, so ignored hits cause them too.
  PlayHurtSound();
  BattleFieldRecord::ins()->OnMonsterAttack();
  float now = battlecommon::Now();
  // Hits within the span return before the counter, so they use up none of the counted immunities.
  if (now < _immuneEndTime) return;
  if (_immuneTimes < GetImmuneDamageTimes()) {
    ++_immuneTimes;
    return;
  }
  double chance = info->GetValueDouble(CharacterPropsId::ImmuneDamageRate) +
                  info->GetValueDouble(CharacterPropsId::ImmuneDamageRatePlus);
  // The chance is in percent: 25 ignores about a quarter of the hits, and 0 ignores none because
  // the roll is not negative.
  if (chance > engine::Random::Range(0.0f, 100.0f)) return;

  BaseCharacter::OnHurt(damage, isCrit, isShowTip, isChangeHp);
  LuaFacade::SendNotification(kWallHpChange);
  BattleFieldRecord::ins()->OnWallHurt(damage);

  if (!_immuneTimeList.empty()) {
    double max = info->GetValueDouble(CharacterPropsId::MaxHpFinal);
    double rate = info->GetValueDouble(CharacterPropsId::Hp) / max;
    for (auto it = _immuneTimeList.begin(); it != _immuneTimeList.end(); ++it) {
      // One hit starts at most one span, the first match in list order. With entries (50, 3) and
      // (20, 5) and a rate of 0.15, this hit grants 3 seconds and the second entry waits for a
      // later hit that passes the immune rules.
      if (rate < it->first / 100.0) {
        _immuneEndTime = static_cast<float>(now + it->second);
        _immuneTimeList.erase(it);
        // The erase invalidates the iterator, so the loop has to end here.
        break;
      }
    }
  }
  PlayWallStateAnimation();

  if (!_isPlayAffectedAnima && _wallRoot) {
    float speed = FightSpeed();
    // A frozen battle (speed 0) shakes on plain real time rather than for ever.
    float duration = speed > 0 ? 0.3f / speed : 0.3f;
    auto seq = engine::Tweens::NewSequence();
    seq->Append(engine::Tweens::ShakePosition(_wallRoot->transform(), duration, _shakePosition, 10, 90, false, true));
    engine::Ref<WallCharacter> weak(this);
    // The callback tests the reference, so it does nothing once the wall is gone.
    seq->AppendCallback([weak] {
      if (weak) weak->OnAffectedAnimaEnd();
    });
    seq->SetTarget(gameObject());
    _startTime = engine::Time::realtimeSinceStartup();
    _isPlayAffectedAnima = true;
    _tempColor = _initColor;
  }
}

void WallCharacter::OnAffectedAnimaEnd() {
  _isPlayAffectedAnima = false;
  // The shake can end before the colour has returned, so the start colour is written outright.
  SetMaterialsColor(_initColor);
}

void WallCharacter::SetMaterialsColor(engine::Color c) {
  for (const auto& m : _wallMaterials) m->SetColor(_colorHash, c);
}

void WallCharacter::Update() {
  if (!_isPlayAffectedAnima) return;
  // Scaling by fight speed matches the shake length: at speed 2 the shake lasts 0.15 seconds, when
  // t reaches 0.3. After 0.05 real seconds t is 0.1, halfway to _toColor.
  float t = (engine::Time::realtimeSinceStartup() - _startTime) * FightSpeed();
  if (_tempColor.b > _toColor.b) {
    _tempColor = LerpColor(_initColor, _toColor, t / 0.2f);
    if (_tempColor.b <= _toColor.b) _tempColor = _toColor;
  } else {
    _tempColor = LerpColor(_toColor, _initColor, (t - 0.2f) / 0.1f);
    if (_tempColor.b >= _initColor.b) _tempColor = _initColor;
  }
  SetMaterialsColor(_tempColor);
}

void WallCharacter::RecoverHp(double val) {
  PlayRecoverSound();
  // The base step comes first, so that the scripts and the animation choice read the hit points
  // after healing.
  BaseCharacter::RecoverHp(val);
  LuaFacade::SendNotification(kWallHpChange);
  PlayWallStateAnimation();
}

void WallCharacter::RecoverHp(int32_t val) {
  PlayRecoverSound();
  BaseCharacter::RecoverHp(val);
  LuaFacade::SendNotification(kWallHpChange);
  PlayWallStateAnimation();
}

void WallCharacter::OnDead() {
  engine::Debug::Log("Game Over");
  if (BattleFieldManager* bf = BattleFieldManager::ins) bf->GameEnd(false);
}

double WallCharacter::GetCurHpRate() const {
  if (!info) return 0;
  return info->GetValueDouble(CharacterPropsId::Hp) / info->GetValueDouble(CharacterPropsId::MaxHpFinal);
}
