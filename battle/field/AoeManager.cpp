/*
 * Runs a battle's area effects from creation to reuse. CreateAoe takes a parked area of the same
 * configuration or builds one, initialises it and files it under a fresh id; FightUpdate then
 * removes the expired ones and lets the due ones hit. The area decides both from the battle clock,
 * its own times and a flag set when its visual finishes. A removed area is parked with its
 * container and visual, so Init must reset what an earlier use left behind.
 */
#include "battle/field/AoeManager.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "battle/BattleCommon.h"
#include "battle/BattleFieldUtils.h"
#include "battle/FightTickUtils.h"
#include "battle/GemEffectController.h"
#include "battle/MonsterBirthLogic.h"
#include "battle/SkillBaseItem.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/bonus/DevelopEffectMgr.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/config/ModelConfig.h"
#include "battle/field/AoeCharacter.h"
#include "battle/field/BattleFieldManager.h"
#include "battle/field/CharacterManager.h"
#include "core/base/GameVars.h"
#include "effects/EffectManager.h"
#include "effects/EffectThing.h"
#include "effects/UIEffectWidget.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/UIRoot.h"

namespace {

using battlecommon::UiLayer;

using Id = CharacterPropsId;

}  // namespace

// ---- AoeManager

AoeManager::AoeManager() {
  ids.reserve(16);
  engine::GameObject* go = engine::GameObject::Create("CacheAoe");
  // Inactive, so areas parked beneath it stay hidden until they are taken out again.
  go->SetActive(false);
  if (engine::GameObject* common = GameVars::getCommonObj())
    go->transform()->SetParent(common->transform(), false);
  else
    engine::DontDestroyOnLoad(go);
  _cacheRoot = go;
}

AoeManager::~AoeManager() {
  // The parked areas go with their root; live ones go with the map.
  if (engine::GameObject* root = _cacheRoot.get()) engine::Destroy(root);
}

AoeCharacter* AoeManager::CreateAoe(int32_t aoeCfgId, int32_t fromId, HeroSkillBaseItem* fromSkill,
                                    const engine::Vector3& position, engine::GameObject* parent) {
  AoeCharacter* aoe = nullptr;
  auto pool = _aoePool.find(aoeCfgId);
  if (pool != _aoePool.end() && !pool->second.empty()) {
    // The reference may be empty if the parked object was destroyed meanwhile; a new area is then
    // built below.
    aoe = pool->second.front().get();
    pool->second.pop_front();
  }
  if (!aoe) {
    engine::GameObject* go = engine::GameObject::Create("Aoe" + std::to_string(aoeCfgId));
    aoe = go->AddComponent<AoeCharacter>();
  }
  engine::Transform* t = aoe->transform();
  t->SetParent(parent ? parent->transform() : nullptr, false);
  t->ResetLocal();
  t->localPosition = position;
  // Ids count up from 1 and belong to one use, not to the object: a reused area gets a new one, so
  // an id kept from its earlier use finds nothing.
  int32_t insId = ++_incInsId;
  aoe->Init(aoeCfgId, fromId, insId, fromSkill);
  aoe->OnAdd();
  _aoes[insId] = engine::Ref<AoeCharacter>(aoe);
  return aoe;
}

void AoeManager::FightUpdate() {
  ids.clear();
  // Ids are gathered first because RemoveAoe erases from the map being walked. An area that ends
  // on the tick it would hit is removed without that hit.
  for (const auto& [id, ref] : _aoes) {
    AoeCharacter* aoe = ref.get();
    if (aoe && aoe->CheckEnd()) ids.push_back(id);
  }
  for (int32_t id : ids) RemoveAoe(id);

  // References are copied out so that a hit which adds or removes areas cannot disturb the walk
  // over the map.
  std::vector<engine::Ref<AoeCharacter>> due;
  for (const auto& [id, ref] : _aoes) {
    AoeCharacter* aoe = ref.get();
    if (aoe && aoe->CheckEffect()) due.push_back(ref);
  }
  for (const auto& ref : due)
    if (AoeCharacter* aoe = ref.get()) aoe->OnEffect();
}

