/*
 * Publishes the battle classes to the Lua scripts and registers the battle's components and
 * modules by name. Scripts mostly start from BattleFieldManager.ins and reach the services, bonus
 * providers and actors through its properties. The classes those properties return are therefore
 * bound here as well, in groups that RegisterBattleBindings runs one after another.
 * RegisterBattleComponents is a separate entry that needs no Lua state. The quoted names are what
 * scripts and lookups use, so a C++ member can be renamed freely as long as its string stays the
 * same.
 */
#include "battle/BattleBindings.h"

#include <optional>

#include "battle/BaseCharacterInfo.h"
#include "battle/config/BaseProps.h"
#include "battle/SkillBaseItem.h"
#include "battle/CharacterInfoLogic.h"
#include "battle/GemEffectController.h"
#include "battle/TalentController.h"
#include "battle/bonus/DevelopEffectMgr.h"
#include "battle/bonus/FetterInfo.h"
#include "battle/bonus/RaidFeatureManager.h"
#include "battle/field/AoeBindings.h"
#include "battle/field/AoeManager.h"
#include "battle/field/CharacterManager.h"
#include "battle/actors/DamageTipManager.h"
#include "battle/BattleFieldDamageCount.h"
#include "battle/DamageLogic.h"
#include "battle/EndlessController.h"
#include "battle/FightTickUtils.h"
#include "battle/MonsterBirthLogic.h"
#include "battle/field/BattleFieldCSData.h"
#include "battle/field/BattleFieldHeroSkillCdView.h"
#include "battle/field/BattleFieldManager.h"
#include "battle/field/BattleFieldPropsManager.h"
#include "battle/field/BattleFieldRecord.h"
#include "battle/field/BattleFieldTipWindows.h"
#include "battle/field/BattleFieldUI.h"
#include "battle/field/BattleFieldWidgetsBindings.h"
#include "battle/actors/DamageTipItem.h"
#include "battle/actors/ActorBindings.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/WallCharacter.h"
#include "core/module/ModuleManager.h"
#include "engine/lua/ClassBinder.h"
#include "engine/scene/ComponentRegistry.h"

