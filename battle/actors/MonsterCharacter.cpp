/*
 * Drives one monster through its fight: walk towards the wall, stop at attack distance, attack,
 * take damage and die. Init prepares a new object or resets a used one, creating the avatar,
 * controllers and health bar only where they are absent. Each fight tick then tries a skill first,
 * movement second and the normal attack last, with _isRessetCd recording whether that attack is
 * disarmed. Damage passes an immunity counter before it reaches the base class, and new health
 * lows are reported to the DevelopEffectMgr.
 */
#include "battle/actors/MonsterCharacter.h"

#include <algorithm>
#include <cmath>

#include "assets/AssetsManager.h"
#include "assets/UrlManager.h"
#include "battle/BattleCommon.h"
#include "battle/config/BattleConstants.h"
#include "battle/CharacterSpineAnimationNames.h"
#include "battle/actors/CharacterHpView.h"
#include "battle/actors/MonsterAvatarController.h"
#include "battle/bonus/DevelopEffectMgr.h"
#include "battle/config/ModelConfig.h"
#include "battle/config/MonsterBaseConfig.h"
#include "battle/field/BattleFieldCSData.h"
#include "battle/field/BattleFieldManager.h"
#include "battle/actors/WallCharacter.h"
#include "core/base/GameVars.h"
#include "effects/MonsterEffectWidget.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Random.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Template.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRoot.h"


namespace {

using battlecommon::UiLayer;

const char* kModuleBundle = "UI/ModuleUI/BattleFieldModule.bundle.tavno3d";

DevelopEffectMgr* Develop() {
  BattleFieldManager* bf = BattleFieldManager::ins;
  return bf ? bf->developEffectMgr.get() : nullptr;
}

// Height of the wall, or 0 when there is no battle or no wall; both the attack range and the walk
// target are measured from it.
float WallY() {
  BattleFieldManager* bf = BattleFieldManager::ins;
  WallCharacter* wall = bf ? bf->wallCharacter.get() : nullptr;
  return wall ? wall->transform()->localPosition.y : 0.0f;
}

}  // namespace

MonsterCharacter::MonsterCharacter() = default;
MonsterCharacter::~MonsterCharacter() = default;

void MonsterCharacter::Init(std::shared_ptr<BaseCharacterInfo> cInfo) {
  info = std::move(cInfo);
  int32_t maxHp = info->GetValueInt(CharacterPropsId::MaxHpFinal);
  // Starts at the current share and not at 1: a monster entering with 800 of 1000 health begins at
  // 0.8, so only a fall below that is reported. The casts keep the division from truncating to 0.
  _minHpRate = static_cast<float>(info->GetValueInt(CharacterPropsId::Hp)) / static_cast<float>(maxHp);
  _immuneTimes = 0;
  // Starts disarmed, so the first tick in range starts the normal attack.
  _isRessetCd = true;

  const ModelItemConfig& model = ModelConfig::GetModelItemConfig(info->GetValueInt(CharacterPropsId::ModelId));
  float r = engine::Random::presentation().Range(0.9f, 1.1f);
  _avatarRandomScale.x = r;
  _avatarRandomScale.y = r;
  InitAvatarWith(model, r);

  engine::GameObject* self = gameObject();
  if (!_boxCollider) _boxCollider = self->AddComponent<engine::BoxCollider>();
  // A zero size in the model config means 80.
  float width = model.width == 0 ? 80.0f : model.width;
  float height = model.height == 0 ? 80.0f : model.height;
  _boxCollider->size = engine::Vector3(width, height, 1);
  // With a model centre of 0 the box stands on the monster's origin; height 120 and centre 5 put
  // its middle at 65.
  _boxCollider->center.y = height * 0.5f + model.center;
  _boxCollider->isTrigger = true;
  _boxCollider->contactOrder = info->GetValueInt(CharacterPropsId::Id);

  if (!moveController) moveController = std::make_unique<MonsterMoveController>();
  moveController->Init(this);
  // Cleared so that the first fight tick decides afresh between attacking and picking a new path.
  moveController->isMoveing = false;

  if (!skillConditionManager) skillConditionManager = std::make_unique<SkillConditionManager>();
  skillConditionManager->Init();

  if (!skillController) skillController = std::make_unique<MonsterSkillController>();
  skillController->owner = this;
  // Cooldown state is cleared by hand, so nothing carries over from an earlier use of this object.
  skillController->commonCd = 0;
  skillController->SetLastReleaseTime(0);
  skillController->InitSkillList();
  if (!passiveSkillController) passiveSkillController = std::make_unique<MonsterPassiveSkillController>();
  passiveSkillController->owner = this;
  passiveSkillController->InitSkillList();

  int32_t quality = info->GetValueInt(CharacterPropsId::Quality);
  // Only elites and bosses show a health bar. A reused object that had one must hide it when it
  // comes back with another quality.
  if (quality == MonsterQualityEnum::Elite || quality == MonsterQualityEnum::Boss)
    InitHpView(model);
  else if (_hpContainer)
    _hpContainer->SetActive(false);

  int monsterLayer = engine::LayerMask::NameToLayer("Monster");
  // NameToLayer gives a negative value for an unknown layer, which must not be assigned.
  if (monsterLayer >= 0) self->layer = monsterLayer;

  // Kept last, so the effects find the collider, controllers and skills already set up.
  if (DevelopEffectMgr* d = Develop()) d->CheckMonsterInit(this);
}

