/*
 * Builds the surroundings in which single actors can be tested without starting a battle. SetUp
 * fills the Lua tables, puts models and templates into the asset loader, lays out a map of named
 * roots and then assembles a field manager from its parts by hand. Tests create a wall or monsters
 * through the character manager and advance them with Tick, which moves the clock and broadcasts
 * over the map. Results are read from the damage numbers under the tip root and from the
 * notifications caught by the Lua callback.
 */
#pragma once
// The actors on real Lua tables, with a battle field manager that is constructed but never
// started: its object stays inactive, so the fixture hands it the clock, the registry (over a
// map of the named roots built here) and the bonus holders itself, and drives the actors by the
// battle broadcasts. Templates of the battle's module bundle are put straight into the loader.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/AssetContainer.h"
#include "assets/AssetReference.h"
#include "assets/GameLoader.h"
#include "assets/LoaderTools.h"
#include "battle/CharacterInfoLogic.h"
#include "battle/FightTickUtils.h"
#include "battle/GemEffectController.h"
#include "battle/MonsterBirthLogic.h"
#include "assets/UrlManager.h"
#include "battle/actors/ActorBindings.h"
#include "battle/actors/DamageTipItem.h"
#include "battle/actors/DamageTipManager.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/actors/WallCharacter.h"
#include "battle/bonus/DevelopEffectMgr.h"
#include "battle/bonus/RaidFeatureManager.h"
#include "battle/field/BattleFieldCSData.h"
#include "battle/field/BattleFieldManager.h"
#include "battle/field/BattleFieldRecord.h"
#include "battle/field/CharacterManager.h"
#include "core/base/LuaFacade.h"
#include "engine/lua/EngineBindings.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Random.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Template.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/UILabel.h"
#include "tests/battle/BattleTestFixture.h"

// Monster rows 501 to 504 cover qualities 1 to 3 and point at the three models. Model 1 has zero
// width, height and x scale, so it also serves for the case of sizes left at zero.
inline const char* kActorTablesScript = R"(
DB.soundCfg = { [1] = { sound = "wall_hurt" }, [2] = { sound = "wall_heal" } }
DB.modelConfig = {
  [1] = {name = "m1", scale_x = 0, scale_y = 2, center = 5, width = 0, height = 0},
  [2] = {name = "m2", scale_x = 1, scale_y = 1, center = 0, width = 60, height = 120},
  [3] = {name = "m3", scale_x = 1, scale_y = 1, center = 0, width = 60, height = 60},
}
DB.monsterBaseCfg = {
  [501] = {base_id = 5, name = "grunt", desc = "", fight_icon = "", quality = 1, model_id = 1},
  [502] = {base_id = 6, name = "chief", desc = "", fight_icon = "", quality = 3, model_id = 2},
  [503] = {base_id = 7, name = "guard", desc = "", fight_icon = "", quality = 2, model_id = 2},
  [504] = {base_id = 8, name = "ghost", desc = "", fight_icon = "", quality = 1, model_id = 3},
}
DB.heroStarLevelCfg = { [11] = { [1] = { skill_ids = {}, props = {} } } }
DB.heroBaseCfg = {
  [11] = {name = "Aria", quality = 3, camp = 2, type = 1, model_id = 2, icon = "", cd_skill_base_id = 0},
}
)";

class ActorTest : public BattleLuaTest {
 protected:
  static inline const std::string kBundle = "UI/ModuleUI/BattleFieldModule.bundle.tavno3d";