void AoeManager::RemoveAoe(int32_t aoeInsId) {
  auto it = _aoes.find(aoeInsId);
  if (it == _aoes.end()) {
    engine::Debug::LogWarning("AoeManager: an area returned that is not live is ignored: " + std::to_string(aoeInsId));
    return;
  }
  // Held apart from the map and erased before parking, so a repeated call with this id ends in the
  // warning above.
  engine::Ref<AoeCharacter> ref = it->second;
  _aoes.erase(it);
  if (AoeCharacter* aoe = ref.get()) RecoverAoe(aoe);
}

void AoeManager::RemoveAoeByFromId(int32_t fromId) {
  std::vector<int32_t> matching;
  for (const auto& [id, ref] : _aoes)
    if (AoeCharacter* aoe = ref.get(); aoe && aoe->fromId == fromId) matching.push_back(id);
  for (int32_t id : matching) RemoveAoe(id);
}

AoeCharacter* AoeManager::GetAoe(int32_t aoeInsId) const {
  auto it = _aoes.find(aoeInsId);
  return it == _aoes.end() ? nullptr : it->second.get();
}

// Counts parked areas that still exist; the cap in RecoverAoe goes by list entries instead.
int AoeManager::parkedCount(int32_t aoeCfgId) const {
  auto it = _aoePool.find(aoeCfgId);
  if (it == _aoePool.end()) return 0;
  int n = 0;
  for (const auto& ref : it->second)
    if (ref) ++n;
  return n;
}

void AoeManager::RecoverAoe(AoeCharacter* aoe) {
  int32_t key = aoe->info ? aoe->info->cfgId : 0;
  std::deque<engine::Ref<AoeCharacter>>& list = _aoePool[key];
  engine::GameObject* root = _cacheRoot.get();
  // With 40 entries already parked, or no root to park under, the object is destroyed instead.
  if (static_cast<int>(list.size()) >= kMaxCount || !root) {
    engine::Destroy(aoe->gameObject());
    return;
  }
  list.emplace_back(aoe);
  aoe->transform()->SetParent(root->transform(), false);
}

// ---- AoeCharacter

float AoeCharacter::ModelScale() const {
  // A skill or hero already gone simply adds nothing. Bonuses of 20 and 10 give 30 / 100 = 0.3,
  // which callers apply as a factor of 1.3.
  std::shared_ptr<HeroSkillBaseItem> skill = fromSkill.lock();
  float sum = skill ? static_cast<float>(skill->GetExtraInfoPropValueDouble(Id::AoeModelScaleRate)) : 0.0f;
  BattleFieldManager* bf = BattleFieldManager::ins;
  HeroCharacter* hero = bf && bf->characterManager ? bf->characterManager->GetHeroCharacter(fromId) : nullptr;
  if (hero) {
    if (bf->gemEffectController)
      sum += static_cast<float>(bf->gemEffectController->GetHeroPropValueDouble(hero, Id::AoeModelScaleRate, nullptr));
    if (bf->developEffectMgr)
      sum += static_cast<float>(bf->developEffectMgr->GetHeroPropValueDouble(hero, Id::AoeModelScaleRate, nullptr));
  }
  return sum / 100.0f;
}