namespace {

using engine::lua::Class;

// Binds the services that a script gets from the manager's properties in BindField. Params names
// the arguments of the method bound just before it, so the two have to stay together when lines
// are moved. The unary plus turns a lambda into a plain function pointer, which works only while
// the lambda captures nothing; a wrapper has to get everything it needs through its parameters.
void BindServices(engine::lua::State& s) {
  Class<FightTickUtils>(s, "FightTickUtils")
      .Field("curTime", &FightTickUtils::curTime, true)
      .Field("deltaTime", &FightTickUtils::deltaTime, true)
      .Field("timeScale", &FightTickUtils::timeScale, true);
  Class<MonsterBirthLogic>(s, "MonsterBirthLogic")
      .Field("monsterCount", &MonsterBirthLogic::monsterCount, true)
      .Field("monsterDeadCount", &MonsterBirthLogic::monsterDeadCount, true)
      .Method("GetKillMonsterCount", &MonsterBirthLogic::GetKillMonsterCount)
      .Params("quality")
      .Method("OnSummonMonster", &MonsterBirthLogic::OnSummonMonster)
      .Params("monsterId", "cfgId", "radius");
  // The two list readers go through lambdas with no declared return type. Such a lambda returns by
  // value, so even a list that the method gives by reference reaches the binder as a copy, and a
  // script that changes it does not change the counts.
  Class<BattleFieldDamageCount>(s, "BattleFieldDamageCount")
      .Field("total", &BattleFieldDamageCount::total, true)
      .Method("GetTypeIdList", +[](BattleFieldDamageCount& d) { return d.GetTypeIdList(); })
      .Method("GetCountList", +[](BattleFieldDamageCount& d) { return d.GetCountList(); })
      .Method("SortCountList", &BattleFieldDamageCount::SortCountList);
  // Returns the address of the member, so a script works on the live counter; returning the member
  // itself would hand over a copy. The pointer leads into the DamageLogic object and is valid no
  // longer than that object.
  Class<DamageLogic>(s, "DamageLogic").Property("damageCount", +[](DamageLogic& d) { return &d.damageCount; });
  // AddEffect is bound on this class, while BattleFieldCSData has its own AddEndlessEffect in
  // BindInput. They are separate entries, so a change to the arguments of one does not carry over
  // to the other.
  Class<EndlessController>(s, "EndlessController")
      .Field("beginWaveIndex", &EndlessController::beginWaveIndex)
      .Method("AddEffect", &EndlessController::AddEffect)
      .Params("effectId");
  // The constructor lets a script build a bag of its own, which can then be assigned to
  // globalHeroProps or globalMonsterProps of the manager. Writes name a hero type as well as a
  // key, RemoveValue takes the type alone, and the two getters take just the key. The same class
  // serves the monster bag, where the argument is still called heroTypeId.
  Class<BattleFieldPropsManager>(s, "BattleFieldPropsManager")
      .Constructor<>()
      .Method("GetValueDouble", &BattleFieldPropsManager::GetValueDouble)
      .Params("key")
      .Method("GetValueInt", &BattleFieldPropsManager::GetValueInt)
      .Params("key")
      .Method("SetValue", +[](BattleFieldPropsManager& p, int32_t type, int32_t key, double v) { p.SetValue(type, key, v); })
      .Params("heroTypeId", "key", "value")
      .Method("ChangeValue",
              +[](BattleFieldPropsManager& p, int32_t type, int32_t key, double v) { p.ChangeValue(type, key, v); })
      .Params("heroTypeId", "key", "value")
      .Method("RemoveValue", &BattleFieldPropsManager::RemoveValue)
      .Params("heroTypeId");
}

// Binds the two objects that scripts reach through a static `ins` and not through the manager: the
// settings of a fight and the record of its highest and lowest values.
void BindInput(engine::lua::State& s) {
  using D = BattleFieldCSData;
  // SetGemEffectIds is the script's name for SetGemEffectIdsFromScript, which takes the Lua table
  // as it is; search for the longer name to find the C++ side. tipBossBaseIds looks like a field
  // to a script, but each read calls the method. The static properties are lambdas too, so their
  // values are fetched when a script asks and not when the class is bound.
  Class<D>(s, "BattleFieldCSData")
      .StaticProperty("ins", [] { return D::ins(); })
      .StaticProperty("MaxFightLevel", [] { return D::MaxFightLevel; })
      .Field("raidType", &D::raidType)
      .Field("stageId", &D::stageId)
      .Field("talentIndex", &D::talentIndex)
      .Field("enhancementType", &D::enhancementType)
      .Field("reductionType", &D::reductionType)
      .Field("waveIndex", &D::waveIndex)
      .Method("OnFightStart", &D::OnFightStart)
      .Method("SetGemEffectIds", +[](D& d, engine::lua::LuaTable t) { d.SetGemEffectIdsFromScript(t); })
      .Params("t")
      .Method("GetGemEffectIds", +[](D& d) { return d.GetGemEffectIds(); })
      .Property("tipBossBaseIds", +[](D& d) { return d.tipBossBaseIds(); })
      .Method("CheckTipBossId", &D::CheckTipBossId)
      .Params("bossBaseId")
      .Method("OnTipBoss", &D::OnTipBoss)
      .Params("bossBaseId")
      .Method("GetMaxFightLevel", &D::GetMaxFightLevel)
      .Params("camp")
      .Method("AddEndlessEffect", &D::AddEndlessEffect)
      .Params("effectID");

  using R = BattleFieldRecord;
  // The record is not a heap object that a handle could own, so `ins` is wrapped in Borrow; a
  // script handle that is collected must not delete it. The OnCalc methods are bound beside the
  // fields, so a script can report values to the record as well as read it. OnCalcHeroAttack takes
  // a hero type with the value, the other OnCalcHero methods the value alone.
  Class<R>(s, "BattleFieldRecord")
      .StaticProperty("ins", [] { return engine::lua::Borrow(R::ins()); })  // static storage
      .Field("heroMaxAttack", &R::heroMaxAttack)
      .Field("heroMaxAttackSpeed", &R::heroMaxAttackSpeed)
      .Field("heroMaxDamage", &R::heroMaxDamage)
      .Field("heroMinSkillCd", &R::heroMinSkillCd)
      .Field("heroMaxFightLevel", &R::heroMaxFightLevel)
      .Field("wallMaxHp", &R::wallMaxHp)
      .Field("wallMaxDefense", &R::wallMaxDefense)
      .Field("monsterMinAttack", &R::monsterMinAttack)
      .Field("monsterMinAttackSpeed", &R::monsterMinAttackSpeed)
      .Field("monsterMinDamage", &R::monsterMinDamage)
      .Field("monsterAttackTimes", &R::monsterAttackTimes)
      .Field("monsterTotalDamageToWall", &R::monsterTotalDamageToWall)
      .Method("OnFightStart", &R::OnFightStart)
      .Method("OnCalcHeroAttack", &R::OnCalcHeroAttack)
      .Params("heroTypeId", "val")
      .Method("OnCalcHeroAttackSpeed", &R::OnCalcHeroAttackSpeed)
      .Params("val")
      .Method("OnCalcHeroDamage", &R::OnCalcHeroDamage)
      .Params("val")
      .Method("OnCalcHeroSkillCd", &R::OnCalcHeroSkillCd)
      .Params("val")
      .Method("OnWaveStart", &R::OnWaveStart)
      .Method("OnCalcMonsterAttack", &R::OnCalcMonsterAttack)
      .Params("val")
      .Method("OnCalcMonsterAttackSpeed", &R::OnCalcMonsterAttackSpeed)
      .Params("val")
      .Method("OnCalcMonsterDamage", &R::OnCalcMonsterDamage)
      .Params("damage", "wallDefense")
      .Method("OnMonsterAttack", &R::OnMonsterAttack)
      .Method("OnWallHurt", &R::OnWallHurt)
      .Params("damage");
}

// The bonus providers' readers and the registry, as the scripts read them.
void BindProviders(engine::lua::State& s) {
  // Bound ahead of the classes that name it as their base: BaseCharacterInfo comes next and
  // MonsterCharacterInfo builds on that, so a monster's info also offers GetValueInt and the other
  // bag methods. The constructor lets a script fill a bag of its own and assign it to the
  // manager's globalWallProps.
  Class<BaseProps>(s, "BaseProps")
      .Constructor<>()
      .Method("GetValueDouble", +[](BaseProps& p, int32_t key) { return p.GetValueDouble(key); })
      .Params("key")
      .Method("GetValueInt", +[](BaseProps& p, int32_t key) { return p.GetValueInt(key); })
      .Params("key")
      .Method("SetValue", +[](BaseProps& p, int32_t key, double v) { p.SetValue(key, v); })
      .Params("key", "value")
      .Method("ChangeValue", +[](BaseProps& p, int32_t key, double v) { p.ChangeValue(key, v); })
      .Params("key", "value");
  // No constructor is bound for this class or for MonsterCharacterInfo. A script gets a monster's
  // info from CreateMonsterCharacterInfo of the CharacterInfoLogic below and passes it to the
  // manager's OnMonsterBirth.
  Class<BaseCharacterInfo, BaseProps>(s, "BaseCharacterInfo")
      .Field("typeId", &BaseCharacterInfo::typeId, true)
      .Field("id", &BaseCharacterInfo::id, true)
      .Field("modelId", &BaseCharacterInfo::modelId, true);
  Class<MonsterCharacterInfo, BaseCharacterInfo>(s, "MonsterCharacterInfo")
      .Field("baseId", &MonsterCharacterInfo::baseId, true);
  Class<CharacterInfoLogic>(s, "CharacterInfoLogic")
      .Method("CreateMonsterCharacterInfo", &CharacterInfoLogic::CreateMonsterCharacterInfo)
      .Params("typeId");
  // The skill an area effect comes from (ShowHeroSkillAoe takes one, or nil).
  Class<HeroSkillBaseItem>(s, "HeroSkillBaseItem")
      .Field("cd", &HeroSkillBaseItem::cd, true)
      .Property("lastReleaseTime", +[](HeroSkillBaseItem& i) { return i.lastReleaseTime(); });
  // Bound without members, which gives the type a name in Lua so that the manager's
  // damageTipManager property has a known class to return.
  Class<DamageTipManager>(s, "DamageTipManager");
  BindAoeManager(s);
  // GetCharacter hands its result over as an engine::Component pointer, as the wallCharacter and
  // heroCharacters properties of the manager do. One binding thus serves heroes, monsters and the
  // other actors alike.
  Class<CharacterManager>(s, "CharacterManager")
      .Property("characterCount", +[](CharacterManager& m) { return m.characterCount(); })
      .Method("GetCharacter", +[](CharacterManager& m, int32_t id) { return static_cast<engine::Component*>(m.GetCharacter(id)); })
      .Params("characterId");
  Class<FetterInfo>(s, "FetterInfo")
      .Method("GetHeroPropsValueDouble", &FetterInfo::GetHeroPropsValueDouble)
      .Params("heroTypeId", "propId")
      .Method("GetHeroPropsValueInt", &FetterInfo::GetHeroPropsValueInt)
      .Params("heroTypeId", "propId")
      .Method("GetDragMonsterSpeed", &FetterInfo::GetDragMonsterSpeed)
      .Params("skillBaseId")
      .Method("GetDragMonsterRadius", &FetterInfo::GetDragMonsterRadius)
      .Params("skillBaseId")
      .Method("GetSkillEffectValuePlus", &FetterInfo::GetSkillEffectValuePlus)
      .Params("skillBaseId", "skillEffectBaseId")
      .Method("CheckFetterActive", &FetterInfo::CheckFetterActive)
      .Params("fetterId", "count");
  // GetWallProps takes no key: it hands over the wall's whole set of values, where the hero reader
  // gives one value for one propId. GemEffectController below does the same for the wall with
  // GetWallGemProps.
  Class<TalentController>(s, "TalentController")
      .Method("GetHeroPropValueDouble", &TalentController::GetHeroPropValueDouble)
      .Params("propId")
      .Method("GetWallProps", +[](TalentController& t) { return t.GetWallProps(); });
  // The field monsterDebuffTimePlus and the method GetMonsterDeBuffTimePlus are two entries with
  // different spelling, and the method takes a buffCfgId. Lua names are case-sensitive, so scripts
  // have to use each exactly as written here.
  Class<RaidFeatureManager>(s, "RaidFeatureManager")
      .Field("monsterDebuffTimePlus", &RaidFeatureManager::monsterDebuffTimePlus, true)
      .Method("GetHeroPropsValueDouble", &RaidFeatureManager::GetHeroPropsValueDouble)
      .Params("heroTypeId", "propId")
      .Method("GetMonsterPropsValueDouble", &RaidFeatureManager::GetMonsterPropsValueDouble)
      .Params("monsterTypeId", "propId")
      .Method("GetHeroMaxFightLevel", &RaidFeatureManager::GetHeroMaxFightLevel)
      .Params("camp")
      .Method("GetMonsterDeBuffTimePlus", &RaidFeatureManager::GetMonsterDeBuffTimePlus)
      .Params("buffCfgId");
  Class<GemEffectController>(s, "GemEffectController")
      .Method("GetWallGemProps", +[](GemEffectController& g) { return g.GetWallGemProps(); });
  Class<DevelopEffectMgr>(s, "DevelopEffectMgr")
      .Field("recoverWallHpRateByWave", &DevelopEffectMgr::recoverWallHpRateByWave, true)
      .Field("recoverWallHpByMonsterDeath", &DevelopEffectMgr::recoverWallHpByMonsterDeath, true)
      .Method("CheckGetMonsterImmuneBuffType", &DevelopEffectMgr::CheckGetMonsterImmuneBuffType)
      .Params("buffType");
}

void BindField(engine::lua::State& s) {
  // Runs first so that the provider classes are bound before the manager's properties below, which
  // return pointers to them.
  BindProviders(s);
  using M = BattleFieldManager;
  // The service properties ask the manager again at each access and pass on what .get() gives,
  // which is null while that part is not set; a script should not keep the result beyond the
  // manager's life. `ins` can be written as well, and the setter stores the bare pointer. Reading
  // one of the global bags gives a pointer into the manager, so SetValue on it changes the live
  // bag, while assigning a bag replaces the contents.
  Class<M, BehaviourMediator>(s, "BattleFieldManager")
      .StaticProperty("ins", [] { return M::ins; }, [](M* m) { M::ins = m; })
      .Property("monsterBirthLogic", +[](M& m) { return m.monsterBirthLogic.get(); })
      .Property("damageLogic", +[](M& m) { return m.damageLogic.get(); })
      .Property("fightTickUtils", +[](M& m) { return m.fightTickUtils.get(); })
      .Property("endlessController", +[](M& m) { return m.endlessController.get(); })
      .Property("characterManager", +[](M& m) { return m.characterManager.get(); })
      .Property("characterInfoLogic", +[](M& m) { return m.characterInfoLogic.get(); })
      .Property("damageTipManager", +[](M& m) { return m.damageTipManager.get(); })
      .Property("aoeManager", +[](M& m) { return m.aoeManager.get(); })
      .Property("fetterInfo", +[](M& m) { return m.fetterInfo.get(); })
      .Property("talentController", +[](M& m) { return m.talentController.get(); })
      .Property("featureManager", +[](M& m) { return m.featureManager.get(); })
      .Property("gemEffectController", +[](M& m) { return m.gemEffectController.get(); })
      .Property("developEffectMgr", +[](M& m) { return m.developEffectMgr.get(); })
      .Property("heroCharacters",
                +[](M& m) {
                  std::vector<engine::Component*> slots;
                  // Empty slots are kept as null so that a position in the list still matches its
                  // slot: with slots 0 and 2 filled, the list holds a null at 1. It is built anew
                  // at each read, so changes a script makes to it do not reach the manager.
                  for (const auto& slot : m.heroCharacters) slots.push_back(slot.get());
                  return slots;
                })
      // The three global bags are writable: a bag written is copied in.
      .Property("globalWallProps", +[](M& m) { return &m.globalWallProps; },
                +[](M& m, const BaseProps& bag) { m.globalWallProps = bag; })
      .Property("wallCharacter", +[](M& m) { return static_cast<engine::Component*>(m.wallCharacter.get()); })
      .Property("globalHeroProps", +[](M& m) { return &m.globalHeroProps; },
                +[](M& m, const BattleFieldPropsManager& bag) { m.globalHeroProps = bag; })
      .Property("globalMonsterProps", +[](M& m) { return &m.globalMonsterProps; },
                +[](M& m, const BattleFieldPropsManager& bag) { m.globalMonsterProps = bag; })
      .Field("uiWidth", &M::uiWidth)
      .Field("uiHeight", &M::uiHeight)
      .Field("bulletOutWidth", &M::bulletOutWidth)
      .Field("bulletOutHeight", &M::bulletOutHeight)
      .Field("waveIndex", &M::waveIndex)
      .Field("bossWaveTipTypeID", &M::bossWaveTipTypeID)
      .Field("isPause", &M::isPause)
      .Property("curWave", +[](M& m) { return m.curWave(); })
      .Property("MediatorName", +[](M& m) { return m.MediatorName(); })
      .Method("Init", &M::Init)
      .Method("InitWallCharacter", &M::InitWallCharacter)
      .Method("GetListNotificationInterests", &M::GetListNotificationInterests)
      .Method("OnRemove", &M::OnRemove)
      .Method("RemoveCharacter", &M::RemoveCharacter)
      .Params("characterId")
      .Method("OnMonsterBirth", +[](M& m, std::shared_ptr<MonsterCharacterInfo> info, engine::Vector3 position) {
        // The parameter is a shared_ptr, so the call holds its own share of the info and moves it
        // on to the manager. A script that drops its handle during or after the call does not free
        // a record still in use.
        m.OnMonsterBirth(std::move(info), position);
      })
      .Params("monsterInfo", "position")
      .Method("ShowHeroSkillAoe", +[](M& m, int32_t aoeCfgId, int32_t fromId, HeroSkillBaseItem* fromSkill,
                                      engine::Vector3 position) { m.ShowHeroSkillAoe(aoeCfgId, fromId, fromSkill, position); })
      .Params("aoeCfgId", "fromId", "fromSkill", "position")
      .Method("OnWaveStart", &M::OnWaveStart)
      .Params("waveIndex")
      .Method("OnBattleFieldLevelUp", &M::OnBattleFieldLevelUp)
      .Method("ShowHeroSkillEffect", +[](M& m, int32_t effectId, engine::Vector3 position) {
        // Nothing is returned from the lambda, so the script gets no result from this call.
        m.ShowHeroSkillEffect(effectId, position);
      })
      .Params("effectId", "position")
      .Method("GameEnd", &M::GameEnd)
      .Params("isWin")
      .Method("GetCurFightTime", &M::GetCurFightTime)
      .Method("SetFightSpeed", &M::SetFightSpeed)
      .Params("fightSpeed")
      .Method("GetWallHp", &M::GetWallHp)
      .Method("GetWallMaxHp", &M::GetWallMaxHp)
      .Method("GetDamageTotal", &M::GetDamageTotal)
      .Method("GetDamageCountTypeIdList", &M::GetDamageCountTypeIdList)
      .Method("GetDamageCountList", &M::GetDamageCountList)
      .Method("GetKillMonsterCount", +[](M& m, std::optional<int32_t> quality) {
        // The optional itself is tested and not the number, so a quality of 0 is passed on as a
        // value. Without a quality the overload that takes no argument is called.
        return quality ? m.GetKillMonsterCount(*quality) : m.GetKillMonsterCount();
      })
      .Params("quality");

  // Adds no members of its own; a script sees what the base class Module offers.
  Class<BattleFieldUI, Module>(s, "BattleFieldUI");
  RegisterBattleWidgetsBindings(s);
}

// The hero side of the field: pool, slots, per-hero queries and camp bags.
void BindHeroSlots(engine::lua::State& s) {
  using M = BattleFieldManager;
  // Adds to the class that BindField has already bound, with the same name and base, so a new
  // manager method belongs in one of the two lists and not in both. The camp values come as two
  // add and remove pairs, one plain and one ByChildSkill. Both removals take just the hero type,
  // without camp or key, while GetCampHeroProp reads by camp and key without a hero type.
  Class<M, BehaviourMediator>(s, "BattleFieldManager")
      .Method("InitHeroPool", &M::InitHeroPool)
      .Params("typeId")
      .Method("GetHeroItem", &M::GetHeroItem)
      .Params("typeId")
      .Method("OnSelectHero", &M::OnSelectHero)
      .Params("heroTypeId")
      .Method("OnSelectDemoHero", &M::OnSelectDemoHero)
      .Params("heroTypeId", "fightLevel", "pos")
      .Method("OnRemoveHero", &M::OnRemoveHero)
      .Params("heroTypeId")
      .Method("OnHeroListChange", &M::OnHeroListChange)
      .Method("OnMonsterDead", &M::OnMonsterDead)
      .Method("GetHeroCharacter", &M::GetHeroCharacter)
      .Params("heroTypeId")
      .Method("GetHeroUIRootPosition", &M::GetHeroUIRootPosition)
      .Params("heroTypeId")
      .Method("GetHeroAttackFinal", &M::GetHeroAttackFinal)
      .Params("heroTypeId")
      .Method("GetHeroAttackSpeedFinal", &M::GetHeroAttackSpeedFinal)
      .Params("heroTypeId")
      .Method("GetHeroCritRatioFinal", &M::GetHeroCritRatioFinal)
      .Params("heroTypeId")
      .Method("GetHeroCritDamageFinal", &M::GetHeroCritDamageFinal)
      .Params("heroTypeId")
      .Method("GetHeroFightLevel", &M::GetHeroFightLevel)
      .Params("heroTypeId")
      .Method("GetFightHeroCount", +[](M& m, std::optional<int32_t> camp) {
        // As with GetKillMonsterCount, camp 0 is a value and is passed on; an omitted camp calls
        // the overload without an argument.
        return camp ? m.GetFightHeroCount(*camp) : m.GetFightHeroCount();
      })
      .Params("camp")
      .Method("AddCampHeroProps", &M::AddCampHeroProps)
      .Params("heroTypeId", "camp", "key", "v")
      .Method("RemoveCampHeroProps", &M::RemoveCampHeroProps)
      .Params("heroTypeId")
      .Method("AddCampHeroPropsByChildSkill", &M::AddCampHeroPropsByChildSkill)
      .Params("heroId", "parentSkillId", "childSkillId", "camp", "key", "v")
      .Method("RemoveCampHeroPropsByChildSkill", &M::RemoveCampHeroPropsByChildSkill)
      .Params("heroTypeId")
      .Method("GetCampHeroProp", &M::GetCampHeroProp)
      .Params("camp", "key");
}

}  // namespace