  void SetUp() override {
    BattleLuaTest::SetUp();
    // A fixed frame time and fixed seeds for both random streams make each run repeat the same
    // course.
    engine::Application::UseVirtualClock(1.0 / 30);
    engine::Random::InitState(7);
    engine::Random::InitPresentationState(11);
    engine::LayerMask::SetLayerName(8, "Monster");
    engine::LayerMask::SetLayerName(9, "Hide");
    BattleFieldCSData::ins()->raidType = 1;
    BattleFieldRecord::ins()->ClearData();
    Lua(kActorTablesScript);
    engine::lua::RegisterEngineBindings(*lua);
    RegisterActorBindings(*lua);
    GameVars::loader = LoadUtil::LoaderTools::CreateLoader<LoadUtil::GameLoader>();
    module = std::make_shared<AssetContainer>();
    // The loader is keyed by converted URLs, so the bundle name has to go through ConvertUrl here
    // as well. Templates added to the module later are still found, because the container is
    // shared.
    GameVars::loader->data[LoadUtil::LoaderTools::ConvertUrl(kBundle)] = LoadUtil::AssetReference::Create(module);
    AddModel("m1", ActorAnimations());
    AddModel("m2", ActorAnimations());
    // This model has no Die animations, unlike m1 and m2, so a monster of type 504 has none to
    // play at its death.
    AddModel("m3", {{"Standby", 1}, {"Run", 0.5f}});
    // In the templates "$ref" points at the "id" of a node, which ties the tip's textDamage to its
    // own label and the view's hpProgressBar to its bar.
    AddTemplates({{"DamageTipItem", nlohmann::json::parse(R"({"name": "DamageTipItem", "id": "tip", "components": [
                     {"type": "UILabel"}, {"type": "DamageTipItem", "fields": {"textDamage": {"$ref": "tip"}}}]})")},
                  {"BattleFieldMonsterHp", nlohmann::json::parse(R"({"name": "BattleFieldMonsterHp", "children": [
                     {"name": "bar", "id": "bar", "components": [{"type": "UIProgressBar"}]},
                     {"name": "view", "components": [{"type": "CharacterHpView",
                                                      "fields": {"hpProgressBar": {"$ref": "bar"}}}]}]})")}});
    // Captures this, so TearDown has to clear it before the fixture goes away.
    LuaFacade::callback = [this](const std::string& name, const std::any& body, const std::string&) {
      notes.push_back({name, body});
    };

    map = engine::GameObject::Create("Map");
    engine::GameObject* hero = Child(map, "Hero");
    engine::GameObject* posRoot = Child(hero, "posRoot");
    for (int i = 0; i < 6; ++i) slots[i] = Child(posRoot, "pos" + std::to_string(i));
    monsterRoot = Child(map, "Monster");
    heroBulletRoot = Child(map, "HeroEffect");
    monsterBulletRoot = Child(map, "EffectTop");
    wallRoot = Child(map, "Wall");
    cacheRoot = Child(map, "CacheRoot");
    // Whatever is parked under the cache root is inactive through its parent.
    cacheRoot->SetActive(false);

    holder = engine::GameObject::Create("BattleField");
    // Has to come before AddComponent: on an inactive object the manager never starts, and the
    // parts below can be put in by hand.
    holder->SetActive(false);
    field = holder->AddComponent<BattleFieldManager>();
    field->uiWidth = 1280;
    field->uiHeight = 720;
    field->fightTickUtils = std::make_unique<FightTickUtils>();
    field->characterInfoLogic = std::make_unique<CharacterInfoLogic>();
    field->characterInfoLogic->Init();
    field->monsterBirthLogic = std::make_unique<MonsterBirthLogic>();
    field->gemEffectController = std::make_unique<GemEffectController>();
    field->developEffectMgr = std::make_unique<DevelopEffectMgr>();
    field->featureManager = std::make_unique<RaidFeatureManager>();
    field->characterManager = std::make_unique<CharacterManager>();
    tipRoot = Child(map, "DamageTip");
    field->damageTipManager = std::make_unique<DamageTipManager>();
    // The tip manager gets its root before any actor can show a number.
    field->damageTipManager->Init(tipRoot);
    std::array<CharacterManager::Root, 6> roots;
    for (int i = 0; i < 6; ++i) roots[i] = slots[i];
    // Comes last, as it needs the roots created above; the six hero slots go in by index.
    field->characterManager->Init(roots, heroBulletRoot, monsterRoot, monsterBulletRoot, cacheRoot);
  }

  // The callback and the layer names are global and would leak into the next test; the raid type
  // likewise lives in a singleton and goes back to 0.
  void TearDown() override {
    LuaFacade::callback = nullptr;
    engine::LayerMask::ResetNames();
    BattleFieldCSData::ins()->raidType = 0;
    BattleLuaTest::TearDown();
  }

