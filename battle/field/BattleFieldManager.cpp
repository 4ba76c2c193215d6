/*
 * Sets up one battle on its map object, drives it each frame and answers questions about its
 * state. OnRegister runs the start in three steps: map nodes and sizes, then the services, then
 * the wall; an exception in any of them marks the start as failed, after which Update and the
 * guarded operations do nothing. Each frame advances the battle clock, broadcasts two messages
 * down the object tree and then updates the services. The broadcast copes with handlers that
 * destroy or move objects by watching the engine's generation counters.
 */
#include "battle/field/BattleFieldManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "assets/AssetsManager.h"
#include "assets/UrlManager.h"
#include "battle/CharacterInfoLogic.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/DamageLogic.h"
#include "battle/EndlessController.h"
#include "battle/FightTickUtils.h"
#include "battle/GemEffectController.h"
#include "battle/MonsterBirthLogic.h"
#include "battle/TalentController.h"
#include "battle/actors/DamageTipManager.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/actors/WallCharacter.h"
#include "battle/bonus/DevelopEffectMgr.h"
#include "battle/bonus/FetterInfo.h"
#include "battle/bonus/RaidFeatureManager.h"
#include "battle/config/StageBaseConfig.h"
#include "battle/field/AoeManager.h"
#include "battle/field/CharacterManager.h"
#include "battle/config/WallConfig.h"
#include "battle/field/BattleFieldCSData.h"
#include "battle/field/BattleFieldRecord.h"
#include "core/base/AppFacade.h"
#include "core/base/FightMessage.h"
#include "core/base/GameVars.h"
#include "core/base/LuaFacade.h"
#include "core/base/RaidTypeEnum.h"
#include "core/module/UIHelpsCS.h"
#include "effects/EffectManager.h"
#include "effects/UIEffectWidget.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StringUtil.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/ui/UIRoot.h"
#include "ui/CommonPaintTexture.h"
#include "ui/ZulnExpand.h"


namespace {

// A missing node throws, which OnRegister turns into a failed start; a null parent counts as
// missing.
engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
  engine::Transform* t = parent ? parent->transform()->Find(name) : nullptr;
  if (!t) throw std::runtime_error("BattleFieldManager: the map has no \"" + name + "\"");
  return t->gameObject();
}

engine::GameObject* NewChild(engine::GameObject* parent, const std::string& name) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  go->transform()->ResetLocal();
  return go;
}

}  // namespace

BattleFieldManager::BattleFieldManager() { ins = this; }

BattleFieldManager::~BattleFieldManager() {
  // Cleared only while it still points here, so the end of an old manager does not unset a newer
  // one.
  if (ins == this) ins = nullptr;
}

void BattleFieldManager::Awake() { RegisterMediator(); }

void BattleFieldManager::RegisterMediator() {
  __listNoticeName = GetListNotificationInterests();
  // The pointer shares no ownership: built from an empty shared_ptr, it never deletes this
  // component, whose life belongs to its object.
  AppFacade::instance()->RegisterMediator(std::shared_ptr<engine::mvc::IMediator>(std::shared_ptr<void>(), this));
}

void BattleFieldManager::OnDestroy() {
  BehaviourMediator::OnDestroy();
  // Cleared here already, before the destructor runs, so code asking for the battle in between
  // finds none.
  if (ins == this) ins = nullptr;
}

std::optional<std::vector<std::string>> BattleFieldManager::GetListNotificationInterests() {
  return std::vector<std::string>{"BATTLE_FIELD_SELECT_HERO"};
}

void BattleFieldManager::HandleNotification(const engine::mvc::INotification& notification) {
  auto it = _handlerNotice.find(notification.Name());
  // Names without a handler, or with an empty one, are ignored.
  if (it != _handlerNotice.end() && it->second) it->second(notification.Body());
}

void BattleFieldManager::OnRegister() {
  _startFailed = false;
  try {
    heroCharacters = {};
    _heroRootArray = {};
    // The order matters: InitLogic passes on the roots Init finds, and the wall needs both the
    // services and the interface height.
    Init();
    InitLogic();
    InitWallCharacter();
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("BattleFieldManager: the battle cannot start: ") + e.what());
    _startFailed = true;
    // Leaves before the timer below, since fightTickUtils may not exist after a failure.
    return;
  }
  fightTickUtils->SetTimeOut(
      5, [](const std::any&) { UIHelpsCS::OpenWindow("BattleFieldStartFightEffectUI"); }, {}, true, false);
}

