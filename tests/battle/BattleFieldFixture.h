#pragma once
// One battle on real parts: the module framework of ModuleTest (a Lua main state with the system's
// bindings, bundles packed by tools/assetpack, a configuration pack with module rows), the battle's
// bindings and configuration tables in DB[name] (the row functions of BattleTestFixture.h), a map
// bundle "Effect/BattleMap.tavno3d" whose template holds the named roots, the battle module bundle,
// a seeded engine::Random and the virtual clock at 30 frames a second. The scripts record every
// battle notification as name(body)@frame:battle time in Battle[].
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "assets/BaseLoader.h"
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

// The whole battle as a game's scripts drive it. Tables: heroes 11 (a locking bullet whose hit
// opens an area) and 12 (an area at its target that slows what it hits), monsters 1 (walks to the
// wall and strikes it), 2 (fires bullets down at the wall from afar) and 3 (the boss), stage 2 of
// two waves with the wave banner on wave 1 and the boss banner on wave 2, and the wall. Game.Start
// fills the battle input, resets the record and opens "BattleFieldUI" through "HANDLE_MODULE";
// Game.Update (once a frame, as the heartbeat would) fills the hero pool and places the heroes
// once the manager has started, and pauses and resumes the battle when asked. Every notification
// is kept in Game.log as frame:battle time name(body), frames counted from Game.Start.
inline const char* kWholeBattleScripts = R"LUA(
DB.modelConfig[5] = { name = "Ghoul", width = 80, height = 80, center = 0, scale_x = 1, scale_y = 1 }
DB.modelConfig[6] = { name = "Bolt", width = 20, height = 20, center = 0, scale_x = 1, scale_y = 1 }
DB.modelConfig[7] = { name = "Blast", width = 0, height = 0, center = 0, scale_x = 1, scale_y = 1 }
DB.modelConfig[8] = { name = "Rock", width = 20, height = 20, center = 0, scale_x = 1, scale_y = 1 }
DB.heroBaseCfg = {
  [11] = { name = "Archer", quality = 3, camp = 1, type = 3, model_id = 5, icon = "", cd_skill_base_id = 0 },
  [12] = { name = "Sage", quality = 3, camp = 2, type = 5, model_id = 5, icon = "", cd_skill_base_id = 0 },
}
DB.heroStarLevelCfg = {
  [11] = { [1] = { skill_ids = { 601 }, props = {} } },
  [12] = { [1] = { skill_ids = { 602 }, props = {} } },
}
-- What the player's heroes bring to the pool: attack, attack speed, crit ratio and crit damage.
HeroStats = { [11] = { 30, 150, 30, 150 }, [12] = { 25, 100, 20, 150 } }
DB.heroFightLevelCfg = {}
for l = 1, 5 do DB.heroFightLevelCfg[l] = { attack_multi = 1, attack_speed_multi = 1 } end
DB.heroManualCfg = {}
DB.fetterCfg = {}
DB.fetterEffectCfg = {}
DB.battleFieldSoundCfg = {}
for _, t in ipairs({ 1, 2, 3, 11, 12 }) do DB.battleFieldSoundCfg[t] = { skill_sounds = {} } end
DB.heroSkillConfig = {
  [601] = { base_id = 601, type = 1, cd = 0, common_cd = 0, ani_action = "Attack", need_target = 1,
            release_target_type = 2, attack_distance = 3000, ani_bullet_id = 1, ani_bullet_count = 1,
            ani_bullet_times = 1, bullet_target_type = 1, ani_bullet_hit_param_id = 1, effect_target_type = 8,
            damage_rate = 100 },
  [602] = { base_id = 602, type = 2, cd = 2, common_cd = 0, ani_action = "Attack", need_target = 1,
            release_target_type = 2, attack_distance = 3000, ani_aoe_id = 2, ani_aoe_count = 1, aoe_target_type = 2,
            effect_target_type = 8, damage_rate = 100, buff_ids = { 1 } },
}
DB.heroSkillEffectCfg = {}
DB.bulletConfig = {
  [1] = { model_id = 6, hit_times = 1, move_speed = 900 },
  [11] = { model_id = 8, hit_times = 1, move_speed = 400 },
}
DB.skillBulletParamCfg = {}
DB.skillBulletHitParamCfg = { [1] = { base_id = 1, aoe_id = 1, damage_rate = 100 } }
DB.skillAoeCfg = {
  [1] = { model_id = 7, begin_effect_time = 0, life_time = 0.5, loop_time = 0, is_trigger_skill_effect = 0,
          damage_rate = 0, box_bounding = { radius = 60 } },
  [2] = { model_id = 7, begin_effect_time = 0.2, life_time = 1, loop_time = 0, is_trigger_skill_effect = 1,
          damage_rate = 100, box_bounding = { width = 200, height = 160 } },
}
DB.buffCfg = { [1] = { base_id = 1, group_id = 1, state = 2, replace_type = 3, loop_time = 0, life_time = 2,
                       props = { [183] = -30 } } }