void MonsterCharacter::InitHpView(const ModelItemConfig& model) {
  if (!_hpContainer) {
    engine::GameObject* c = battlecommon::NewUiChild(gameObject(), "HpContainer");
    c->AddComponent<engine::UIPanel>()->depth = -91;
    _hpContainer = c;
    if (std::shared_ptr<engine::Template> tmpl = AssetsManager::LoadPrefab(kModuleBundle, "BattleFieldMonsterHp")) {
      engine::GameObject* bar = engine::Instantiate(*tmpl, c->transform());
      bar->SetLayerRecursively(UiLayer());
      _hpView = bar->GetComponentInChildren<CharacterHpView>(true);
    }
  } else {
    _hpContainer->SetActive(true);
  }
  // Set on each call, 10 above the model's height: a height of 120 puts the bar at 130.
  _hpContainer->transform()->localPosition = engine::Vector3(0, model.height + 10, 0);
  if (_hpView) _hpView->Init();
}

void MonsterCharacter::FightUpdate() {
  BaseCharacter::FightUpdate();
  // Tested after the base step, so a monster that is dead by then neither attacks nor moves.
  if (isDead()) return;
  // A released skill uses up the tick, so the monster does not walk during it.
  if (skillController && skillController->CheckReleaseSkill()) return;
  if (moveController->isMoveing) {
    DisarmAttack();
    // The move is only held back: isMoveing stays set, and the walk goes on once moving is allowed
    // again.
    if (!skillController->CheckCanMove()) return;
    PlayLoop(CharacterSpineAnimationNames::Run);
    moveController->FightUpdate();
    return;
  }
  // Standing but out of range, which covers both the first tick and a monster that has been moved
  // away from the wall. The first step is taken in this same tick.
  if (!CheckAttack()) {
    DisarmAttack();
    engine::Ref<MonsterCharacter> weak(this);
    moveController->MoveTo(GetMoveEndPosition(), [weak] {
      if (weak) weak->OnMoveEnd();
    });
    moveController->FightUpdate();
    PlayLoop(CharacterSpineAnimationNames::Run);
    return;
  }
  // Passes once per arrival. Calling StartNormalAttack on each tick would keep starting the attack
  // over; DisarmAttack sets the flag again when the monster leaves its attack position.
  if (_isRessetCd) {
    _isRessetCd = false;
    skillController->StartNormalAttack();
  }
  // A monster in range no longer walks, so its move controller is stepped only for this state.
  if (moveController->IsInRepalState()) moveController->FightUpdate();
}

void MonsterCharacter::DisarmAttack() {
  // The flag makes repeated calls cheap: the attack is reset once, not on each tick of a walk.
  if (_isRessetCd) return;
  _isRessetCd = true;
  skillController->ResetNormalAttack();
}

bool MonsterCharacter::CheckAttack() const {
  // Only height counts. With the wall at 100 and a distance of 50, the monster attacks from 150
  // downwards, wherever it stands sideways.
  return transform()->localPosition.y - WallY() <= info->GetValueDouble(CharacterPropsId::AttackDistance);
}