// Reads the scripts' input, so raidType and stageId must be set before registration.
void BattleFieldManager::Init() {
  BattleFieldCSData* input = BattleFieldCSData::ins();
  _stageItemCfg = &StageBaseConfig::GetStageBaseItemConfig(input->raidType, input->stageId);
  bossWaveTipTypeID = _stageItemCfg->tipBossId;

  engine::UIRoot* uiRoot = GameVars::uiRoot.get();
  uiHeight = uiRoot ? uiRoot->activeHeight() : engine::Screen::height();
  // The width follows the screen's shape: 1080 by 1920 with an interface height of 1280 gives
  // 0.5625 * 1280 = 720, and fractions round up.
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  uiWidth = static_cast<int32_t>(std::ceil(aspect * static_cast<float>(uiHeight)));
  // Half the interface size plus a margin of 100: for 720 by 1280 that is 460 and 740.
  bulletOutWidth = uiWidth * 0.5f + 100;
  bulletOutHeight = uiHeight * 0.5f + 100;

  _root = engine::Ref<engine::GameObject>(gameObject());
  _heroPlanePrefab = AssetsManager::LoadPrefab(HeroPlaneBundle, "HeroPlaneItem");
  if (!_heroPlanePrefab) throw std::runtime_error("BattleFieldManager: no \"HeroPlaneItem\" in " + std::string(HeroPlaneBundle));

  engine::GameObject* posRoot = Child(Child(gameObject(), "Hero"), "posRoot");
  // All six positions must exist, pos0 to pos5; one missing stops the start.
  for (int i = 0; i < 6; ++i) _heroRootArray[i] = engine::Ref<engine::GameObject>(Child(posRoot, "pos" + std::to_string(i)));
  for (int i = 0; i < 6; ++i) {
    engine::GameObject* plane = engine::Instantiate(*_heroPlanePrefab, _heroRootArray[i]->transform());
    plane->name = engine::StringUtil::Format("HeroPlane_{0}", i);
    if (auto* paint = plane->GetComponent<CommonPaintTexture>())
      paint->Show(UrlManager::GetUITexturePath("BattleFieldModule", _stageItemCfg->heroPlaneName), 100, 50, 0,
                  engine::UIWidget::Pivot::Center);
    ZulnExpand::IdentityTransform(plane);
  }

  _monsterRoot = engine::Ref<engine::GameObject>(Child(gameObject(), "Monster"));
  _heroBulletRoot = engine::Ref<engine::GameObject>(Child(gameObject(), "HeroEffect"));
  _monsterBulletRoot = engine::Ref<engine::GameObject>(Child(gameObject(), "EffectTop"));
  _effectBottomRoot = engine::Ref<engine::GameObject>(Child(gameObject(), "EffectBottom"));
  // The same node as the monsters' bullets use, so both kinds share one parent.
  _effectTopRoot = engine::Ref<engine::GameObject>(Child(gameObject(), "EffectTop"));
  _wallRoot = engine::Ref<engine::GameObject>(Child(gameObject(), "Wall"));

  engine::GameObject* build = Child(gameObject(), "Build");
  // Unlike the nodes above, Pos is optional, and a widget already on it is kept.
  if (engine::Transform* pos = build->transform()->Find("Pos"))
    if (!pos->gameObject()->GetComponent<UIEffectWidget>()) pos->gameObject()->AddComponent<UIEffectWidget>();
  _damageTipRoot = engine::Ref<engine::GameObject>(NewChild(build, "DamageTip"));
  engine::GameObject* cache = NewChild(gameObject(), "CacheRoot");
  // Switched off, so whatever is kept under it stays hidden.
  cache->SetActive(false);
  _cacheRoot = engine::Ref<engine::GameObject>(cache);
}