DB.monsterSkillConfig = {
  [801] = { base_id = 801, type = 1, cd = 1, ani_action = "Attack", need_target = 1, release_target_type = 6,
            effect_target_type = 11, damage_rate = 100 },
  [802] = { base_id = 802, type = 1, cd = 1.5, ani_action = "Attack", need_target = 1, release_target_type = 6,
            ani_bullet_id = 11, ani_bullet_count = 1, ani_bullet_times = 1, effect_target_type = 11, damage_rate = 100 },
}
DB.monsterSkillEffectCfg = {}
local function monster(base, quality, exp, skill, props)
  return { base_id = base, name = "m" .. base, desc = "", fight_icon = "", quality = quality, model_id = 5,
           exp = exp, attack_type = 1, skill_ids = { skill }, immune_states = {}, immune_effects = {}, props = props }
end
DB.monsterBaseCfg[1] = monster(1, 1, 5, 801, { [161] = 60, [101] = 10, [111] = 100, [181] = 120, [191] = 40 })
DB.monsterBaseCfg[2] = monster(2, 2, 20, 802, { [161] = 90, [101] = 10, [111] = 100, [181] = 100, [191] = 400 })
DB.monsterBaseCfg[3] = monster(3, 3, 50, 801, { [161] = 240, [101] = 30, [111] = 100, [181] = 80, [191] = 40 })
DB.stageBaseCfg[2] = { name = "Stage2", hero_plane = "plane1", map_res = "BattleMap@BattleMap", waves = { 201, 202 },
                       tip_waves = { 1 }, tip_boss_wave = 2, tip_boss_id = 3 }
DB.stageWaveCfg[201] = { start_time = 0, boss_group = {}, monster_group = {
  { birth_time = 1, monster_id = 1, number = 3, interval = 1 },
  { birth_time = 2, monster_id = 2, number = 1, interval = 1 } } }
DB.stageWaveCfg[202] = { start_time = 0, boss_group = {}, monster_group = {
  { birth_time = 9, monster_id = 1, number = 2, interval = 0.5 },
  { birth_time = 10, monster_id = 3, number = 1, interval = 1 } } }

Game = { log = {}, ends = {}, frame0 = 0, step = "idle" }

local function Body(body)
  local t = type(body)
  if t == "number" then return string.format("%.17g", body) end
  if t == "string" or t == "boolean" or t == "nil" then return tostring(body) end
  if t == "userdata" then
    local ok, text = pcall(function() return body:ToString() end)
    if ok and type(text) == "string" then return text end
  end
  return t
end

