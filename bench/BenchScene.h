#pragma once
// What the frame benchmarks share: a temporary folder of their own and the small scene their
// frames update (objects with one per-frame component each).
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace bench {

// A folder of its own under the system's temporary folder, removed at the end; empty path when
// none could be made.
struct TempFolder {
  std::string path;
  explicit TempFolder(const std::string& prefix) {
    std::string templ = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(templ.data())) path = templ;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

class FrameTicker : public engine::Component {
 public:
  void Update() override { ++ticks; }
  long ticks = 0;
};

// count objects, each with a FrameTicker.
inline void MakeTickerScene(int count) {
  for (int i = 0; i < count; ++i) engine::GameObject::Create("ticker")->AddComponent<FrameTicker>();
}

}  // namespace bench
