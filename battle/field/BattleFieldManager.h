#pragma once
// The running battle field (at most one, ins while the component lives): a scene component on the
// map's root and a mediator of the facade. Its registration starts the battle (the map's named
// roots, the thirteen services, the wall, the hero planes, the start banner); every frame, unless
// paused, it advances the battle clock and broadcasts the frame's update over the map's objects.
// Hero bullets meet monsters before that: the engine's trigger pass at the frame's start, on the
// positions the previous tick left, delivers their contacts at once (engine/runtime/Application.h).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/BaseCharacterInfo.h"
#include "battle/config/BaseProps.h"
#include "battle/HeroActiveChildSkillManager.h"
#include "battle/actors/BattleFieldHeroItem.h"
#include "battle/field/BattleFieldPropsManager.h"
#include "core/module/BehaviourMediator.h"
#include "engine/scene/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"

class AoeManager;
class CharacterInfoLogic;
class CharacterManager;
class DamageLogic;
class DamageTipManager;
class DevelopEffectMgr;
class EndlessController;
class FetterInfo;
class FightTickUtils;
class GemEffectController;
class HeroSkillBaseItem;
class HeroCharacter;
class MonsterBirthLogic;
class MonsterCharacter;
class RaidFeatureManager;
class StageBaseItemConfig;
class TalentController;
class WallCharacter;

class BattleFieldManager : public BehaviourMediator {
 public:
  static inline BattleFieldManager* ins = nullptr;
  static constexpr const char* NAME = "BattleFieldManager";
  static constexpr const char* HeroPlaneBundle = "UI/ModuleUI/BattleFieldModule.bundle.tavno3d";

  BattleFieldManager();
  ~BattleFieldManager() override;

  // Creation: registers as the mediator, which starts the battle.
  void Awake() override;
  // Registration without the base's checks; the facade then runs OnRegister.
  void RegisterMediator() override;
  void OnDestroy() override;
  std::optional<std::vector<std::string>> GetListNotificationInterests() override;
  void HandleNotification(const engine::mvc::INotification& notification) override;
  // The whole start. A map without a named root or a missing stage record logs the fault and
  // leaves the battle unstarted.
  void OnRegister() override;
  void OnRemove() override {}
  std::string MediatorName() const override { return NAME; }

  // The tick.
  void Update() override;

  // Start steps.
  void Init();
  void InitLogic();
  void InitWallCharacter();

  // The named message to every component of the map's objects that handles it: depth first, an
  // object before its children; a child removal during the walk steps the index back so that no
  // remaining child is skipped, and children added beyond the count taken are not visited.
  void SendMessageAll(engine::MessageName message);
  // The same walk from any object.
  static void Broadcast(engine::GameObject* root, const engine::MessageName& message);

  void RemoveCharacter(int32_t characterId);
  void OnMonsterBirth(std::shared_ptr<BaseCharacterInfo> monsterInfo, const engine::Vector3& position);
  void OnWaveStart(int32_t waveIndex);
  void OnBattleFieldLevelUp();
  void ShowHeroSkillEffect(int32_t effectId, const engine::Vector3& position);
  void ShowHeroSkillAoe(int32_t aoeCfgId, int32_t fromId, HeroSkillBaseItem* fromSkill, const engine::Vector3& position);
  // Once per battle: paused, "FightPause" broadcast, "BATTLE_FIELD_GAME_END" with isWin to the
  // scripts. Later calls are ignored.
  void GameEnd(bool isWin);
  float GetCurFightTime() const;
  void SetFightSpeed(float fightSpeed);
  double GetWallHp() const;
  double GetWallMaxHp() const;
  double GetDamageTotal() const;
  std::vector<int32_t> GetDamageCountTypeIdList();
  std::vector<double> GetDamageCountList() const;
  int32_t GetKillMonsterCount() const;
  int32_t GetKillMonsterCount(int32_t quality) const;

  // The hero side: the pool the scripts fill, the six slots, the hooks and the camp bags.
  BattleFieldHeroItem* InitHeroPool(int32_t typeId);
  BattleFieldHeroItem* GetHeroItem(int32_t typeId);
  // A type on the field levels up; a pooled new one takes the lowest free slot.
  void OnSelectHero(int32_t heroTypeId);
  // A pooled type on a free slot 0 to 5 at a fight level; a bad or taken slot is refused.
  void OnSelectDemoHero(int32_t heroTypeId, int32_t fightLevel, int32_t pos);
  // The hero goes with everything its skills granted.
  void OnRemoveHero(int32_t heroTypeId);
  void OnHeroListChange();
  void OnMonsterDead();
  HeroCharacter* GetHeroCharacter(int32_t heroTypeId) const;
  // In the UI root's local space, 50 higher; the zero vector for a type not on the field.
  engine::Vector3 GetHeroUIRootPosition(int32_t heroTypeId) const;
  double GetHeroAttackFinal(int32_t heroTypeId) const;
  double GetHeroAttackSpeedFinal(int32_t heroTypeId) const;
  double GetHeroCritRatioFinal(int32_t heroTypeId) const;
  double GetHeroCritDamageFinal(int32_t heroTypeId) const;
  int32_t GetHeroFightLevel(int32_t heroTypeId) const;
  void AddCampHeroProps(int32_t heroTypeId, int32_t camp, int32_t key, double v);
  void RemoveCampHeroProps(int32_t heroTypeId);
  void AddCampHeroPropsByChildSkill(int32_t heroId, int32_t parentSkillId, int32_t childSkillId, int32_t camp,
                                    int32_t key, double v);
  void RemoveCampHeroPropsByChildSkill(int32_t heroTypeId);
  int32_t GetFightHeroCount() const;
  int32_t GetFightHeroCount(int32_t camp) const;
  double GetCampHeroProp(int32_t camp, int32_t key) const;
  BattleFieldPropsManager& CampHeroProps(int32_t camp) { return _campHeroInfo[camp]; }