void BattleFieldManager::InitLogic() {
  monsterBirthLogic = std::make_unique<MonsterBirthLogic>();
  damageLogic = std::make_unique<DamageLogic>();
  characterManager = std::make_unique<CharacterManager>();
  characterManager->Init(_heroRootArray, _heroBulletRoot, _monsterRoot, _monsterBulletRoot, _cacheRoot);
  characterInfoLogic = std::make_unique<CharacterInfoLogic>();
  characterInfoLogic->Init();
  fightTickUtils = std::make_unique<FightTickUtils>();
  damageTipManager = std::make_unique<DamageTipManager>();
  damageTipManager->Init(_damageTipRoot.get());
  aoeManager = std::make_unique<AoeManager>();
  // Hero bullets meet monsters, compared in the interface root's plane.
  engine::Physics::SetLayersMeet(engine::LayerMask::NameToLayer("HeroBullet"), engine::LayerMask::NameToLayer("Monster"),
                                 true);
  engine::UIRoot* uiRoot = GameVars::uiRoot.get();
  engine::Physics::SetContactSpace(uiRoot ? uiRoot->transform() : nullptr);
  fetterInfo = std::make_unique<FetterInfo>();
  talentController = std::make_unique<TalentController>();
  talentController->Init();
  featureManager = std::make_unique<RaidFeatureManager>();
  featureManager->Init();
  gemEffectController = std::make_unique<GemEffectController>();
  gemEffectController->Init();
  endlessController = std::make_unique<EndlessController>();
  endlessController->Init();
  developEffectMgr = std::make_unique<DevelopEffectMgr>();
  developEffectMgr->Init();
  // Created first but initialised last, once the other services exist.
  monsterBirthLogic->Init();
}

void BattleFieldManager::InitWallCharacter() {
  if (!characterInfoLogic || !characterManager || !_wallRoot)
    throw std::runtime_error("BattleFieldManager.InitWallCharacter: the battle's services or wall root do not exist");
  const WallItemConfig& cfg = WallConfig::GetWallConfig();
  std::shared_ptr<WallCharacterInfo> info = characterInfoLogic->CreateWallCharacterInfo();
  WallCharacter* wall = characterManager->CreateWallCharacter(info);
  wallCharacter = engine::Ref<WallCharacter>(wall);
  engine::Transform* t = wall->transform();
  t->SetParent(_wallRoot->transform(), false);
  t->localScale = engine::Vector3::one();
  // Moves the origin from the lower edge to the middle: y 200 with a height of 1280 gives 200 -
  // 640 = -440.
  t->localPosition = engine::Vector3(0, cfg.y - uiHeight * 0.5f, 0);
  wall->InitRoot(_wallRoot.get());
}

bool BattleFieldManager::CheckStarted(const char* operation) {
  if (!_startFailed) return true;
  // One warning stands for all later refusals too, so repeated calls do not flood the log.
  if (!_unstartedLogged) {
    _unstartedLogged = true;
    engine::Debug::LogWarning(std::string("BattleFieldManager.") + operation + ": the battle did not start; ignored");
  }
  return false;
}

void BattleFieldManager::Update() {
  // The pause is read once per frame: a battle ended by a handler below still finishes this
  // frame's updates.
  if (isPause || _startFailed) return;
  // The clock moves first, so the handlers and services of this frame see the same new time.
  if (fightTickUtils) fightTickUtils->Update(engine::Time::deltaTime());
  static const engine::MessageName fightUpdate(FightMessage::FightUpdate);
  static const engine::MessageName aniUpdate(FightMessage::AniUpdate);
  SendMessageAll(fightUpdate);
  SendMessageAll(aniUpdate);
  if (aoeManager) aoeManager->FightUpdate();
  if (monsterBirthLogic) monsterBirthLogic->FightUpdate();
  if (talentController) talentController->FightUpdate();
  if (featureManager) featureManager->FightUpdate();
  if (developEffectMgr) developEffectMgr->FightUpdate();
}

void BattleFieldManager::SendMessageAll(engine::MessageName message) {
  engine::GameObject* root = _root.get();
  if (!root) return;
  Broadcast(root, message);
}

void BattleFieldManager::Broadcast(engine::GameObject* root, const engine::MessageName& message) {
  // When nothing in the tree listens for the message, or the root is inactive, no object is
  // visited.
  const engine::MessageMask bit = engine::MessageBit(message.id());
  if (root && (root->transform()->subtreeMessages() & bit) && root->activeInHierarchy()) Walk(message, bit, root);
}