void AoeCharacter::Init(int32_t aoeCfgId, int32_t cFromId, int32_t cInsId, HeroSkillBaseItem* cFromSkill) {
  // Caster and skill are set before the life time and ModelScale, which read them.
  fromId = cFromId;
  insId = cInsId;
  fromSkill = cFromSkill ? cFromSkill->weak_from_this() : std::weak_ptr<HeroSkillBaseItem>();
  _isEffected = false;
  info = &SkillAoeConfig::GetSkillAoeItemConfig(aoeCfgId);
  if (!info->boxBounding)
    throw std::runtime_error("AoeCharacter.Init: the area " + std::to_string(aoeCfgId) + " has no box_bounding");

  _isEnd = false;
  _createTime = FightTickUtils::CurBattleTime();
  std::shared_ptr<HeroSkillBaseItem> skill = fromSkill.lock();
  _lifeTime = info->lifeTime +
              (skill ? static_cast<float>(skill->GetExtraInfoPropValueDouble(Id::AoeLifeTimePlus)) : 0.0f);
  float s = ModelScale();
  // With s = 0.3 a width of 200 becomes 260.
  _boxBounding.width = info->boxBounding->width * (1 + s);
  _boxBounding.height = info->boxBounding->height * (1 + s);
  _boxBounding.radius = info->boxBounding->radius * (1 + s);
  // A total of 0, after the skill's bonus, binds the end to the visual; a configured 0 with a
  // bonus of 2 runs by the clock instead.
  _checkEndWithEffect = _lifeTime == 0;

  // A reused area keeps its container and visual: areas are parked per configuration, so the model
  // still fits.
  if (!_container) {
    engine::GameObject* c = engine::GameObject::Create("Container");
    c->transform()->SetParent(transform(), false);
    c->transform()->ResetLocal();
    c->layer = UiLayer();
    auto* widget = c->AddComponent<UIEffectWidget>();
    widget->m_needBatch = false;
    _container = c;
    _uiEffectWidget = widget;
  }

  if (!_effectThing) {
    const ModelItemConfig& model = ModelConfig::GetModelItemConfig(info->modelId);
    if (EffectThing* effect = EffectManager::ins()->CreateEffect(model.name, _container.get())) {
      _effectThing = effect;
      if (!effect->isLoaded()) {
        // Checked through a reference, since the area may be destroyed before its visual has
        // loaded.
        engine::Ref<AoeCharacter> ref(this);
        effect->fnLoaded.push_back([ref](EffectThing*) {
          if (AoeCharacter* a = ref.get()) a->OnEffectLoaded();
        });
      }
    }
  }
  if (EffectThing* effect = _effectThing.get()) {
    // The scale follows this use's bonuses, also for a reused visual.
    if (effect->isLoaded()) OnEffectLoaded();
    // A handler left from an earlier use would end this one when the visual finishes.
    effect->fnPlayEnd.clear();
    if (_checkEndWithEffect) {
      engine::Ref<AoeCharacter> ref(this);
      effect->fnPlayEnd.push_back([ref](EffectThing*) {
        if (AoeCharacter* a = ref.get()) a->_isEnd = true;
      });
    }
    effect->SetEffectLayer(_container->layer);
    effect->Play();
  }
}

void AoeCharacter::OnEffectLoaded() {
  if (UIEffectWidget* widget = _uiEffectWidget.get()) widget->ResetCache();
  EffectThing* effect = _effectThing.get();
  if (!effect || !info) return;
  const ModelItemConfig& model = ModelConfig::GetModelItemConfig(info->modelId);
  float s = ModelScale();
  effect->transform()->localScale = engine::Vector3(model.scaleX * (1 + s), model.scaleY * (1 + s), 1);
}

bool AoeCharacter::CheckEnd() const {
  if (_isEnd) return true;
  // With a life time of 0 the clock never ends the area; only the visual's end does.
  if (_lifeTime <= 0) return false;
  return FightTickUtils::CurBattleTime() - _createTime >= _lifeTime;
}

bool AoeCharacter::CheckEffect() const {
  if (!info) return false;
  float elapsed = FightTickUtils::CurBattleTime() - _createTime;
  // The first hit comes on the first tick at or after beginTime; later ones need more than
  // loopTime since the last actual hit, and a loopTime of 0 allows a single hit. With begin 0.5
  // and loop 1, a hit at 0.6 is followed by one after 1.6.
  if (!_isEffected) return elapsed >= info->beginTime;
  return info->loopTime > 0 && FightTickUtils::CurBattleTime() - _lastEffectTime > info->loopTime;
}

void AoeCharacter::OnEffect() {
  _isEffected = true;
  _lastEffectTime = FightTickUtils::CurBattleTime();
  std::vector<MonsterCharacter*> targets = BattleFieldUtils::GetAoeEffectTargetList(this, _boxBounding);
  BattleFieldManager* bf = BattleFieldManager::ins;
  double bonus = bf && bf->gemEffectController && info
                     ? bf->gemEffectController->GetAoePropsValueDouble(*info, Id::AoeDamageRatePlus)
                     : 0.0;
  // The casting skill goes with its hero: a hero gone leaves nothing to call (it would do nothing).
  HeroCharacter* hero = bf && bf->characterManager ? bf->characterManager->GetHeroCharacter(fromId) : nullptr;
  std::shared_ptr<HeroSkillBaseItem> skill = fromSkill.lock();
  if (skill && hero) skill->OnHandlerSkillAoeHitEffect(targets, info->cfgId, bonus);
}