engine::Vector3 MonsterCharacter::GetMoveEndPosition() const {
  engine::Vector3 pos;
  // Uses the same wall height and distance as CheckAttack, so a finished walk ends in range.
  pos.y = static_cast<float>(WallY() + info->GetValueDouble(CharacterPropsId::AttackDistance));
  if (info->GetValueInt(CharacterPropsId::MoveType) == MonsterMoveType::ObliqueLine) {
    BattleFieldManager* bf = BattleFieldManager::ins;
    // Keeps the random end point 15 inside either edge: a width of 750 gives -360 to 360.
    float half = (bf ? static_cast<float>(bf->uiWidth) : 0.0f) / 2 - 15;
    pos.x = engine::Random::Range(-half, half);
  } else {
    pos.x = transform()->localPosition.x;
  }
  pos.z = 0;
  return pos;
}

void MonsterCharacter::MoveTo(engine::Vector3 pos, std::function<void()> fnBack) {
  moveController->MoveTo(pos, std::move(fnBack));
}

void MonsterCharacter::OnMoveEnd() { PlayLoop(CharacterSpineAnimationNames::Stand); }

void MonsterCharacter::OnHurt(int32_t damage, bool isCrit, bool isShowTip, bool isChangeHp) {
  // Comes before the immunity test, so an ignored hit still flashes.
  if (avatarController) avatarController->PlayBeAttackedEffect();
  int32_t limit = info->GetValueInt(CharacterPropsId::ImmuneDamageTimes) +
                  info->GetValueInt(CharacterPropsId::ImmuneDamageTimesPlus);
  // The first hits are swallowed whole, whatever their damage. With 2 + 1 immune times, hits one
  // to three are ignored and the fourth counts. Init resets the count.
  if (_immuneTimes < limit) {
    ++_immuneTimes;
    return;
  }
  if (BattleFieldCSData::ins()->raidType == 4 &&
      info->GetValueInt(CharacterPropsId::Quality) == MonsterQualityEnum::Boss) {
    // For a boss in this raid type the base class is told not to change health, and the
    // health-rate reports below are skipped.
    BaseCharacter::OnHurt(damage, isCrit, isShowTip, false);
    return;
  }
  BaseCharacter::OnHurt(damage, isCrit, isShowTip, isChangeHp);
  if (isDead()) return;
  float rate = static_cast<float>(info->GetValueInt(CharacterPropsId::Hp)) /
               static_cast<float>(info->GetValueInt(CharacterPropsId::MaxHpFinal));
  // Only a new low counts. Falling from 0.8 to 0.6 reports that pair and lowers the mark to 0.6;
  // after healing to 0.7, a hit down to 0.65 reports nothing.
  if (rate < _minHpRate) {
    DevelopEffectMgr* d = Develop();
    if (d) d->CheckMonsterHpRate(this, _minHpRate, rate);
    // Moved after CheckMonsterHpRate has received the old mark, and also when there is no manager
    // to tell.
    _minHpRate = rate;
    if (d) d->CheckMonsterHurt(this);
  }
}

void MonsterCharacter::OnHpChange() {
  if (_hpView && _hpView->gameObject()->activeInHierarchy())
    _hpView->ShowHpProgress(info->GetValueInt(CharacterPropsId::Hp), info->GetValueInt(CharacterPropsId::MaxHpFinal));
}

void MonsterCharacter::OnReleaseSkill(int32_t skillBaseId) {
  // The condition manager hears of the release before the passives are checked for it.
  skillConditionManager->OnReleaseSkill(skillBaseId);
  passiveSkillController->CheckReleaseSkill(SkillTriggerType::ReleaseSkill);
}

// ---- The avatar