namespace {
const std::any kNoArg;

// The handlers of the object's components; false when the object was destroyed by one of them.
bool Deliver(engine::MessageName message, engine::MessageMask bit, engine::GameObject* go) {
  // IsDestroyed is asked only once the destruction counter has moved, which spares the usual case
  // a check per component.
  const std::uint64_t entered = engine::DestructionGeneration();
  const auto& components = go->components();
  // Fixed at entry, so components added by a handler wait for the next message; the second bound
  // in the loop covers a list that shrank.
  const std::size_t count = components.size();
  for (std::size_t c = 1; c < count && c < components.size(); ++c) {  // [0] is the transform
    engine::Component* component = components[c].get();
    if (!(component->messageMask() & bit)) continue;
    const std::uint64_t before = engine::DestructionGeneration();
    // Destroyed by a handler since entry, so it must not receive the message.
    if (before != entered && component->IsDestroyed()) continue;
    component->ReceiveMessage(message, kNoArg);
    // Tells Walk that the object is gone, so that its children are skipped.
    if (before != engine::DestructionGeneration() && go->IsDestroyed()) return false;
  }
  return true;
}

// The first child from `i` (0 when it stepped back past the first) on whose subtree may receive
// the message, or `n`.
int NextReceiver(const std::vector<engine::Transform::ChildLink>& links, int i, int n, engine::MessageMask bit) {
  if (i < 0) i = 0;
  while (i < n && !(links[static_cast<std::size_t>(i)].subtree & bit)) ++i;
  return i;
}

}  // namespace

// A lone receiver (by its class table when it has one), the object's components, or its subtree.
[[gnu::always_inline]] inline void BattleFieldManager::Visit(engine::MessageName message, engine::MessageMask bit,
                                                             const engine::Transform::WalkStep& step) {
  // The thunk is tested first because a step that has one has a sole receiver too. A leaf needs no
  // walk below it, so the result of Deliver is not used.
  if (step.thunk)
    step.thunk(step.sole, kNoArg);  // its object is not touched, nor the receiver before its handler runs
  else if (step.sole)
    step.sole->ReceiveMessage(message, kNoArg);
  else if (step.leaf)
    Deliver(message, bit, step.object);
  else
    Walk(message, bit, step.object);
}

// After the call of child `i` changed the links (`n` children before it): the links are read
// again after every call, stepping back by the number of children removed.
void BattleFieldManager::WalkByLinks(engine::MessageName message, engine::MessageMask bit, engine::GameObject* go,
                                     int i, int n) {
  engine::Transform* t = go->transform();
  const std::vector<engine::Transform::ChildLink>& links = t->childLinks();
  engine::Transform::WalkStep step;
  // True at the start because Walk comes here right after a change.
  for (bool changed = true;;) {
    if (changed) {
      // A destroyed parent ends this level; its remaining children hear nothing.
      if (go->IsDestroyed()) return;
      // Only a smaller count moves the index. Say there were 5 children, the call was at 3, and
      // two before it were removed: n becomes 3, i becomes 1, and the search goes on at 2, where
      // the old child 4 now stands.
      const int m = t->childCount();
      if (m < n) {
        i -= n - m;
        n = m;
      }
    }
    i = NextReceiver(links, i + 1, n, bit);
    if (i >= n) return;
    const std::uint64_t before = engine::LinkGeneration();
    // The step is made anew from the current link; when this returns false, the child is passed
    // over.
    if (engine::Transform::StepFor(links[static_cast<std::size_t>(i)], i, message.id(), bit, step))
      Visit(message, bit, step);
    changed = before != engine::LinkGeneration();
  }
}

// An inactive object and everything under it hear nothing, and a child whose subtree cannot
// receive the message is passed over without touching it: the walk follows the transform's plan
// for the message, made once while its child links stay as they are. Nothing is freed during the
// walk; once a handler changed any links or destroyed anything, the rest of this level reads the
// links instead. Children added meanwhile wait for the next walk.
void BattleFieldManager::Walk(engine::MessageName message, engine::MessageMask bit, engine::GameObject* go) {
  if ((go->messageMask() & bit) && !Deliver(message, bit, go)) return;  // destroyed by its own message
  if (!(go->childMessageMask() & bit)) return;
  // Holding the plan keeps it alive even if a handler changes the links and the transform drops
  // it.
  const std::shared_ptr<const engine::Transform::WalkPlan> plan = go->transform()->WalkPlanFor(message, bit);
  const std::vector<engine::Transform::WalkStep>& steps = plan->steps;
  const std::size_t count = steps.size();
  for (std::size_t s = 0; s < count; ++s) {
    const engine::Transform::WalkStep& step = steps[s];
    if (s + 1 < count) {
      // The next receiver's memory, asked for so that its loads overlap this one's handlers.
      const engine::Transform::WalkStep& next = steps[s + 1];
      __builtin_prefetch(next.sole ? static_cast<const void*>(next.sole) : static_cast<const void*>(next.object));
    }
    const std::uint64_t before = engine::LinkGeneration();
    Visit(message, bit, step);
    // The plan may be out of date from here. WalkByLinks gets the index just visited and the child
    // count from before the call, from which it works out how many children were removed.
    if (before != engine::LinkGeneration()) return WalkByLinks(message, bit, go, step.index, plan->childCount);
  }
}

