// Frames on the virtual clock, each setting one preference, beside the same frames setting nothing.
// The frames update a small scene (100 objects with one per-frame component). The changed store is
// written on the worker pool, coalesced, so the frame itself never waits for a write or a sync.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchScene.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace {

void RunPrefsFrames(benchmark::State& st, bool setPreference) {
  bench::TempFolder folder("prefs-bench");
  if (folder.path.empty()) {
    st.SkipWithError("no temporary folder");
    return;
  }
  engine::Application::Reset();
  engine::Application::UseVirtualClock(1.0 / 30.0);
  engine::Application::SetPersistentDataPath(folder.path);
  bench::MakeTickerScene(100);
  engine::PlayerPrefs::SetInt("frame", 0);
  engine::Application::RunFrame();
  int n = 0;
  for (auto _ : st) {
    if (setPreference) engine::PlayerPrefs::SetInt("frame", ++n);
    engine::Application::RunFrame();
  }
  st.SetItemsProcessed(st.iterations());
  engine::Application::Reset();
  engine::Application::SetPersistentDataPath("");
}

void BM_PrefsEveryFrame(benchmark::State& st) { RunPrefsFrames(st, true); }
void BM_PrefsEveryFrame_Baseline(benchmark::State& st) { RunPrefsFrames(st, false); }

}  // namespace

BENCHMARK(BM_PrefsEveryFrame);
BENCHMARK(BM_PrefsEveryFrame_Baseline);