void MonsterCharacter::InitAvatarWith(const ModelItemConfig& model, float r) {
  // A used object keeps its loaded avatar. Only the random size, the looping animation and the
  // flash colour are reset; the model itself is not loaded again.
  if (avatarController) {
    engine::Vector3& s = avatarController->transform()->localScale;
    s.x = r;
    s.y = r;
    avatarController->Play(CharacterSpineAnimationNames::Stand, true, nullptr);
    avatarController->ResetColor();
    return;
  }
  // A zero scale in the config means unscaled.
  float sx = model.scaleX == 0 ? 1.0f : model.scaleX;
  float sy = model.scaleY == 0 ? 1.0f : model.scaleY;
  engine::GameObject* self = gameObject();
  if (!_container) {
    _container = battlecommon::NewUiChild(self, "Container");
    _container->transform()->localScale = engine::Vector3(sx, sy, 1);
  }
  engine::GameObject* avatar = battlecommon::NewUiChild(_container.get(), "Avatar");
  auto* ac = avatar->AddComponent<MonsterAvatarController>();
  avatarController = ac;
  avatar->transform()->localScale.x = r;
  avatar->transform()->localScale.y = r;
  ac->InitAvatar(UrlManager::GetBodyPath(model.name), false);
  ac->Play(CharacterSpineAnimationNames::Stand, true, nullptr);
  if (!_effectContainer) {
    _effectContainer = battlecommon::NewUiChild(self, "EffectContainer");
    // This container is not under the scaled one, so it carries both factors itself: a model scale
    // of 1.2 and a random 0.9 give 1.08.
    _effectContainer->transform()->localScale = engine::Vector3(sx * r, sy * r, 1);
    auto* widget = _effectContainer->AddComponent<MonsterEffectWidget>();
    widget->m_needBatch = false;
    widget->renderQ = ac->renderQ() + 1;
    _uiEffectWidget = widget;
  }
}

void MonsterCharacter::PlayLoop(const std::string& name) {
  if (avatarController) avatarController->Play(name, true, nullptr);
}

void MonsterCharacter::FightPause() {
  if (avatarController) avatarController->PauseAction();
}

void MonsterCharacter::FightResume() {
  if (avatarController) avatarController->ResumeAction();
}

void MonsterCharacter::OnAddEffect() {
  if (_uiEffectWidget) _uiEffectWidget->ResetCache();
}

void MonsterCharacter::SetRenderQueue(int32_t rq) {
  _renderQueue = rq;
  if (avatarController) avatarController->SetRenderQ(rq);
  if (_uiEffectWidget) {
    // One above the avatar, the same offset as at creation, so effects stay in front of the body.
    _uiEffectWidget->renderQ = rq + 1;
    _uiEffectWidget->ResetCache();
  }
}

void MonsterCharacter::PlaySkillAction(const std::string& animationName) {
  if (animationName.empty()) return;
  if (!avatarController) return;
  // The reference lets the end callback do nothing if the monster is gone before the animation
  // finishes.
  engine::Ref<MonsterCharacter> weak(this);
  avatarController->Play(animationName, false, [weak] { if (weak) weak->PlayLoop(CharacterSpineAnimationNames::Stand); });
}

void MonsterCharacter::PlaySkillActionWithCd(const std::string& animationName, float duration) {
  if (animationName.empty()) return;
  if (!avatarController) return;
  engine::Ref<MonsterCharacter> weak(this);
  avatarController->Play(animationName, duration, false,
                         [weak] { if (weak) weak->PlayLoop(CharacterSpineAnimationNames::Stand); });
}

void MonsterCharacter::OnDead(std::function<void()> onPlayEnd) {
  // Buffs go first, before the death animation starts or onPlayEnd can run.
  buffController()->RemoveAllBuff();
  const std::string* name = &CharacterSpineAnimationNames::Die;
  const MonsterItemConfig& cfg = MonsterBaseConfig::GetMonsterItemConfig(info->typeId);
  // A boss keeps the one fixed death animation, while other monsters pick one at random. The index
  // is valid only because the integer Range excludes its upper bound.
  if (cfg.quality != MonsterQualityEnum::Boss) {
    const auto& names = CharacterSpineAnimationNames::DieNames;
    name = &names[engine::Random::Range(0, static_cast<int>(names.size()))];
  }
  bool canPlay = false;
  if (avatarController) {
    engine::SkeletonAnimation* player = avatarController->avatarMain.get();
    // False when there is no player, no skeleton data or no animation of that name; Play would
    // then have nothing to finish, and onPlayEnd could be lost.
    canPlay = player && player->skeletonData() && player->skeletonData()->FindAnimation(*name);
  }
  if (canPlay) {
    // The callback is handed over only on this path, and the return keeps it from also being run
    // below.
    avatarController->Play(*name, false, std::move(onPlayEnd));
    return;
  }
  // A death that cannot play ends at once, so the battle can still finish.
  if (onPlayEnd) onPlayEnd();
}
