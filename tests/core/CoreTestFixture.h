/*
 * Gives each test fresh engine, facade and game globals, plus an app folder and a data folder of
 * its own on disk. SetUp clears the global state, builds the folders, points the application at
 * them and registers the client library, and only then starts recording log entries. TearDown
 * clears the state again and deletes the folders. A derived fixture must call this SetUp before
 * its own steps, or the reset would undo them.
 */
#pragma once
// A clean engine and global state per test, with real folders in a temporary directory and the
// log entries recorded.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/startup/ClientLibrary.h"
#include "core/base/GameVars.h"
#include "core/base/GameVersion.h"
#include "engine/mvc/Facade.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/TextLayout.h"
#include "platform/PrintDotManager.h"

struct LogEntry {
  engine::LogType type;
  std::string text;
};

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::Reset();
    engine::mvc::Facade::Uninstall();
    engine::Debug::ClearLogCallbacks();
    engine::Debug::SetFilterLogType(engine::LogType::Log);
    GameVars::ResetForTest();
    GameVersion::ResetToDefaults();
    PrintDotManager::ResetForTest();
    engine::TextLayout::isIgnoreMarkTheEndOfWord = false;

    static std::atomic<int> counter{0};
    // The process id separates test processes running side by side and the counter separates tests
    // within one process, as in fc_core_4242_0 and then fc_core_4242_1.
    root = std::filesystem::temp_directory_path() /
           ("fc_core_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // Clears what an earlier process with the same id may have left behind.
    std::filesystem::remove_all(root);
    appDir = root / "app";
    dataDir = root / "data";
    std::filesystem::create_directories(appDir / "StreamingAssets");
    std::filesystem::create_directories(dataDir);
    engine::Application::SetDataPath(appDir.string());
    engine::Application::SetStreamingAssetsPath((appDir / "StreamingAssets").string());
    engine::Application::SetPersistentDataPath(dataDir.string());
    ClientLibrary::Register();
    engine::Debug::AddLogCallback([this](const std::string& text, const std::string&, engine::LogType type) {
      logs.push_back({type, text});
    });
  }

  void TearDown() override {
    engine::Application::Reset();
    engine::mvc::Facade::Uninstall();
    // The callback holds this fixture's pointer, so it has to go before the fixture is destroyed.
    engine::Debug::ClearLogCallbacks();
    engine::Debug::SetFilterLogType(engine::LogType::Log);
    std::error_code ec;
    // With an error code, a folder that cannot be deleted does not throw out of TearDown.
    std::filesystem::remove_all(root, ec);
  }

  // Without a part, every entry of the type counts, because an empty text is found at position 0.
  int CountLogs(engine::LogType type, const std::string& part = {}) const {
    int n = 0;
    for (const auto& e : logs)
      if (e.type == type && e.text.find(part) != std::string::npos) ++n;
    return n;
  }

  std::filesystem::path root, appDir, dataDir;
  std::vector<LogEntry> logs;
};
