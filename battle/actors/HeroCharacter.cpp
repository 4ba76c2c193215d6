/*
 * Sets up a hero on the battle field, steps it and shows it on screen. Init stores the character
 * info that the other methods read and write, builds the avatar and its containers, then prepares
 * the skill controllers; it has to run before the level and attribute methods, which use info
 * without a check. FightUpdate then lets active and time-based passive skills fire and refreshes
 * the cool-down bar. The ModifyExtra methods rewrite the hero's bonus attributes from the battle's
 * current counts and the camp's values. A level change passes through one shared follow-up that
 * checks passives, redraws the name and plays an effect.
 */
#include "battle/actors/HeroCharacter.h"

#include <vector>

#include "assets/AssetsManager.h"
#include "assets/UrlManager.h"
#include "battle/BattleCommon.h"
#include "battle/CharacterSpineAnimationNames.h"
#include "battle/DamageLogic.h"
#include "battle/FightCalculate.h"
#include "battle/GemEffectController.h"
#include "battle/MonsterBirthLogic.h"
#include "battle/actors/AvatarController.h"
#include "battle/config/GemEffectConfig.h"
#include "battle/config/HeroBaseConfig.h"
#include "battle/config/ModelConfig.h"
#include "battle/field/BattleFieldCSData.h"
#include "battle/field/BattleFieldHeroSkillCdView.h"
#include "battle/field/BattleFieldManager.h"
#include "core/base/AppFacade.h"
#include "core/base/GameVars.h"
#include "core/base/ItemNameColor.h"
#include "core/base/LuaPort.h"
#include "core/base/NoticeConst.h"
#include "core/module/ModuleParams.h"
#include "effects/UIEffectWidget.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/StringUtil.h"
#include "engine/scene/Template.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIToolkit.h"
#include "engine/ui/UIWidget.h"

namespace {

using battlecommon::UiLayer;

void Identity(engine::Transform* t) { t->ResetLocal(); }

// A copy of a template of the battle's module bundle under parent; none when it is not held.
engine::GameObject* NewFromTemplate(engine::GameObject* parent, const std::string& name) {
  std::shared_ptr<engine::Template> tmpl = AssetsManager::LoadPrefab(HeroCharacter::kModuleBundle, name);
  if (!tmpl) return nullptr;
  engine::GameObject* go = engine::Instantiate(*tmpl, parent->transform());
  go->name = name;
  go->SetLayerRecursively(UiLayer());
  // The reset wipes the local position, so a caller places the copy after this returns, as the
  // name label and the cool-down bar do.
  Identity(go->transform());
  return go;
}

double CampProp(int32_t camp, int32_t key) {
  BattleFieldManager* bf = BattleFieldManager::ins;
  // Without a battle field the camp's share is 0, so the sums below keep only the hero's own part.
  return bf ? bf->GetCampHeroProp(camp, key) : 0.0;
}

}  // namespace

HeroCharacter::HeroCharacter() = default;
HeroCharacter::~HeroCharacter() = default;

int32_t HeroCharacter::Camp() const { return info ? info->GetValueInt(CharacterPropsId::Camp) : 0; }

// The level cap belongs to the camp, so heroes of one camp share it.
int32_t HeroCharacter::MaxFightLevel() const { return BattleFieldCSData::ins()->GetMaxFightLevel(Camp()); }

void HeroCharacter::Init(std::shared_ptr<BaseCharacterInfo> cInfo) {
  info = std::move(cInfo);
  engine::GameObject* self = gameObject();

  // Init can run again on the same object. This guard keeps the widget, its collider and the click
  // handler from being added a second time.
  if (!_uiWidget) {
    auto* widget = self->AddComponent<engine::UIWidget>();
    widget->width = 80;
    widget->height = 100;
    // With the pivot at the bottom, the 80 by 100 area reaches 40 to each side of the hero's
    // origin and 100 upwards.
    widget->pivot = engine::UIWidget::Pivot::Bottom;
    _uiWidget = widget;
    engine::UIToolkit::AddWidgetCollider(self);
    transform()->localPosition = engine::Vector3();
    engine::Ref<HeroCharacter> weak(this);
    engine::UIEventListener::Get(self)->onClick.Add([weak](engine::GameObject*) {
      if (weak) weak->OnClickHero();
    });
  }

  // Must come before the name and effect calls at the end: it creates the UI container and the
  // effect widget, and both calls return silently without them.
  InitAvatar();

  if (!skillConditionManager) skillConditionManager = std::make_unique<SkillConditionManager>();
  skillConditionManager->Init();

  if (!skillController) skillController = std::make_unique<HeroSkillController>();
  // A kept controller still holds the state of its earlier use, so the common cool-down and the
  // last release time go back to 0 before the skill list is built.
  skillController->owner = this;
  skillController->commonCd = 0;
  skillController->SetLastReleaseTime(0);
  skillController->InitSkillList();
  if (!passiveSkillController) passiveSkillController = std::make_unique<HeroPassiveSkillController>();
  passiveSkillController->owner = this;
  passiveSkillController->InitSkillList();

  ShowHeroNameAndLevel();
  PlayFightEffect();
}

