#pragma once
// One battle on real parts: the module framework of ModuleTest (a Lua main state with the system's
// bindings, bundles packed by tools/assetpack, a configuration pack with module rows), the battle's
// bindings and configuration tables in DB[name] (the row functions of BattleTestFixture.h), a map
// bundle "Effect/BattleMap.tavno3d" whose template holds the named roots, the battle module bundle,
// a seeded engine::Random and the virtual clock at 30 frames a second. The scripts record every
// battle notification as name(body)@frame:battle time in Battle[].
#include <cstdlib>
#include <string>
#include <vector>

#include "battle/BattleBindings.h"
#include "battle/CharacterInfoLogic.h"
#include "battle/DamageLogic.h"
#include "battle/MonsterBirthLogic.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/config/BattleConfigs.h"
#include "battle/field/BattleFieldCSData.h"
#include "battle/field/BattleFieldManager.h"
#include "battle/field/BattleFieldRecord.h"
#include "core/config/LuaConfigHelp.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "tests/battle/BattleTestFixture.h"
#include "tests/core/module/ModuleTestFixture.h"

inline constexpr const char* kBattleMapUrl = "Effect/BattleMap.tavno3d";
inline constexpr const char* kBattleModuleUrl = "UI/ModuleUI/BattleFieldModule.bundle.tavno3d";
inline constexpr const char* kBattleUiUrl = "UI/ModuleUI/BattleFieldUI.tavno3d";
inline constexpr const char* kBattleTipsUrl = "UI/ModuleUI/BattleFieldTips.tavno3d";