void BattleFieldManager::RemoveCharacter(int32_t characterId) {
  if (!CheckStarted("RemoveCharacter")) return;
  if (characterManager) characterManager->RemoveCharacter(characterId);
}

void BattleFieldManager::OnMonsterBirth(std::shared_ptr<BaseCharacterInfo> monsterInfo,
                                        const engine::Vector3& position) {
  if (!CheckStarted("OnMonsterBirth")) return;
  MonsterCharacter* monster = characterManager->CreateMonsterCharacter(std::move(monsterInfo));
  // No monster made means no birth to report.
  if (!monster) return;
  monster->transform()->localPosition = position;
  monsterBirthLogic->OnMonsterBirth(monster);
}

void BattleFieldManager::OpenTipWindow(const std::string& name, std::any data) {
  UIHelpsCS::OpenWindow(name, std::move(data), false);
}

void BattleFieldManager::OnWaveStart(int32_t w) {
  if (!CheckStarted("OnWaveStart")) return;
  // Tests the field waveIndex, not the parameter w.
  if (waveIndex >= 2 && talentController) talentController->CheckEffect(9);
  const StageBaseItemConfig* stage = _stageItemCfg;
  const int32_t tipBossWave = stage ? stage->tipBossWave : 0;
  // tipWaves counts from 1 and w from 0: an entry of 3 shows the tip when w is 2.
  if (stage && std::find(stage->tipWaves.begin(), stage->tipWaves.end(), w + 1) != stage->tipWaves.end())
    OpenTipWindow("BattleFieldMonsterTipEffectUI");
  // Outside endless raids a boss wave opens its banner at once; in endless raids the banner waits
  // 5 on the battle clock. Other endless waves except the first get the monster banner after the
  // same delay.
  const bool isBoss = MonsterBirthLogic::IsBossWave(w, tipBossWave);
  const bool endless = BattleFieldCSData::ins()->raidType == RaidTypeEnum::Endless;
  if (isBoss && endless) {
    // The manager may be gone when the timer fires, hence the reference. The boss type is read
    // then, not now, so a change of bossWaveTipTypeID in between counts.
    engine::Ref<BattleFieldManager> self(this);
    fightTickUtils->SetTimeOut(
        5,
        [self](const std::any&) {
          if (BattleFieldManager* f = self.get()) f->OpenTipWindow("BattleFieldBossTipEffectUI", f->bossWaveTipTypeID);
        },
        {}, true, false);
  } else if (isBoss) {
    OpenTipWindow("BattleFieldBossTipEffectUI", bossWaveTipTypeID);
  } else if (endless && w > 0) {
    fightTickUtils->SetTimeOut(
        5, [](const std::any&) { UIHelpsCS::OpenWindow("BattleFieldMonsterTipEffectUI"); }, {}, true, false);
  }
  if (gemEffectController) gemEffectController->OnWaveStart();
  if (developEffectMgr) developEffectMgr->OnWaveStart();
  BattleFieldRecord::ins()->OnWaveStart();
}

void BattleFieldManager::ShowHeroSkillEffect(int32_t effectId, const engine::Vector3& position) {
  if (!CheckStarted("ShowHeroSkillEffect")) return;
  EffectManager::ins()->ShowEffect(effectId, _effectTopRoot.get(), position, nullptr);
}

void BattleFieldManager::ShowHeroSkillAoe(int32_t aoeCfgId, int32_t fromId, HeroSkillBaseItem* fromSkill,
                                          const engine::Vector3& position) {
  if (!CheckStarted("ShowHeroSkillAoe")) return;
  if (aoeManager) aoeManager->CreateAoe(aoeCfgId, fromId, fromSkill, position, _effectBottomRoot.get());
}

void BattleFieldManager::OnBattleFieldLevelUp() {
  if (!CheckStarted("OnBattleFieldLevelUp")) return;
  if (gemEffectController) gemEffectController->OnBattleFieldLevelUp();
}

