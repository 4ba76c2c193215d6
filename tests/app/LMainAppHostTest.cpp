// The host program run as a separate process: exit codes, its one-line reasons and a run of the
// sample game's first scene.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct HostRun {
  int exitCode = -1;
  std::string err;
  std::vector<std::string> lines;
};

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    root = fs::temp_directory_path() / ("fc_host_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(root);
    fs::create_directories(root);
    binary = fs::path(CLIENT_BINARY_DIR) / "lmainapp";
    ASSERT_TRUE(fs::exists(binary)) << binary << " is not built";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  static std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  }

  HostRun Start(const std::vector<std::string>& args) {
    std::string cmd = Quote(binary.string());
    for (const auto& a : args) cmd += " " + Quote(a);
    fs::path errFile = root / "stderr.txt";
    cmd += " 2> " + Quote(errFile.string()) + " > /dev/null";
    HostRun r;
    int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) r.lines.push_back(line);
    return r;
  }

  // An application folder holding a copy of the sample game's first scene.
  fs::path DemoApp() {
    fs::path app = root / "app";
    fs::create_directories(app / "StreamingAssets");
    fs::copy_file(fs::path(CLIENT_SOURCE_DIR) / "examples/demo/scene.json", app / "scene.json");
    return app;
  }

  static void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

  fs::path root, binary;
};

TEST_F(HostTest, BadCommandLinesExitWithTwoAndTheUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{}, "--app DIR is required"},
      {{"--app", "a"}, "--data DIR is required"},
      {{"--app"}, "--app needs a value"},
      {{"--app", "a", "--data", "d", "--frames", "ten"}, "--frames needs a whole number"},
      {{"--app", "a", "--data", "d", "--frames", "-1"}, "--frames needs a whole number"},
      {{"--app", "a", "--data", "d", "--seconds", "x"}, "--seconds needs a number"},
      {{"--app", "a", "--data", "d", "--frames", "1", "--seconds", "1"}, "not both"},
      {{"--app", "a", "--data", "d", "--slow"}, "unknown argument \"--slow\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    HostRun r = Start(c.args);
    EXPECT_EQ(r.exitCode, 2);
    ASSERT_EQ(r.lines.size(), 2u) << r.err;
    EXPECT_EQ(r.lines[0].rfind("lmainapp: ", 0), 0u) << r.lines[0];
    EXPECT_NE(r.lines[0].find(c.reason), std::string::npos) << r.lines[0];
    EXPECT_EQ(r.lines[1].rfind("usage: lmainapp --app DIR --data DIR", 0), 0u);
  }
}

TEST_F(HostTest, MissingOrMalformedApplicationDataExitsWithThree) {
  fs::path data = (root / "data").string();
  fs::path empty = root / "empty";
  fs::create_directories(empty);

  fs::path badScene = root / "badScene";
  fs::create_directories(badScene);
  Write(badScene / "scene.json", "{\"name\": \"Main\", \"objects\": [");

  fs::path badSetting = DemoApp();
  Write(badSetting / "GameVersion.json", "{\"isHotUpdate\": \"yes\"}");

  fs::path noUiRoot = root / "noUiRoot";
  fs::create_directories(noUiRoot);
  Write(noUiRoot / "scene.json",
        R"({"name": "Main", "objects": [{"name": "App", "components": [{"type": "LMainApp"}]}]})");

  fs::path dataIsFile = root / "file";
  Write(dataIsFile, "x");

  struct Case {
    fs::path app, data;
    std::string reason;
  } cases[] = {
      {root / "nowhere", data, "application folder not found"},
      {empty, data, "first scene not found"},
      {badScene, data, "malformed JSON"},
      {badSetting, data, "\"isHotUpdate\" must be true or false"},
      {noUiRoot, data, "the start stopped"},
      {badSetting, dataIsFile, "data folder is not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    HostRun r = Start({"--app", c.app.string(), "--data", c.data.string(), "--fast", "--frames", "1"});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(r.lines.back().rfind("lmainapp: ", 0), 0u) << r.err;
    EXPECT_NE(r.lines.back().find(c.reason), std::string::npos) << r.err;
  }
}

TEST_F(HostTest, RunsFramesOfTheSampleScene) {
  fs::path app = DemoApp();
  fs::path data = root / "data";
  fs::create_directories(data);
  // The pre-update developer switch turns full logging on.
  Write(data / "PlayerPrefs.json", "{\"IsPreUpdate\": 1}");
  HostRun r = Start({"--app", app.string(), "--data", data.string(), "--fast", "--frames", "30"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  ASSERT_FALSE(r.lines.empty());
  EXPECT_EQ(r.lines.back(), "lmainapp: ran 30 frames");
  EXPECT_NE(r.err.find("[I] corva :: Print Dot : start_game\n"), std::string::npos) << r.err;
  for (std::size_t i = 0; i + 1 < r.lines.size(); ++i) {
    const std::string& l = r.lines[i];
    bool prefixed = l.rfind("[I] ", 0) == 0 || l.rfind("[W] ", 0) == 0 || l.rfind("[E] ", 0) == 0 ||
                    l.rfind("[X] ", 0) == 0;
    EXPECT_TRUE(prefixed) << l;
    EXPECT_EQ(l.rfind("[E] ", 0), std::string::npos) << l;
  }
  EXPECT_TRUE(fs::is_directory(data / "Assets"));
}

TEST_F(HostTest, SettingsFileIsAppliedBeforeTheScene) {
  fs::path app = DemoApp();
  fs::path data = root / "data";
  fs::create_directories(data);
  Write(data / "PlayerPrefs.json", "{\"IsPreUpdate\": 1}");
  // A build without hot update ignores the pre-update switch, so logging stays at errors only.
  Write(app / "GameVersion.json", R"({"isHotUpdate": false, "isSplitAsset": false, "platform": ""})");
  HostRun r = Start({"--app", app.string(), "--data", data.string(), "--fast", "--seconds", "1"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.lines, (std::vector<std::string>{"lmainapp: ran 30 frames"}));
}

TEST_F(HostTest, WithoutSettingsTheErrorsOnlyFilterKeepsTheRunQuiet) {
  fs::path app = DemoApp();
  HostRun r = Start({"--app", app.string(), "--data", (root / "data").string(), "--fast", "--frames", "5"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.lines, (std::vector<std::string>{"lmainapp: ran 5 frames"}));
}

}  // namespace