  // Passing false keeps the local transform, so a child starts at its parent's origin instead of
  // holding its world position.
  static engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
  }

  // Puts templates into the loader under the battle's module bundle.
  void AddTemplates(const std::vector<std::pair<std::string, nlohmann::json>>& templates) {
    // Adding a name again replaces the earlier template.
    for (const auto& [name, node] : templates) module->dicPrefab[name] = std::make_shared<engine::Template>(name, node);
  }

  // A loaded body model whose skeleton holds these animations (name, seconds).
  void AddModel(const std::string& modelName, const std::vector<std::pair<std::string, float>>& animations) {
    nlohmann::json anims = nlohmann::json::array();
    for (const auto& [name, seconds] : animations) anims.push_back({{"name", name}, {"duration", seconds}});
    nlohmann::json node = {
        {"name", "Model_" + modelName},
        {"components",
         {{{"type", "SkeletonAnimation"}, {"fields", {{"skeletonData", {{"name", modelName}, {"animations", anims}}}}}}}}};
    // Stored under the path UrlManager builds for a body, so the lookup by model name finds it
    // without loading a file.
    GameVars::loader->data[LoadUtil::LoaderTools::ConvertUrl(UrlManager::GetBodyPath(modelName))] =
        LoadUtil::AssetReference::Create(std::make_shared<engine::Template>("Model_" + modelName, node));
  }

  static std::vector<std::pair<std::string, float>> ActorAnimations() {
    return {{"Standby", 1}, {"Run", 0.5f}, {"Die", 1}, {"Die01", 0.4f}, {"Die02", 0.5f}, {"Die03", 0.6f}};
  }

  // The wall on its root, with a skeleton of the three state loops and one coloured material
  // shared by two meshes.
  WallCharacter* MakeWall(double hp, double maxHp, double shield = 0) {
    // The skeleton and renderers are built before the wall is created and given its root, so
    // InitRoot finds a complete model below wallRoot.
    auto data = std::make_shared<engine::SkeletonData>();
    data->name = "Wall";
    data->animations = {{"LoopA", 1}, {"LoopB", 1}, {"LoopC", 1}};
    engine::GameObject* model = Child(wallRoot, "Model");
    spine = model->AddComponent<engine::SkeletonAnimation>();
    spine->SetSkeletonData(data);
    skeletonData = data;
    material = std::make_shared<engine::Material>("wall");
    material->AddColorProperty("_BaseColor");
    model->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    // Both meshes hold the same material object, so a colour written to the shared material would
    // show on the two of them.
    Child(model, "Part")->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);

    auto info = std::make_shared<WallCharacterInfo>();
    info->id = CharacterInfoLogic::WallId;
    info->SetValue(CharacterPropsId::Id, CharacterInfoLogic::WallId);
    info->SetValue(CharacterPropsId::Hp, hp);
    info->SetValue(CharacterPropsId::MaxHpFinal, maxHp);
    // Without a shield the property isn't set at all, which differs from storing a 0.
    if (shield > 0) info->SetValue(CharacterPropsId::Shield, shield);
    WallCharacter* wall = field->characterManager->CreateWallCharacter(info);
    wall->transform()->SetParent(wallRoot->transform(), false);
    wall->transform()->localPosition = engine::Vector3(0, -300, 0);
    // The field has to know the wall as well, since creating it through the character manager
    // isn't relied on to set this.
    field->wallCharacter = wall;
    wall->InitRoot(wallRoot);
    return wall;
  }

  std::shared_ptr<MonsterCharacterInfo> MonsterInfo(int32_t typeId, double hp = 100) {
    auto info = std::make_shared<MonsterCharacterInfo>();
    info->typeId = typeId;
    // Raised before use, so the first monster gets MonsterIdMin + 1 and no two in a test share an
    // id.
    info->id = ++monsterIds;
    info->SetValue(CharacterPropsId::Id, info->id);
    info->SetValue(CharacterPropsId::Hp, hp);
    info->SetValue(CharacterPropsId::MaxHpFinal, hp);
    // Model and quality repeat the rows of monsterBaseCfg by hand: 501 has model 1, 504 model 3
    // and the others 2, while 502 has quality 3, 503 quality 2 and the rest 1. Change the table
    // and these lines together.
    info->SetValue(CharacterPropsId::ModelId, typeId == 501 ? 1 : typeId == 504 ? 3 : 2);
    info->SetValue(CharacterPropsId::Quality, typeId == 502 ? 3 : typeId == 503 ? 2 : 1);
    info->SetValue(CharacterPropsId::MoveSpeed, 100.0);
    info->SetValue(CharacterPropsId::AttackDistance, 50.0);
    return info;
  }

  // The position is set after creation, so anything an actor does while being created still sees
  // the earlier one.
  MonsterCharacter* SpawnMonster(int32_t typeId, engine::Vector3 pos = {0, 200, 0}, double hp = 100) {
    MonsterCharacter* m = field->characterManager->CreateMonsterCharacter(MonsterInfo(typeId, hp));
    m->transform()->localPosition = pos;
    return m;
  }

  // One battle tick of frame time dt: the clock, then "FightUpdate" to every actor.
  void Tick(float dt) {
    // The clock moves first, so the actors see the new time in the same tick. The manager's object
    // isn't under the map, so the broadcast doesn't reach it.
    field->fightTickUtils->Update(dt);
    map->BroadcastMessage("FightUpdate");
  }

  // The text of the newest damage number, empty when none was shown.
  std::string LastTip() const {
    int n = tipRoot->transform()->childCount();
    if (n == 0) return {};
    // New tips are taken to be the last child of the root. A tip without its component or label
    // gives "?", which keeps it apart from the empty text for no tip.
    auto* item = tipRoot->transform()->GetChild(n - 1)->gameObject()->GetComponent<DamageTipItem>();
    return item && item->textDamage ? item->textDamage->text() : std::string("?");
  }
  int TipCount() const { return tipRoot->transform()->childCount(); }

  int CountNotes(const std::string& name) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise; names have to match in full.
    for (const auto& [k, b] : notes) n += k == name;
    return n;
  }

  engine::GameObject* map = nullptr;
  engine::GameObject* holder = nullptr;
  std::array<engine::GameObject*, 6> slots{};
  engine::GameObject* monsterRoot = nullptr;
  engine::GameObject* heroBulletRoot = nullptr;
  engine::GameObject* monsterBulletRoot = nullptr;
  engine::GameObject* wallRoot = nullptr;
  engine::GameObject* cacheRoot = nullptr;
  engine::GameObject* tipRoot = nullptr;
  BattleFieldManager* field = nullptr;
  engine::SkeletonAnimation* spine = nullptr;
  engine::SkeletonDataPtr skeletonData;
  engine::MaterialPtr material;
  int32_t monsterIds = CharacterInfoLogic::MonsterIdMin;
  std::vector<std::pair<std::string, std::any>> notes;
  // Kept so that AddTemplates can go on filling the container the loader already refers to.
  std::shared_ptr<AssetContainer> module;
};