void BattleFieldManager::GameEnd(bool isWin) {
  // Once per battle: a second hit on a fallen wall, or a win after a loss, changes nothing.
  if (_isGameEnd || !CheckStarted("GameEnd")) return;
  // Set before the broadcast, so a handler that ends the game again returns at once.
  _isGameEnd = true;
  // Stops Update, and with it the battle clock it advances, from the next frame on.
  isPause = true;
  static const engine::MessageName fightPause(FightMessage::FightPause);
  SendMessageAll(fightPause);
  // Scripts hear the result last, after the objects of the battle have received the pause message.
  LuaFacade::SendNotification("BATTLE_FIELD_GAME_END", std::any(isWin));
}

float BattleFieldManager::GetCurFightTime() const { return fightTickUtils ? fightTickUtils->curTime : 0.0f; }

void BattleFieldManager::SetFightSpeed(float fightSpeed) {
  if (!CheckStarted("SetFightSpeed")) return;
  // The clock takes the speed first, so handlers of the message can read the new value.
  if (fightTickUtils) fightTickUtils->timeScale = fightSpeed;
  static const engine::MessageName fightTimeScaleUpdate(FightMessage::FightTimeScaleUpdate);
  SendMessageAll(fightTimeScaleUpdate);
}

// Answers 0 while there is no wall or the wall has no info, so callers need not check first.
double BattleFieldManager::GetWallHp() const {
  const WallCharacter* wall = wallCharacter.get();
  return wall && wall->info ? wall->info->GetValueDouble(CharacterPropsId::Hp) : 0;
}

double BattleFieldManager::GetWallMaxHp() const {
  const WallCharacter* wall = wallCharacter.get();
  return wall && wall->info ? wall->info->GetValueDouble(CharacterPropsId::MaxHpFinal) : 0;
}

double BattleFieldManager::GetDamageTotal() const { return damageLogic ? damageLogic->damageCount.total : 0; }

// This list and the next are empty while no damage logic exists.
std::vector<int32_t> BattleFieldManager::GetDamageCountTypeIdList() {
  return damageLogic ? damageLogic->damageCount.GetTypeIdList() : std::vector<int32_t>{};
}

std::vector<double> BattleFieldManager::GetDamageCountList() const {
  return damageLogic ? damageLogic->damageCount.GetCountList() : std::vector<double>{};
}

int32_t BattleFieldManager::GetKillMonsterCount() const {
  return monsterBirthLogic ? monsterBirthLogic->monsterDeadCount : 0;
}

int32_t BattleFieldManager::GetKillMonsterCount(int32_t quality) const {
  return monsterBirthLogic ? monsterBirthLogic->GetKillMonsterCount(quality) : 0;
}

BattleFieldHeroItem* BattleFieldManager::InitHeroPool(int32_t typeId) {
  // The lookup adds a missing entry; an existing one is overwritten in place, so the hero type
  // starts anew.
  BattleFieldHeroItem& item = _heroPool[typeId];
  item = BattleFieldHeroItem(typeId);  // a fresh record replaces an earlier one
  return &item;
}

// Null when the pool holds no such type; asking adds nothing.
BattleFieldHeroItem* BattleFieldManager::GetHeroItem(int32_t typeId) {
  auto it = _heroPool.find(typeId);
  return it == _heroPool.end() ? nullptr : &it->second;
}

int32_t BattleFieldManager::GetFightHeroCount() const {
  int32_t n = 0;
  // Empty slots and destroyed heroes are not counted.
  for (const auto& h : heroCharacters)
    if (h) ++n;
  return n;
}

// A hero without info belongs to no camp here and is left out.
int32_t BattleFieldManager::GetFightHeroCount(int32_t camp) const {
  int32_t n = 0;
  for (const auto& h : heroCharacters)
    if (h && h->info && h->info->GetValueInt(CharacterPropsId::Camp) == camp) ++n;
  return n;
}

double BattleFieldManager::GetCampHeroProp(int32_t camp, int32_t key) const {
  // Two sources are added, and a camp missing from one counts as 0 there: 10 from the camp info
  // and 5 from child skills give 15.
  auto it = _campHeroInfo.find(camp);
  double v = it == _campHeroInfo.end() ? 0 : it->second.GetValueDouble(key);
  auto child = _campHeroInfoByChildSkill.find(camp);
  if (child != _campHeroInfoByChildSkill.end()) v += child->second.GetPropValueDouble(key);
  return v;
}