void HeroCharacter::FightUpdate() {
  BaseCharacter::FightUpdate();
  if (skillController) skillController->CheckReleaseSkill();
  if (passiveSkillController) passiveSkillController->CheckReleaseSkill(SkillTriggerType::TimeInterval);
  // Comes last, so the bar is refreshed after this tick's skills have had their chance to fire.
  UpdateSkillCdView();
}

void HeroCharacter::OnRemove() {
  BaseCharacter::OnRemove();
  // The controllers are told but not destroyed; a later Init finds them and sets them up again.
  if (skillController) skillController->OnRemove();
  if (passiveSkillController) passiveSkillController->OnRemove();
}

void HeroCharacter::OnLevelUp() {
  int32_t level = info->GetValueInt(CharacterPropsId::FightLevel, 1);
  // With a cap of 5, level 4 becomes 5 and level 5 stays. The follow-up runs in both cases, so the
  // effect plays even at the cap.
  if (level < MaxFightLevel()) info->SetValue(CharacterPropsId::FightLevel, level + 1);
  AfterLevelChange();
}

void HeroCharacter::SetFightLevel(int32_t level) {
  // A level above the cap is ignored, not cut down to it: with a cap of 5, asking for 7 leaves the
  // level as it was.
  if (MaxFightLevel() >= level) info->SetValue(CharacterPropsId::FightLevel, level);
  AfterLevelChange();
}

void HeroCharacter::AfterLevelChange() {
  if (passiveSkillController) passiveSkillController->CheckActiveTriggerSkill();
  ShowHeroNameAndLevel();
  PlayFightEffect();
}

void HeroCharacter::OnReleaseSkill(int32_t skillBaseId) {
  // The condition manager hears of the release before the passives that react to a release are
  // checked.
  if (skillConditionManager) skillConditionManager->OnReleaseSkill(skillBaseId);
  if (passiveSkillController) passiveSkillController->CheckReleaseSkill(SkillTriggerType::ReleaseSkill);
}

// Collects two sums, rate and plus, and overwrites the stored extras with them. Nothing is added
// to the old values, so repeated calls do not pile up.
void HeroCharacter::ModifyExtraAttackProp() {
  BattleFieldManager* bf = BattleFieldManager::ins;
  int32_t monsters = bf && bf->monsterBirthLogic ? bf->monsterBirthLogic->monsterCount : 0;
  double rate = attackRateByMonster.GroupsOf(monsters);
  double plus = 0;
  // The coin count needs a call into Lua, made only when this bonus has a positive rate and a
  // count of at least 1. Its result goes into plus, although the field is called attackRate.
  if (attackRateByCoin.attackRate > 0 && attackRateByCoin.count >= 1) {
    const engine::lua::LuaFunction& fn = LuaPort::GetPoolLuaFun(LuaPort::LuaPort_GetCoinCount);
    if (fn) plus = attackRateByCoin.GroupsOf(fn.Invoke<int32_t>());
  }
  if (bf) {
    // The same-camp count and the count taken without a camp feed separate bonuses, and both land
    // in rate: with counts of 2 and 5, GroupsOf(2) and GroupsOf(5) are added.
    int32_t sameCamp = bf->GetFightHeroCount(Camp());
    if (sameCamp >= 1) rate += attackRateBySameCampHero.GroupsOf(sameCamp);
    int32_t heroes = bf->GetFightHeroCount();
    if (heroes >= 1) rate += attackRateByHero.GroupsOf(heroes);
  }
  info->SetValue(CharacterPropsId::ExtraAttackRate, rate + CampProp(Camp(), CharacterPropsId::AttackRate));
  info->SetValue(CharacterPropsId::ExtraAttackPlus, plus + CampProp(Camp(), CharacterPropsId::AttackPlus));
}

void HeroCharacter::ModifyExtraAttackSpeedProp() {
  BattleFieldManager* bf = BattleFieldManager::ins;
  int32_t monsters = bf && bf->monsterBirthLogic ? bf->monsterBirthLogic->monsterCount : 0;
  // Only the rate depends on the monster count; the plus value comes from the camp alone.
  double rate = attackSpeedRateByMonster.GroupsOf(monsters);
  info->SetValue(CharacterPropsId::ExtraAttackSpeedPlus, CampProp(Camp(), CharacterPropsId::AttackSpeedPlus));
  info->SetValue(CharacterPropsId::ExtraAttackSpeedRate, rate + CampProp(Camp(), CharacterPropsId::AttackSpeedRate));
}

