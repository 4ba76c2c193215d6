// Frames on the virtual clock, each setting one preference, beside the same frames setting nothing.
// The frames update a small scene (100 objects with one per-frame component). The changed store is
// written on the worker pool, coalesced, so the frame itself never waits for a write or a sync.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/runtime/Application.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace {

class Ticker : public engine::Component {
 public:
  void Update() override { ++ticks; }
  long ticks = 0;
};

// A folder of its own under the system's temporary folder, removed at the end.
struct PrefsFolder {
  std::string path;
  PrefsFolder() {
    std::string templ = (std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string();
    if (mkdtemp(templ.data())) path = templ;
  }
  ~PrefsFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

void RunPrefsFrames(benchmark::State& st, bool setPreference) {
  PrefsFolder folder;
  if (folder.path.empty()) {
    st.SkipWithError("no temporary folder");
    return;
  }
  engine::Application::Reset();
  engine::Application::UseVirtualClock(1.0 / 30.0);
  engine::Application::SetPersistentDataPath(folder.path);
  for (int i = 0; i < 100; ++i) engine::GameObject::Create("ticker")->AddComponent<Ticker>();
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
