// The battle clock's update with 2,000 repeating timers that all fire every update (half scaled,
// half unscaled), beside a plain loop over the same std::function callbacks with the same
// parameters; a cached hero skill lookup, beside std::unordered_map::find on the same ids; and the
// battle's broadcast walk over a map, beside plain virtual calls on its actors.
#include <benchmark/benchmark.h>

#include <any>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/FightTickUtils.h"
#include "battle/actors/BaseCharacter.h"
#include "battle/field/BattleFieldManager.h"
#include "core/base/FightMessage.h"
#include "engine/runtime/Application.h"
#include "engine/scene/GameObject.h"
#include "battle/config/BattleConfigs.h"
#include "battle/config/HeroSkillConfig.h"
#include "core/base/LuaMainState.h"
#include "core/base/LuaPort.h"
#include "core/config/LuaConfigHelp.h"

namespace {

constexpr int kTimers = 2000;
constexpr int kSkills = 64;
constexpr float kStep = 1.0f / 30.0f;

FightTickCallback MakeCallback(long* counter) {
  return [counter](const std::any& param) {
    *counter += *std::any_cast<int>(&param);
    benchmark::DoNotOptimize(*counter);
  };
}

void BM_FightTickUpdate(benchmark::State& state) {
  FightTickUtils clock;
  clock.timeScale = 2;
  long counter = 0;
  for (int i = 0; i < kTimers; ++i) clock.SetInterval(kStep, MakeCallback(&counter), std::any(i), i % 2 == 0, false);
  for (auto _ : state) clock.Update(kStep);
  state.SetItemsProcessed(state.iterations() * kTimers);
}
BENCHMARK(BM_FightTickUpdate);

void BM_FightTickUpdate_Baseline(benchmark::State& state) {
  long counter = 0;
  std::vector<FightTickCallback> callbacks;
  std::vector<std::any> params;
  for (int i = 0; i < kTimers; ++i) {
    callbacks.push_back(MakeCallback(&counter));
    params.emplace_back(i);
  }
  for (auto _ : state) {
    for (std::size_t i = 0; i < callbacks.size(); ++i) callbacks[i](params[i]);
  }
  state.SetItemsProcessed(state.iterations() * kTimers);
}
BENCHMARK(BM_FightTickUpdate_Baseline);

// A main Lua state whose "heroSkillConfig" holds kSkills rows; every row looked up once.
class SkillTables {
 public:
  SkillTables() {
    BattleConfigs::ResetForTest();
    LuaPort::ResetForTest();
    LuaConfigHelp::ResetForTest();
    lua_.DoString(R"(
      Rows = { heroSkillConfig = {} }
      for i = 1, 64 do Rows.heroSkillConfig[1000 + i] = { base_id = i, type = 2, cd = i / 10, buff_ids = { i } } end
      function LuaPort_Get_DBSingleCfg(name, id) return Rows[name] and Rows[name][id] end
    )");
    for (int i = 1; i <= kSkills; ++i) ids.push_back(1000 + i);
    for (int32_t id : ids) records[id] = &HeroSkillConfig::GetSkillItemConfig(id);
  }
  ~SkillTables() {
    BattleConfigs::ResetForTest();
    LuaConfigHelp::ResetForTest();
    LuaPort::ResetForTest();
    lua_.Dispose();
  }

  std::vector<int32_t> ids;
  std::unordered_map<int32_t, const SkillItemConfig*> records;

 private:
  LuaMainState lua_;
};

void BM_SkillConfigLookup(benchmark::State& state) {
  SkillTables tables;
  for (auto _ : state) {
    for (int32_t id : tables.ids) benchmark::DoNotOptimize(&HeroSkillConfig::GetSkillItemConfig(id));
  }
  state.SetItemsProcessed(state.iterations() * kSkills);
}
BENCHMARK(BM_SkillConfigLookup);

void BM_SkillConfigLookup_Baseline(benchmark::State& state) {
  SkillTables tables;
  for (auto _ : state) {
    for (int32_t id : tables.ids) benchmark::DoNotOptimize(tables.records.find(id)->second);
  }
  state.SetItemsProcessed(state.iterations() * kSkills);
}
BENCHMARK(BM_SkillConfigLookup_Baseline);

}  // namespace

// One "FightUpdate" walk over a map of 1,000 objects (a root, 9 roots of 110 children) of which
// 300 hold an actor component, beside a plain loop of the same virtual call on those 300.
namespace {

class BroadcastMap {
 public:
  BroadcastMap() {
    engine::Application::Reset();
    root = engine::GameObject::Create("Map");
    for (int g = 0; g < 9; ++g) {
      engine::GameObject* group = engine::GameObject::Create("Root" + std::to_string(g));
      group->transform()->SetParent(root->transform(), false);
      for (int i = 0; i < 110; ++i) {
        engine::GameObject* go = engine::GameObject::Create("Object");
        go->transform()->SetParent(group->transform(), false);
        if (actors.size() < 300 && (g * 110 + i) % 3 == 0) actors.push_back(go->AddComponent<BaseCharacter>());
      }
    }
  }
  ~BroadcastMap() { engine::Application::Reset(); }

  engine::GameObject* root = nullptr;
  std::vector<BaseCharacter*> actors;
};

void BM_BattleBroadcast(benchmark::State& state) {
  BroadcastMap map;
  const engine::MessageName fightUpdate(FightMessage::FightUpdate);
  for (auto _ : state) BattleFieldManager::Broadcast(map.root, fightUpdate);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(map.actors.size()));
}
BENCHMARK(BM_BattleBroadcast);

void BM_BattleBroadcast_Baseline(benchmark::State& state) {
  BroadcastMap map;
  for (auto _ : state) {
    for (BaseCharacter* actor : map.actors) actor->FightUpdate();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(map.actors.size()));
}
BENCHMARK(BM_BattleBroadcast_Baseline);

}  // namespace