void HeroCharacter::ModifyExtraCritRatioProp() {
  // Critical ratio, like critical damage below, has no share of the hero's own here; it is the
  // camp's value, or 0 without a battle field.
  info->SetValue(CharacterPropsId::ExtraCritRatio, CampProp(Camp(), CharacterPropsId::CritRatioPlus));
}

void HeroCharacter::ModifyExtraCritDamageProp() {
  info->SetValue(CharacterPropsId::ExtraCritDamage, CampProp(Camp(), CharacterPropsId::CritDamagePlus));
}

void HeroCharacter::ShowHeroNameAndLevel() {
  if (!_uiContainer || !info) return;
  // The label is built on the first call that needs it. If the template is not held, the field
  // stays null and the next call tries again.
  if (!_heroNameLabel) {
    engine::GameObject* item = NewFromTemplate(_uiContainer.get(), "HeroNameItem");
    if (!item) return;
    item->transform()->localPosition = engine::Vector3(0, 140, 0);
    _heroNameLabel = item->GetComponentInChildren<engine::UILabel>(true);
    if (engine::Transform* tag = item->transform()->Find("max_level_tag"))
      _maxFightLevelTagSpr = tag->gameObject()->GetComponent<engine::UISprite>();
    if (!_heroNameLabel) return;
  }
  // The flag marks the lookup as done, not the text, so even an empty name is looked up once.
  if (!_heroNameCached) {
    _heroName = HeroBaseConfig::GetHeroBaseItemConfig(info->typeId).name;
    _heroNameCached = true;
  }
  int32_t level = info->GetValueInt(CharacterPropsId::FightLevel, 1);
  int32_t maxLevel = MaxFightLevel();
  int32_t quality = info->GetValueInt(CharacterPropsId::Quality, 0);
  const auto& colors = ItemNameColor::QualityColors;
  // A quality below 0 or past the end of the table takes the first colour, so the table needs at
  // least one entry.
  std::string color = quality >= 0 && quality < static_cast<int32_t>(colors.size()) ? colors[quality] : colors[0];
  if (level < maxLevel) {
    // With colour ff0000, name Ann and level 3 the text is [ff0000]Ann[-][ffffff]Lv3[-].
    _heroNameLabel->SetText(engine::StringUtil::Format("[{0}]{1}[-][ffffff]Lv{2}[-]", color, _heroName, level));
    if (_maxFightLevelTagSpr) _maxFightLevelTagSpr->gameObject()->SetActive(false);
  } else {
    // In this label markup [00] is an alpha of zero, so the x letters take up width unseen where
    // the level text would stand.
    _heroNameLabel->SetText("[" + color + "]" + _heroName + "[-][00]xxxxx[-]");
    if (_maxFightLevelTagSpr) {
      _maxFightLevelTagSpr->gameObject()->SetActive(true);
      // The sprite follows the quality: 3 gives zi_manji_3.
      _maxFightLevelTagSpr->spriteName = engine::StringUtil::Format("zi_manji_{0}", quality);
    }
  }
}

void HeroCharacter::OnClickHero() {
  std::vector<std::any> data{std::any(2), std::any(info ? info->typeId : 0), std::any(false)};
  // The whole vector travels as one std::any, so the receiver has to cast it back to a vector of
  // std::any before reading the entries.
  auto params = std::make_shared<ModuleParams>("HeroBattleFieldInfoUI", ModuleParams::act_Open, std::any(data), true);
  AppFacade::instance()->SendNotification(NoticeConst::HANDLE_MODULE, std::any(params));
}

// ---- Presentation: the avatar, the effect widget and the cool-down bar


void HeroCharacter::InitAvatar() {
  // On a repeated Init the built avatar stays, and only its looping stand animation starts again.
  if (avatarController) {
    avatarController->Play(CharacterSpineAnimationNames::Stand, true, nullptr);
    return;
  }
  engine::GameObject* self = gameObject();
  const ModelItemConfig& model = ModelConfig::GetModelItemConfig(info->GetValueInt(CharacterPropsId::ModelId));
  if (!_container) {
    engine::GameObject* c = engine::GameObject::Create("Container");
    c->transform()->SetParent(self->transform(), false);
    c->transform()->localPosition = engine::Vector3();
    _container = c;
  }
  // A reference, so the writes below change the transform itself. A configured 0 counts as unset
  // and becomes 1, since a real 0 would flatten the model to nothing; z is left alone.
  engine::Vector3& scale = _container->transform()->localScale;
  scale.x = model.scaleX == 0 ? 1.0f : model.scaleX;
  scale.y = model.scaleY == 0 ? 1.0f : model.scaleY;
  int32_t posIndex = heroInfo() ? heroInfo()->posIndex : 0;
  engine::GameObject* avatar = battlecommon::NewUiChild(_container.get(), "Avatar");
  auto* ac = avatar->AddComponent<AvatarController>();
  avatarController = ac;
  ac->InitAvatar(UrlManager::GetBodyPath(model.name), true);
  // Steps of 10 leave room between heroes: position 2 gets depth 20 and position 3 gets 30. The
  // effect widget reads this depth below to sit one above it, so it must be set first.
  ac->SetDepth(posIndex * 10);
  ac->Play(CharacterSpineAnimationNames::Stand, true, nullptr);
  if (!_effectContainer) {
    engine::GameObject* e = battlecommon::NewUiChild(self, "EffectContainer");
    _effectContainer = e;
    auto* widget = e->AddComponent<UIEffectWidget>();
    widget->depth = ac->depth() + 1;
    widget->m_needBatch = false;
    _uiEffectWidget = widget;
  }
  if (!_uiContainer) _uiContainer = battlecommon::NewUiChild(self, "UIContainer");
}