  std::unique_ptr<MonsterBirthLogic> monsterBirthLogic;
  std::unique_ptr<DamageLogic> damageLogic;
  std::unique_ptr<CharacterManager> characterManager;
  std::unique_ptr<CharacterInfoLogic> characterInfoLogic;
  std::unique_ptr<FightTickUtils> fightTickUtils;
  std::unique_ptr<DamageTipManager> damageTipManager;
  std::unique_ptr<AoeManager> aoeManager;
  std::unique_ptr<FetterInfo> fetterInfo;
  std::unique_ptr<TalentController> talentController;
  std::unique_ptr<RaidFeatureManager> featureManager;
  std::unique_ptr<GemEffectController> gemEffectController;
  std::unique_ptr<EndlessController> endlessController;
  std::unique_ptr<DevelopEffectMgr> developEffectMgr;

  engine::Ref<WallCharacter> wallCharacter;
  std::array<engine::Ref<HeroCharacter>, 6> heroCharacters;  // by slot; empty slots none
  BattleFieldPropsManager globalHeroProps;
  BattleFieldPropsManager globalMonsterProps;
  BaseProps globalWallProps;
  int32_t uiWidth = 0;
  int32_t uiHeight = 0;
  float bulletOutWidth = 0;
  float bulletOutHeight = 0;
  int32_t waveIndex = -1;  // the last started wave, -1 before the first
  int32_t bossWaveTipTypeID = 0;
  // While true the tick does nothing. Only "FightPause" stops the avatars, so a death animation
  // that ends while the scripts have paused the battle still wins it.
  bool isPause = false;

  int32_t curWave() const { return waveIndex + 1; }
  bool isGameEnd() const { return _isGameEnd; }
  // The start failed part way. Such a battle answers its entry points (the scripts' hero, wave,
  // monster and effect calls) with one logged warning and does nothing, and its tick is off.
  bool startFailed() const { return _startFailed; }
  const StageBaseItemConfig* stageItemCfg() const { return _stageItemCfg; }

  engine::GameObject* root() const { return _root.get(); }
  engine::GameObject* heroRoot(int slot) const { return _heroRootArray.at(slot).get(); }
  engine::GameObject* monsterRoot() const { return _monsterRoot.get(); }
  engine::GameObject* heroBulletRoot() const { return _heroBulletRoot.get(); }
  engine::GameObject* monsterBulletRoot() const { return _monsterBulletRoot.get(); }
  engine::GameObject* effectTopRoot() const { return _effectTopRoot.get(); }
  engine::GameObject* effectBottomRoot() const { return _effectBottomRoot.get(); }
  engine::GameObject* wallRoot() const { return _wallRoot.get(); }
  engine::GameObject* damageTipRoot() const { return _damageTipRoot.get(); }
  engine::GameObject* cacheRoot() const { return _cacheRoot.get(); }

 private:
  static void Walk(engine::MessageName message, engine::MessageMask bit, engine::GameObject* go);
  // The rest of a level once the call of child `called` (of `count` children) changed the links.
  static void WalkByLinks(engine::MessageName message, engine::MessageMask bit, engine::GameObject* go, int called,
                          int count);
  // One child as the walk reaches it.
  static void Visit(engine::MessageName message, engine::MessageMask bit, const engine::Transform::WalkStep& step);
  // False (and the warning, once per battle) when the start failed.
  bool CheckStarted(const char* operation);
  void OpenTipWindow(const std::string& name, std::any data = {});

  const StageBaseItemConfig* _stageItemCfg = nullptr;
  int32_t _heroMax = 6;
  std::map<int32_t, BattleFieldHeroItem> _heroPool;
  std::shared_ptr<engine::Template> _heroPlanePrefab;
  std::map<std::string, std::function<void(const std::any&)>> _handlerNotice;
  std::map<int32_t, BattleFieldPropsManager> _campHeroInfo;
  std::map<int32_t, HeroActiveChildSkillManager> _campHeroInfoByChildSkill;
  bool _isGameEnd = false;
  bool _startFailed = false;
  bool _unstartedLogged = false;

  engine::Ref<engine::GameObject> _root;
  std::array<engine::Ref<engine::GameObject>, 6> _heroRootArray;
  engine::Ref<engine::GameObject> _monsterRoot;
  engine::Ref<engine::GameObject> _heroBulletRoot;
  engine::Ref<engine::GameObject> _monsterBulletRoot;
  engine::Ref<engine::GameObject> _effectTopRoot;
  engine::Ref<engine::GameObject> _effectBottomRoot;
  engine::Ref<engine::GameObject> _wallRoot;
  engine::Ref<engine::GameObject> _damageTipRoot;
  engine::Ref<engine::GameObject> _cacheRoot;
};