// The battle's notifications and the default tables: stage 1 of the main stages with one wave of
// one monster at battle time 2, a wall of 1000 hit points at y 100, monsters that do not move.
inline const char* kBattleFieldScripts = R"LUA(
Battle = {}
local base = LuaFacade.fnNotification
LuaFacade.fnNotification = function(name, body, kind)
  if string.sub(name, 1, 13) == "BATTLE_FIELD_" then
    local frame, time = BattleClock()
    Battle[#Battle + 1] = string.format("%s(%s)@%d:%.3f", name, tostring(body), frame, time)
  end
  if name == "WINDOW_OPEN_OR_CLOSE_FINISH" then
    Opened[#Opened + 1] = body:ToString()
  end
  base(name, body, kind)
end
Opened = {}
function BattleText() return table.concat(Battle, ",") end
function OpenedText() return table.concat(Opened, ",") end

HeroInfoWin = class("HeroInfoWin", LuaWindowModule)

DB.stageBaseCfg = {
  [1] = { name = "Stage1", hero_plane = "plane1", map_res = "BattleMap@BattleMap", waves = { 101 },
          tip_waves = {}, tip_boss_wave = 0, tip_boss_id = 0 },
}
DB.stageWaveCfg = {
  [101] = { start_time = 0, monster_group = { { birth_time = 2, monster_id = 1, number = 1, interval = 1 } },
            boss_group = {} },
}
DB.wallCfg = { props = { [161] = 1000, [171] = 10 }, y = 100 }
local function monster(quality, exp)
  return { base_id = 1, name = "m", desc = "d", fight_icon = "i", quality = quality, model_id = 1, exp = exp,
           attack_type = 1, skill_ids = {}, immune_states = {}, immune_effects = {},
           props = { [161] = 30, [101] = 10, [181] = 0, [191] = 50 } }
end
DB.monsterBaseCfg = { [1] = monster(1, 5), [2] = monster(2, 20), [3] = monster(3, 50) }
DB.monsterBirthPositionCfg = {
  [1] = { min_x = -100, max_x = 100, y = 900 },
  [2] = { min_x = -50, max_x = 50, y = 900 },
  [3] = { min_x = 0, max_x = 0, y = 900 },
}
DB.heroFightLevelCfg = { [1] = { attack_multi = 1, attack_speed_multi = 1 } }
DB.modelConfig = { [1] = { name = "Slime", width = 80, height = 80, center = 0, scale_x = 1, scale_y = 1 } }
DB.soundCfg = { [1] = { sound = "wall_hurt" }, [2] = { sound = "wall_heal" }, [11] = { sound = "hero_place" },
  [12] = { sound = "hero_level_up" }, [15] = { sound = "hero_remove" }, [16] = { sound = "start" },
  [17] = { sound = "wave" }, [18] = { sound = "boss" } }
)LUA";

// Every window request ("HANDLE_MODULE" open) as name(data)[!]@battle time; "!" marks a modal mask.
class WindowRequestRecorder : public engine::mvc::Mediator {
 public:
  explicit WindowRequestRecorder(std::vector<std::string>* out) : Mediator("WindowRequestRecorder"), out_(out) {}
  std::vector<std::string> ListNotificationInterests() const override { return {"HANDLE_MODULE"}; }
  void HandleNotification(const engine::mvc::INotification& n) override {
    auto p = ModuleParams::FromBody(n.Body());
    if (!p || p->action != ModuleParams::act_Open) return;
    std::string data = "nil";
    if (const int32_t* v = std::any_cast<int32_t>(&p->data)) data = std::to_string(*v);
    BattleFieldManager* field = BattleFieldManager::ins;
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", field ? field->GetCurFightTime() : -1.0f);
    out_->push_back(p->moduleName + "(" + data + ")" + (p->isModel ? "!" : "") + "@" + time);
  }

 private:
  std::vector<std::string>* out_;
};

class BattleFieldTest : public ModuleTest {
 public:
  void SetUp() override {
    ModuleTest::SetUp();
    BattleConfigs::ResetForTest();
    LuaConfigHelp::ResetForTest();
    BattleFieldCSData::ResetForTest();
    BattleFieldRecord::ins()->ClearData();
    engine::Random::InitState(20240611);
    engine::Random::InitPresentationState(7);
    RegisterBattleBindings(*state);
    lua_register(state->L(), "BattleClock", &BattleClock);
    state->DoString(kBattleTablesScript, "=BattleTables");
    state->DoString(kBattleFieldScripts, "=BattleFieldScripts");
    AppFacade::instance()->RegisterMediator(std::make_shared<WindowRequestRecorder>(&requests));
  }

  void TearDown() override {
    ModuleTest::TearDown();
    BattleConfigs::ResetForTest();
    LuaConfigHelp::ResetForTest();
    BattleFieldCSData::ResetForTest();
  }

  // The frame and the battle time (-1 without a battle).
  static int BattleClock(lua_State* L) {
    lua_pushinteger(L, engine::Time::frameCount());
    BattleFieldManager* field = BattleFieldManager::ins;
    lua_pushnumber(L, field ? field->GetCurFightTime() : -1.0);
    return 2;
  }

  // The map template: the named roots of a battle map, plus extra children of the root.
  static std::string MapTemplate(const std::string& name = "BattleMap", bool withMonsterRoot = true) {
    std::string pos;
    for (int i = 0; i < 6; ++i) pos += std::string(i ? "," : "") + R"({"name": "pos)" + std::to_string(i) + R"("})";
    std::string kids = R"({"name": "Hero", "children": [{"name": "posRoot", "children": [)" + pos + "]}]}";
    if (withMonsterRoot) kids += R"(,{"name": "Monster"})";
    kids += R"(,{"name": "HeroEffect"},{"name": "EffectTop"},{"name": "EffectBottom"},{"name": "Wall"},)"
            R"({"name": "Build", "children": [{"name": "Pos"}]})";
    return R"({"name": ")" + name + R"(", "children": [)" + kids + "]}";
  }

  // Packs the battle's bundles and writes the module rows. mapTemplate is the map bundle's
  // "BattleMap" asset; another name leaves the bundle without it.
  void PackBattle(const std::string& mapTemplate = MapTemplate(), const std::string& mapAssetName = "BattleMap") {
    Source(std::string(kBattleMapUrl) + "/" + mapAssetName + ".prefab", mapTemplate);
    Source(std::string(kBattleModuleUrl) + "/HeroPlaneItem.prefab",
           R"({"name": "HeroPlaneItem", "components": [{"type": "CommonPaintTexture"}]})");
    for (const char* plane : {"plane1", "p"})
      Source(std::string("Texture/UI/BattleFieldModule/") + plane + ".tavno3d/" + plane + ".txt", "plane");
    for (const char* item : {"DamageTipItem", "HeroNameItem", "HeroSkillCdView", "BattleFieldMonsterHp"})
      Source(std::string(kBattleModuleUrl) + "/" + item + ".prefab", R"({"name": ")" + std::string(item) + R"("})");
    // The monsters' model (no skeleton: a death then ends at once).
    Source("AvatarRes/Model/Model_Slime.tavno3d/Slime.prefab", R"({"name": "Slime"})");
    Source("AvatarRes/Model/Model_Slime.tavno3d/bundle.json", R"({"mainAsset": "Slime"})");
    Source(std::string(kBattleUiUrl) + "/BattleFieldUI.prefab", R"({"name": "BattleFieldUI", "layer": 5})");
    for (const char* win : {"StartFight", "MonsterTip", "BossTip", "BossInfo", "HeroInfo"})
      Source(std::string(kBattleTipsUrl) + "/" + win + ".prefab", ViewTemplate(win));
    PackAndLoad();
    SetTable({
        {"BattleFieldUI", "BattleFieldUI", "", kBattleUiUrl, "BattleFieldUI", {kBattleUiUrl, kBattleModuleUrl, kBattleMapUrl},
         {kBattleUiUrl, kBattleModuleUrl, kBattleMapUrl}, "UIBaseView2"},
        {"BattleFieldStartFightEffectUI", "BattleFieldStartFightEffectUI", "", kBattleTipsUrl, "StartFight", {kBattleTipsUrl}, {kBattleTipsUrl}},
        {"BattleFieldMonsterTipEffectUI", "BattleFieldMonsterTipEffectUI", "", kBattleTipsUrl, "MonsterTip", {kBattleTipsUrl}, {kBattleTipsUrl}},
        {"BattleFieldBossTipEffectUI", "BattleFieldBossTipEffectUI", "", kBattleTipsUrl, "BossTip", {kBattleTipsUrl}, {kBattleTipsUrl}},
        {"BattleFieldBossInfoUI", "BattleFieldBossInfoUI", "", kBattleTipsUrl, "BossInfo", {kBattleTipsUrl}, {kBattleTipsUrl}},
        {"HeroBattleFieldInfoUI", "", "HeroInfoWin", kBattleTipsUrl, "HeroInfo", {kBattleTipsUrl}, {kBattleTipsUrl}},
    });
  }

  // The scripts fill the battle input (raid type, stage, endless wave) and open the window; runs
  // frames until the manager exists.
  bool StartBattle(int raidType = 1, int stageId = 1, int endlessWave = 0) {
    Run("local d = BattleFieldCSData.ins d:OnFightStart() d.raidType = " + std::to_string(raidType) +
        " d.stageId = " + std::to_string(stageId) + " d.waveIndex = " + std::to_string(endlessWave) +
        " BattleFieldRecord.ins:OnFightStart()");
    Open("BattleFieldUI");
    return RunUntil([] { return BattleFieldManager::ins != nullptr; });
  }

  BattleFieldManager* field() const { return BattleFieldManager::ins; }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) engine::Application::RunFrame();
  }
  // Frames until the battle clock reaches t (at most maxFrames).
  bool RunToBattleTime(float t, int maxFrames = 3000) {
    return RunUntil([&] { return field() && field()->GetCurFightTime() >= t; }, maxFrames);
  }
  std::string BattleNotes() { return Lua<std::string>("BattleText()"); }
  std::string OpenedWindows() { return Lua<std::string>("OpenedText()"); }
  void ClearNotes() {
    Run("Battle = {} Opened = {}");
    requests.clear();
  }
  // The window requests naming part.
  std::vector<std::string> Requests(const std::string& part) const {
    std::vector<std::string> out;
    for (const auto& r : requests)
      if (r.find(part) != std::string::npos) out.push_back(r);
    return out;
  }

  // A hero outside the map (no broadcasts reach it) with a bare bag: type id, hero type and props.
  HeroCharacter* MakeHero(int32_t typeId, const PropsMap& props = {}, int32_t heroType = 1) {
    engine::GameObject* go = engine::GameObject::Create("TestHero" + std::to_string(typeId));
    HeroCharacter* hero = go->AddComponent<HeroCharacter>();
    auto info = std::make_shared<HeroCharacterInfo>();
    info->InitProps(std::make_shared<PropsMap>(props));
    info->SetValue(CharacterPropsId::Hp, 1);
    info->SetValue(CharacterPropsId::HeroType, heroType);
    info->SetValue(CharacterPropsId::TypeId, typeId);
    info->typeId = typeId;
    hero->info = info;
    hero->skillConditionManager = std::make_unique<SkillConditionManager>();
    return hero;
  }
  // A monster of type 1 under the monster root with its bag's amounts replaced by props.
  MonsterCharacter* MakeMonster(const PropsMap& props, const engine::Vector3& position = {}) {
    field()->OnMonsterBirth(field()->characterInfoLogic->CreateMonsterCharacterInfo(1), position);
    MonsterCharacter* m = Monsters().back();
    for (const auto& [k, v] : props) m->info->SetValue(k, v);
    return m;
  }
  std::vector<MonsterCharacter*> Monsters() const {
    std::vector<MonsterCharacter*> out;
    if (field() && field()->monsterBirthLogic)
      for (const auto& m : field()->monsterBirthLogic->monsterList())
        if (m) out.push_back(m.get());
    return out;
  }
  // Kills every live monster with an execution by hero.
  void KillAll(HeroCharacter* hero) {
    for (MonsterCharacter* m : Monsters()) field()->damageLogic->OnHandlerExecuteMonsterDamage(hero, m);
  }

  // Errors and exceptions logged, leaving out the avatars' model loading (no skeletons yet).
  int Faults() const {
    int n = 0;
    for (const auto& l : logs)
      if ((l.type == engine::LogType::Error || l.type == engine::LogType::Exception) &&
          l.text.rfind("AvatarController", 0) != 0) {
        ++n;
        std::cerr << "fault: " << l.text << "\n";
      }
    return n;
  }

  std::vector<std::string> requests;
  int CountNotes(const std::string& part) {
    std::string all = BattleNotes();
    int n = 0;
    for (std::size_t p = all.find(part); p != std::string::npos; p = all.find(part, p + 1)) ++n;
    return n;
  }
};
