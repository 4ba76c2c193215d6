// 10,000 hit-sound requests in one frame over 20 heroes with one hit sound each, every one after
// the first of each hero de-duplicated, beside the same two lookups (the record by type id, then
// the last start by name) in plain unordered maps.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "battle/config/BattleConfigs.h"
#include "battle/config/BattleFieldSoundConfig.h"
#include "core/base/LuaMainState.h"
#include "core/base/LuaPort.h"
#include "core/config/LuaConfigHelp.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Time.h"
#include "sound/BattleFieldSoundManager.h"
#include "sound/SoundManager.h"

namespace {

constexpr int kHeroes = 20;
constexpr int kRequests = 10000;

const char* kTables = R"(
  DB = { battleFieldSoundCfg = {} }
  for i = 1, 20 do DB.battleFieldSoundCfg[1000 + i] = { skill_sounds = { { hit_sound = "hit" .. i } } } end
  function LuaPort_Get_DBSingleCfg(name, id) local t = DB[name] return t and t[id] end
)";

void BM_BattleHitSound(benchmark::State& st) {
  engine::Application::Reset();
  engine::Application::UseVirtualClock(0.1);
  engine::Debug::SetFilterLogType(engine::LogType::Exception);
  BattleConfigs::ResetForTest();
  LuaPort::ResetForTest();
  LuaConfigHelp::ResetForTest();
  BattleFieldSoundManager::ResetForTest();
  {
    LuaMainState lua;
    lua.DoString(kTables);
    engine::Application::RunFrame();
    auto* s = BattleFieldSoundManager::ins();
    // The first request of each hero starts its sound (no clip to load here); the rest repeat it.
    for (int h = 1; h <= kHeroes; ++h) s->PlaySkillHitSound(1000 + h, 0);
    for (auto _ : st) {
      for (int i = 0; i < kRequests; ++i) s->PlaySkillHitSound(1001 + i % kHeroes, 0);
    }
    st.SetItemsProcessed(st.iterations() * kRequests);
    SoundManager::current()->Dispose();
  }
  BattleConfigs::ResetForTest();
  LuaConfigHelp::ResetForTest();
  LuaPort::ResetForTest();
  engine::Application::Reset();
  engine::Debug::SetFilterLogType(engine::LogType::Log);
}
BENCHMARK(BM_BattleHitSound);

void BM_BattleHitSound_Baseline(benchmark::State& st) {
  engine::Application::Reset();
  engine::Application::UseVirtualClock(0.1);
  engine::Application::RunFrame();
  std::unordered_map<int, std::vector<std::string>> records;
  for (int h = 1; h <= kHeroes; ++h) records[1000 + h] = {"hit" + std::to_string(h)};
  std::unordered_map<std::string, double> lastStart;
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  for (const auto& [id, sounds] : records) lastStart[sounds[0]] = now;
  int started = 0;
  for (auto _ : st) {
    for (int i = 0; i < kRequests; ++i) {
      const auto& sounds = records.find(1001 + i % kHeroes)->second;
      auto it = lastStart.find(sounds[0]);
      if (engine::Time::realtimeSinceStartupAsDouble() - it->second < 2.0 * engine::Time::deltaTime()) continue;
      ++started;
    }
  }
  benchmark::DoNotOptimize(started);
  st.SetItemsProcessed(st.iterations() * kRequests);
  engine::Application::Reset();
}
BENCHMARK(BM_BattleHitSound_Baseline);

}  // namespace