void RegisterBattleBindings(engine::lua::State& state) {
  // Actors come first, then the services and the field, so the types are bound before the manager
  // properties that return them. BindHeroSlots is last because it extends the manager class.
  RegisterActorBindings(state);
  BindServices(state);
  BindInput(state);
  BindField(state);
  BindHeroSlots(state);
}

// Ties class names to C++ types in two registries. The component registry covers the manager and
// the views; the module registry at the end repeats the five BattleField classes that are also
// opened as modules.
void RegisterBattleComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<BattleFieldManager>("BattleFieldManager");
  RegisterActorViewComponents();
  ComponentRegistry::Register<BattleFieldUI>("BattleFieldUI");
  ComponentRegistry::Register<BattleFieldStartFightEffectUI>("BattleFieldStartFightEffectUI");
  ComponentRegistry::Register<BattleFieldMonsterTipEffectUI>("BattleFieldMonsterTipEffectUI");
  ComponentRegistry::Register<BattleFieldBossTipEffectUI>("BattleFieldBossTipEffectUI");
  ComponentRegistry::Register<BattleFieldBossInfoUI>("BattleFieldBossInfoUI");
  ComponentRegistry::Register<BattleFieldHeroSkillCdView>("BattleFieldHeroSkillCdView");
  RegisterBattleWidgetsComponents();
  // These five are registered above as components under the same strings. A new module of this
  // kind needs a line in both places, with equal names; BattleFieldManager and
  // BattleFieldHeroSkillCdView are components only.
  ModuleManager::RegisterModuleClass<BattleFieldUI>("BattleFieldUI");
  ModuleManager::RegisterModuleClass<BattleFieldStartFightEffectUI>("BattleFieldStartFightEffectUI");
  ModuleManager::RegisterModuleClass<BattleFieldMonsterTipEffectUI>("BattleFieldMonsterTipEffectUI");
  ModuleManager::RegisterModuleClass<BattleFieldBossTipEffectUI>("BattleFieldBossTipEffectUI");
  ModuleManager::RegisterModuleClass<BattleFieldBossInfoUI>("BattleFieldBossInfoUI");
}