local base = LuaFacade.fnNotification
LuaFacade.fnNotification = function(name, body, kind)
  if Game.step ~= "idle" then
    local frame, time = BattleClock()
    Game.log[#Game.log + 1] = string.format("%d:%.4f %s(%s)", frame - Game.frame0, time, name, Body(body))
    if name == "BATTLE_FIELD_WALL_HP_CHANGE" then Game.log[#Game.log] = Game.log[#Game.log] .. " hp " .. BattleFieldManager.ins:GetWallHp() end
    if name == "BATTLE_FIELD_GAME_END" then Game.ends[#Game.ends + 1] = body end
  end
  base(name, body, kind)
end

-- o: stage, heroes (type ids), speed (fight speed), pauseAt (battle time), pauseFrames.
function Game.Start(o)
  Game.o = o
  Game.log, Game.ends, Game.step = {}, {}, "opening"
  Game.frame0 = BattleClock()
  local d = BattleFieldCSData.ins
  d:OnFightStart()
  d.raidType = 1
  d.stageId = o.stage or 2
  d.waveIndex = 0
  BattleFieldRecord.ins:OnFightStart()
  AppFacade.instance:SendNotification("HANDLE_MODULE", ModuleParams("BattleFieldUI", ModuleParams.act_Open, nil, false))
end

function Game.Update()
  local f = BattleFieldManager.ins
  if Game.step == "opening" and f ~= nil and f.wallCharacter ~= nil then
    for _, t in ipairs(Game.o.heroes) do
      local item, stats = f:InitHeroPool(t), HeroStats[t]
      item:SetStar(1)
      item:SetAttack(stats[1])
      item:SetAttackSpeed(stats[2])
      item:SetCrit(stats[3])
      item:SetCritDamage(stats[4])
    end
    for _, t in ipairs(Game.o.heroes) do f:OnSelectHero(t) end
    if Game.o.speed then f:SetFightSpeed(Game.o.speed) end
    Game.step = "fighting"
  elseif Game.step == "fighting" and Game.o.pauseAt and f:GetCurFightTime() >= Game.o.pauseAt then
    f.isPause = true
    Game.step, Game.paused = "paused", 0
  elseif Game.step == "paused" then
    Game.paused = Game.paused + 1
    if Game.paused >= Game.o.pauseFrames then
      f.isPause = false
      Game.step = "resumed"
    end
  end
end

-- What the battle reports at its end: kills, damage total, the sums by type (largest first), the wall.
function Game.Result()
  local f = BattleFieldManager.ins
  local sums, types = {}, f:GetDamageCountTypeIdList()
  for i, v in ipairs(f:GetDamageCountList()) do sums[#sums + 1] = types[i] .. ":" .. string.format("%.17g", v) end
  return string.format("kills %d damage %.17g sums %s wall %.17g", f:GetKillMonsterCount(), f:GetDamageTotal(),
                       table.concat(sums, "/"), f:GetWallHp())
end
function Game.LogText() return table.concat(Game.log, "\n") end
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

  // The whole-battle setting: kWholeBattleScripts over the tables of kBattleFieldScripts, a
  // skeleton model for heroes and monsters whose animations last set times, and the bullet and
  // area visuals, packed with the battle's bundles.
  void PackWholeBattle() {
    LoadUtil::AssetBundleLoader::AddAutoDecodeUrl("Effect");
    const std::string ghoul = "AvatarRes/Model/Model_Ghoul.tavno3d/";
    Source(ghoul + "Ghoul.skel", R"({"name": "Ghoul",
      "animations": [{"name": "Standby", "duration": 1.0}, {"name": "Run", "duration": 0.8},
                     {"name": "Attack", "duration": 0.5}, {"name": "Die", "duration": 1.0},
                     {"name": "Die01", "duration": 1.0}, {"name": "Die02", "duration": 1.0},
                     {"name": "Die03", "duration": 1.0}],
      "bones": [{"name": "hit", "x": 0, "y": 40}]})");
    Source(ghoul + "Ghoul.prefab", R"({"name": "Ghoul", "children": [{"name": "spine", "components": [
        {"type": "SkeletonAnimation", "fields": {"skeletonData": "Ghoul", "timeScale": 1}},
        {"type": "MeshRenderer", "fields": {"sharedMaterials": [
          {"name": "ghoul", "renderQueue": 3000, "colors": {"_BaseColor": [1, 1, 1, 1]}}]}}]}]})");
    Source(ghoul + "bundle.json", R"({"mainAsset": "Ghoul.prefab"})");
    for (const char* fx : {"Bolt", "Blast", "Rock"})
      Source(std::string("Effect/") + fx + ".tavno3d/" + fx + ".prefab",
             std::string(R"({"name": ")") + fx +
                 R"(", "components": [{"type": "ParticleSystem", "fields": {"duration": 0.5, "startLifetime": 0.5}}]})");
    PackBattle();
    Run(kWholeBattleScripts);
  }

  struct BattleRun {
    std::string log;     // every notification, as Game.log keeps it
    std::string result;  // Game.Result() at the end
    std::vector<bool> ends;
    std::vector<float> spawnX;  // each monster's x where it was born, in birth order
    int frames = 0;             // frames played until the end
  };
  // One battle from Game.Start(options) with both random streams seeded, until it ends (at most
  // maxFrames), then two more seconds in which a second end would show. onFrame runs after each
  // frame.
  BattleRun PlayBattle(const std::string& options, uint32_t seed = 20240611, uint32_t presentationSeed = 7,
                       int maxFrames = 3000, const std::function<void()>& onFrame = {}) {
    engine::Random::InitState(seed);
    engine::Random::InitPresentationState(presentationSeed);
    Run("Game.Start(" + options + ")");
    BattleRun r;
    std::set<int32_t> born;
    auto frame = [&] {
      Run("Game.Update()");
      engine::Application::RunFrame();
      for (MonsterCharacter* m : Monsters())
        if (m->info && born.insert(m->info->id).second) r.spawnX.push_back(m->transform()->localPosition.x);
      if (onFrame) onFrame();
    };
    for (; r.frames < maxFrames && Lua<int32_t>("#Game.ends") == 0; ++r.frames) frame();
    for (int i = 0; i < 60; ++i) frame();
    r.log = Lua<std::string>("Game.LogText()");
    r.result = field() ? Lua<std::string>("Game.Result()") : "no battle";
    const int n = Lua<int32_t>("#Game.ends");
    for (int i = 1; i <= n; ++i) r.ends.push_back(Lua<bool>("Game.ends[" + std::to_string(i) + "]"));
    return r;
  }
  // The battle window closed and the scripts idle again.
  void EndBattle() {
    Run("Game.step = 'idle'");
    Close("BattleFieldUI");
    RunFrames(5);
  }
  // Every error and exception logged.
  int Errors() const {
    int n = 0;
    for (const auto& l : logs)
      if (l.type == engine::LogType::Error || l.type == engine::LogType::Exception) {
        ++n;
        std::cerr << "error: " << l.text << "\n";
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
