// The battle clock's update with 2,000 repeating timers that all fire every update (half scaled,
// half unscaled), beside a plain loop over the same std::function callbacks with the same
// parameters; and a cached hero skill lookup, beside std::unordered_map::find on the same ids.
#include <benchmark/benchmark.h>

#include <any>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/FightTickUtils.h"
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
