// Frames on the virtual clock, each saving the version record ("version.dat", 200 entries), beside
// the same frames saving nothing. The frames update a small scene (100 objects with one per-frame
// component). The record is written on the worker pool, atomically and synced there; a save asked
// while one is written waits for it and stands for every save asked meanwhile, so the frame
// itself never waits for a write or a sync.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "assets/AssetVersion.h"
#include "core/base/GameVars.h"
#include "bench/BenchScene.h"
#include "engine/runtime/Application.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace {

void RunRecordFrames(benchmark::State& st, bool save) {
  bench::TempFolder folder("record-bench");
  if (folder.path.empty()) {
    st.SkipWithError("no temporary folder");
    return;
  }
  engine::Application::Reset();
  engine::Application::UseVirtualClock(1.0 / 30.0);
  GameVars::ResetForTest();
  GameVars::localCacheAssetPath = folder.path + "/";
  auto record = std::make_shared<com::orbix::proto::ResouceVersion>();
  record->set_version(2);
  for (int i = 0; i < 200; ++i) {
    auto* e = record->add_versionfiles();
    e->set_filename("UI/file" + std::to_string(i) + ".tavno3d");
    e->set_version(2);
    e->set_localversion(i % 3 == 0 ? 0 : 2);
    e->set_filemd5name("0123456789ABCDEF0123456789ABCDEF.tavno3d");
    e->set_size(4096 + i);
  }
  AssetVersion* table = AssetVersion::instance();
  table->Init(nullptr, record);
  bench::MakeTickerScene(100);
  table->SaveLocalVersionFile();
  engine::Application::RunFrame();
  for (auto _ : st) {
    if (save) table->SaveLocalVersionFile();
    engine::Application::RunFrame();
  }
  st.SetItemsProcessed(st.iterations());
  engine::Application::Reset();
  GameVars::ResetForTest();
}

void BM_VersionRecordSave(benchmark::State& st) { RunRecordFrames(st, true); }
void BM_VersionRecordSave_Baseline(benchmark::State& st) { RunRecordFrames(st, false); }

}  // namespace

BENCHMARK(BM_VersionRecordSave);
BENCHMARK(BM_VersionRecordSave_Baseline);