void HeroCharacter::PlayFightEffect() {
  UIEffectWidget* widget = _uiEffectWidget.get();
  if (!widget) return;
  engine::Ref<UIEffectWidget> weak(widget);
  // Set before the effect id, so the callback is in place when the effect starts. It resets the id
  // to -1, and does nothing if the widget is gone by then.
  widget->SetCallBack(nullptr, [weak] {
    if (weak) weak->SetEffId(-1);
  });
  widget->SetEffId(kFightEffectId);
}

void HeroCharacter::OnAddEffect() {
  if (_uiEffectWidget) _uiEffectWidget->ResetCache();
}

void HeroCharacter::PlaySkillAction(const std::string& animationName) {
  // An empty name leaves the current animation running.
  if (animationName.empty()) return;
  if (!avatarController) return;
  engine::Ref<HeroCharacter> weak(this);
  avatarController->Play(animationName, false, [weak] {
    // This runs later, when the hero or its avatar may be gone, so both are tested before the
    // return to standing.
    if (weak && weak->avatarController) weak->avatarController->Play(CharacterSpineAnimationNames::Stand, true, nullptr);
  });
}

void HeroCharacter::PlaySkillActionWithCd(const std::string& animationName, float duration) {
  if (animationName.empty()) return;
  if (!avatarController) return;
  engine::Ref<HeroCharacter> weak(this);
  // Ends in the same return to standing as PlaySkillAction; the difference is the duration handed
  // to Play.
  avatarController->Play(animationName, duration, false, [weak] {
    if (weak && weak->avatarController) weak->avatarController->Play(CharacterSpineAnimationNames::Stand, true, nullptr);
  });
}

void HeroCharacter::UpdateSkillCdProgress(float lastReleaseTime, float cd) {
  if (!_uiContainer) return;
  // The bar appears with the first progress report. Until then UpdateSkillCdView has nothing to
  // refresh.
  if (!_skillCdView) {
    engine::GameObject* view = NewFromTemplate(_uiContainer.get(), "HeroSkillCdView");
    if (!view) return;
    view->transform()->localPosition = engine::Vector3(0, 116, 0);
    _skillCdView = view->GetComponentInChildren<BattleFieldHeroSkillCdView>(true);
    if (!_skillCdView) return;
  }
  _skillCdView->UpdateSkillCdProgress(lastReleaseTime, cd);
}

namespace {
// The bar's own per-tick refresh, where the bar has one.
template <class View>
void RefreshCdView(View* view) {
  // The test works because View is a template parameter: for a bar without FightUpdate the call is
  // dropped at compile time instead of failing to build.
  if constexpr (requires { view->FightUpdate(); }) view->FightUpdate();
}
}  // namespace

void HeroCharacter::UpdateSkillCdView() {
  if (_skillCdView) RefreshCdView(_skillCdView.get());
}

// The gems keep no crit-add-damage entries yet, so a critical hit adds nothing.
void HeroCharacter::OnDamageCrit(MonsterCharacter* monster) {
  BattleFieldManager* bf = BattleFieldManager::ins;
  if (!bf || !bf->gemEffectController || !bf->damageLogic) return;
  const auto& entries = bf->gemEffectController->GetCritAddDamageList();
  if (entries.empty()) return;
  // Worked out once for all entries, and only after the empty check, so a hit without entries
  // skips the calculation.
  const double attack = FightCalculate::GetHeroAttack(this);
  // paramValue2 is a percentage of the attack: 200 attack with a value of 50 passes 100.
  // paramValue1 is handed on unchanged.
  for (const GemEffectItemConfig* entry : entries)
    bf->damageLogic->OnHandlerHeroCritAddDamage(this, monster, entry->paramValue1, attack * entry->paramValue2 / 100);
}
