#pragma once
// Test fixture: a clean engine on the virtual clock, with the log captured.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/MainThreadQueue.h"

namespace enginetest {

struct LogEntry {
  engine::LogType type;
  std::string text;
};

// Runs frames until pred holds, waiting for the posts of real peers between frames; false after
// `seconds` of real time (the servers are real).
inline bool RunFramesUntil(const std::function<bool()>& pred, double seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    engine::MainThreadQueue::WaitForPosts(std::chrono::milliseconds(20));
    engine::Application::RunFrame();
  }
  return true;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::Reset();
    engine::Application::UseVirtualClock(0.1);
    engine::Debug::SetFilterLogType(engine::LogType::Log);
    logId_ = engine::Debug::AddLogCallback([this](const std::string& t, const std::string&, engine::LogType type) {
      logs.push_back({type, t});
    });
  }
  void TearDown() override {
    engine::Application::Reset();
    engine::Debug::RemoveLogCallback(logId_);
  }
  int Count(engine::LogType type) const {
    int n = 0;
    for (auto& l : logs)
      if (l.type == type) ++n;
    return n;
  }
  bool Logged(engine::LogType type, const std::string& part) const {
    for (auto& l : logs)
      if (l.type == type && l.text.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<LogEntry> logs;

 private:
  int logId_ = 0;
};

}  // namespace enginetest
