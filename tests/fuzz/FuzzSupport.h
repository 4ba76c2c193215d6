#pragma once
// What the fuzz targets share: a quiet engine with its paths under one temporary folder of the
// process, removed at exit.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"

namespace fuzz {

inline const std::filesystem::path& Root() {
  static const std::filesystem::path root = [] {
    std::filesystem::path p = std::filesystem::temp_directory_path() / ("client_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p / "app" / "StreamingAssets");
    std::filesystem::create_directories(p / "data");
    engine::Application::SetDataPath((p / "app").string());
    engine::Application::SetStreamingAssetsPath((p / "app" / "StreamingAssets").string());
    engine::Application::SetPersistentDataPath((p / "data").string());
    engine::Application::UseVirtualClock();
    // Only what a parser reports as an error is kept from the log.
    engine::Debug::SetFilterLogType(engine::LogType::Error);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Root(), ec);
    });
    return p;
  }();
  return root;
}

inline std::vector<uint8_t> Bytes(const uint8_t* data, size_t size) { return std::vector<uint8_t>(data, data + size); }

}  // namespace fuzz
