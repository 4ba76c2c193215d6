/*
 * Resets the engine and the globals on both sides of a test and records the log in between, so
 * that a test can judge a save by the lines it logged as well as by the files under cache.
 */
#pragma once
// A fresh engine, global state and local cache folder per test.
#include "assets/AssetBundleEncrypt.h"
#include "assets/HttpDldFile.h"
#include "assets/HttpHelp.h"
#include "core/base/GameVars.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "tests/assets/AssetTestKit.h"

namespace assettest {

class AssetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::Reset();
    AssetBundleEncrypt::ApplyBundleHead();
    GameVars::ResetForTest();
    dir = MakeTempDir("fx");
    cache = dir / "cache";
    fs::create_directories(cache);
    GameVars::localCacheAssetPath = cache.string() + "/";
    GameVars::fileStr = "file://";
    savedRoot_ = HttpHelp::rootUrl;
    HttpDldFile::downloadTimeout = 5;
    logId_ = engine::Debug::AddLogCallback([this](const std::string& t, const std::string&, engine::LogType type) {
      log.push_back(t);
      // An error is in both lists, so CountLog finds it too.
      if (type == engine::LogType::Error) errors.push_back(t);
    });
  }
  void TearDown() override {
    // The callback captures this, so it must be gone before the fixture is. The folder is removed
    // last, because Reset can still write a pending save into it.
    engine::Debug::RemoveLogCallback(logId_);
    engine::Application::Reset();
    GameVars::ResetForTest();
    HttpHelp::rootUrl = savedRoot_;
    fs::remove_all(dir);
  }
  int CountLog(const std::string& part) const {
    int n = 0;
    for (const auto& l : log)
      if (l.find(part) != std::string::npos) ++n;
    return n;
  }

  fs::path dir, cache;
  std::vector<std::string> log, errors;

 private:
  int logId_ = 0;
  std::string savedRoot_;
};

}  // namespace assettest
