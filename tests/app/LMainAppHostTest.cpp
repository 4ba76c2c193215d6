// The host program run as a separate process: exit codes, its one-line reasons and a run of the
// sample game's first scene.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/HttpServer.h"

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
    cmd += " 2> " + Quote(errFile.string()) + " > /dev/null < /dev/null";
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

  static void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }

  // The sample game's version-1 assets and tables with a script that only starts, packed into
  // the application's package; its app record names resUrl as the resource root.
  void PackDemo(const fs::path& app, const std::string& resUrl,
                const std::string& mainLua = "Main = {}\nfunction Main.Start() end\n") {
    fs::path demo = fs::path(CLIENT_SOURCE_DIR) / "examples/demo/content/v1";
    fs::path lua = root / "lua";
    Write(lua / "Main.lua", mainLua);
    std::string cmd = Quote((binary.parent_path() / "assetpack").string()) + " --src " + Quote((demo / "assets").string()) +
                      " --conf " + Quote((demo / "conf").string()) + " --lua " + Quote(lua.string()) + " --package " +
                      Quote((app / "StreamingAssets").string()) + " --res-url " + Quote(resUrl) + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }

  // Starts the host and ends it (SIGTERM) once a line starting with `until` has appeared on its
  // stderr (never when empty), or at the outer limit of `limit` in real time; the run's lines are
  // those seen. stdin is /dev/null, or with openStdin a pipe the test holds open and never writes.
  HostRun RunUntilLine(const std::vector<std::string>& args, const std::string& until, std::chrono::seconds limit,
                       bool* sawLine, bool openStdin = false) {
    fs::path errFile = root / "stderr.txt";
    int stdinPipe[2] = {-1, -1};
    if (openStdin && ::pipe(stdinPipe) != 0) ADD_FAILURE() << "no pipe";
    pid_t pid = ::fork();
    if (pid == 0) {
      int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(openStdin ? stdinPipe[0] : null, 0);
      if (openStdin) ::close(stdinPipe[1]);
      ::dup2(null, 1);
      ::dup2(err, 2);
      std::vector<std::string> all{binary.string()};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (auto& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(binary.c_str(), argv.data());
      ::_exit(127);
    }
    HostRun r;
    *sawLine = false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    bool exited = false;
    while (!exited) {
      exited = ::waitpid(pid, &status, WNOHANG) == pid;
      std::ifstream in(errFile);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!*sawLine && !until.empty() && (text.rfind(until, 0) == 0 || text.find("\n" + until) != std::string::npos)) {
        *sawLine = true;
        ::kill(pid, SIGTERM);
      } else if (!exited && std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
      }
      if (!exited) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (openStdin) {
      ::close(stdinPipe[0]);
      ::close(stdinPipe[1]);
    }
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : (WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1);
    std::ifstream errIn(errFile);
    r.err.assign(std::istreambuf_iterator<char>(errIn), std::istreambuf_iterator<char>());
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) r.lines.push_back(line);
    return r;
  }

  static std::vector<std::string> StartingWith(const HostRun& r, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : r.lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }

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
      {{"--app", "a", "--data", "d", "--network", "wifi"}, "--network needs lan, mobile or none, not \"wifi\""},
      {{"--app", "a", "--data", "d", "--network"}, "--network needs a value"},
      {{"--app", "a", "--data", "d", "--fps", "fast"}, "--fps needs a whole number of frames a second"},
      {{"--app", "a", "--data", "d", "--fps", "-1"}, "--fps needs a whole number of frames a second"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    HostRun r = Start(c.args);
    EXPECT_EQ(r.exitCode, 2);
    ASSERT_GE(r.lines.size(), 2u) << r.err;
    EXPECT_EQ(r.lines[0].rfind("lmainapp: ", 0), 0u) << r.lines[0];
    EXPECT_NE(r.lines[0].find(c.reason), std::string::npos) << r.lines[0];
    EXPECT_EQ(r.lines[1].rfind("usage: lmainapp --app DIR --data DIR", 0), 0u);
    EXPECT_NE(r.err.find("lmainapp --help"), std::string::npos) << r.err;
  }
}

TEST_F(HostTest, HelpExplainsEveryOptionAndExitCode) {
  std::string cmd = Quote(binary.string()) + " --help > " + Quote((root / "help.txt").string()) + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(root / "help.txt");
  std::string help((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* part : {"--app DIR", "--data DIR", "--frames N", "--seconds S", "--fast", "--network KIND", "--yes",
                           "--stall S", "--verbose", "--write-api FILE", "--fps N", "--exit-on-script-error",
                           "... again, N times", "wall clock", ".lmainapp.lock", "another host holds it",
                           "stdin is at its end", "--help", "Exit codes:", "\n  0 ", "\n  1 ", "\n  2 ",
                           "\n  3 ", "\n  4 ", "\n  5 ", "\n  6 ", "\n  7 ", "\n  130 ", "\n  143 "})
    EXPECT_NE(help.find(part), std::string::npos) << part << "\n" << help;
}

TEST_F(HostTest, MissingOrMalformedApplicationDataExitsWithThree) {
  fs::path data = (root / "data").string();
  fs::path empty = root / "empty";
  fs::create_directories(empty);

  fs::path badScene = root / "badScene";
  fs::create_directories(badScene);
  Write(badScene / "scene.json", "{\"name\": \"Main\", \"objects\": [");
  Write(badScene / "StreamingAssets/Lua.txt", "x");

  fs::path badSetting = DemoApp();
  Write(badSetting / "GameVersion.json", "{\"isHotUpdate\": \"yes\"}");

  fs::path noUiRoot = root / "noUiRoot";
  fs::create_directories(noUiRoot);
  Write(noUiRoot / "scene.json",
        R"({"name": "Main", "objects": [{"name": "App", "components": [{"type": "LMainApp"}]}]})");
  Write(noUiRoot / "StreamingAssets/Lua.txt", "x");

  fs::path noPackage = root / "noPackage";
  fs::create_directories(noPackage);
  fs::copy_file(fs::path(CLIENT_SOURCE_DIR) / "examples/demo/scene.json", noPackage / "scene.json");

  fs::path emptyPackage = root / "emptyPackage";
  fs::create_directories(emptyPackage);
  fs::copy_file(fs::path(CLIENT_SOURCE_DIR) / "examples/demo/scene.json", emptyPackage / "scene.json");
  Write(emptyPackage / "StreamingAssets/.keep", "");

  fs::path badRecord = root / "badRecord";
  fs::create_directories(badRecord);
  fs::copy_file(fs::path(CLIENT_SOURCE_DIR) / "examples/demo/scene.json", badRecord / "scene.json");
  Write(badRecord / "StreamingAssets/version.dat", std::string("\xff\xff\xff\xff", 4));

  struct Case {
    fs::path app, data;
    std::string reason;
  } cases[] = {
      {root / "nowhere", data, "application folder not found"},
      {empty, data, "first scene not found"},
      {badScene, data, "malformed JSON"},
      {badSetting, data, "\"isHotUpdate\" must be true or false"},
      {noUiRoot, data, "the start stopped"},
      {noPackage, data, "the package folder is missing"},
      {emptyPackage, data, "the package is empty"},
      {badRecord, data, "the package's version record is malformed"},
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

TEST_F(HostTest, ADataFolderThatCannotBeWrittenExitsWithSix) {
  fs::path app = DemoApp();
  PackDemo(app, "http://127.0.0.1:9");
  fs::path file = root / "file";
  Write(file, "x");
  struct Case {
    fs::path data;
    std::string reason;
  } cases[] = {
      {file, "is not a folder"},
      {file / "data", "cannot create"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    HostRun r = Start({"--app", app.string(), "--data", c.data.string(), "--fast", "--frames", "1"});
    EXPECT_EQ(r.exitCode, 6) << r.err;
    ASSERT_EQ(r.lines.size(), 1u) << r.err;
    EXPECT_EQ(r.lines[0].rfind("lmainapp: the data folder cannot be written: ", 0), 0u) << r.err;
    EXPECT_NE(r.lines[0].find(c.reason), std::string::npos) << r.err;
  }
}

TEST_F(HostTest, RunsFramesOfTheSampleScene) {
  fs::path app = DemoApp();
  PackDemo(app, "http://127.0.0.1:9");
  fs::path data = root / "data";
  fs::create_directories(data);
  // The pre-update developer switch turns full logging on.
  Write(data / "PlayerPrefs.json", "{\"IsPreUpdate\": 1}");
  HostRun r = Start({"--app", app.string(), "--data", data.string(), "--fast", "--frames", "30"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  ASSERT_FALSE(r.lines.empty());
  EXPECT_EQ(r.lines.back(), "lmainapp: ran 30 frames: --frames 30 done");
  EXPECT_NE(r.err.find("[I] corva :: Print Dot : start_game\n"), std::string::npos) << r.err;
  for (std::size_t i = 0; i + 1 < r.lines.size(); ++i) {
    const std::string& l = r.lines[i];
    bool prefixed = l.rfind("[I] ", 0) == 0 || l.rfind("[W] ", 0) == 0 || l.rfind("[E] ", 0) == 0 ||
                    l.rfind("[X] ", 0) == 0 || l.rfind("status: ", 0) == 0 || l.rfind("prompt: ", 0) == 0;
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
  PackDemo(app, "http://127.0.0.1:9");
  HostRun r = Start({"--app", app.string(), "--data", data.string(), "--fast", "--seconds", "1"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(StartingWith(r, "[").empty()) << r.err;  // no log line passes the errors-only filter
  ASSERT_FALSE(r.lines.empty());
  EXPECT_EQ(r.lines.back(), "lmainapp: ran 30 frames: --seconds 1 done");
}

TEST_F(HostTest, WithoutSettingsTheErrorsOnlyFilterKeepsTheRunQuietUnlessVerbose) {
  fs::path app = DemoApp();
  PackDemo(app, "http://127.0.0.1:9");
  HostRun r = Start({"--app", app.string(), "--data", (root / "data").string(), "--fast", "--frames", "5"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.lines, (std::vector<std::string>{"lmainapp: ran 5 frames: --frames 5 done"}));

  HostRun verbose = Start({"--app", app.string(), "--data", (root / "data2").string(), "--fast", "--frames", "5", "--verbose"});
  EXPECT_EQ(verbose.exitCode, 0) << verbose.err;
  EXPECT_NE(verbose.err.find("[I] initFileVersion streamAsset : 1\n"), std::string::npos) << verbose.err;
}

// The count of a "... again, N times" line; 0 for another line.
long AgainCount(const std::string& line) {
  size_t at = line.find(" ... again, ");
  if (at == std::string::npos) return 0;
  return std::stol(line.substr(at + 12));
}

// Seconds of the wall clock since t.
double Since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Version 1 without hot update and the scripts given, so the start-up runs them from the package.
constexpr const char* kLocalBuild = R"({"isHotUpdate": false, "isSplitAsset": false, "platform": ""})";
constexpr const char* kErrorEveryFrame =
    "Main = {}\nfunction Main.Start() end\nGameHeartbeat = {}\n"
    "function GameHeartbeat.Update()\n  local t = nil\n  return t.x\nend\n";

// 3,000 frames of the virtual clock's 1/30 s are 100 of its seconds, run in a few of the wall
// clock's: the count lines come once a second of the wall clock, and count every erring frame.
TEST_F(HostTest, AScriptErrorEveryFrameIsWrittenOnceThenCountedOnceAWallClockSecond) {
  fs::path app = DemoApp();
  Write(app / "GameVersion.json", kLocalBuild);
  PackDemo(app, "http://127.0.0.1:9", kErrorEveryFrame);
  auto began = std::chrono::steady_clock::now();
  HostRun r = Start({"--app", app.string(), "--data", (root / "data").string(), "--fast", "--frames", "3000"});
  double seconds = Since(began);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> errors = StartingWith(r, "[X] ");
  ASSERT_FALSE(errors.empty()) << r.err;
  const std::string head = "[X] Main.lua:6: attempt to index local 't' (a nil value)";
  EXPECT_EQ(errors[0], head) << r.err;
  EXPECT_NE(r.err.find(head + "\nstack traceback:\n"), std::string::npos) << "the first one whole, with its traceback";
  long repeats = 0;
  for (size_t i = 1; i < errors.size(); ++i) {
    EXPECT_EQ(errors[i].rfind(head + " ... again, ", 0), 0u) << errors[i];
    long n = AgainCount(errors[i]);
    EXPECT_GE(n, 1) << errors[i];
    repeats += n;
  }
  EXPECT_LE(errors.size(), static_cast<size_t>(seconds) + 2) << seconds << " s\n" << r.err;
  // Every erring frame is counted: the first line and the repeats make one a frame after the start.
  EXPECT_GE(repeats + 1, 2900) << r.err;
  EXPECT_LE(repeats + 1, 3000) << r.err;
  EXPECT_EQ(r.lines.back(), "lmainapp: ran 3000 frames: --frames 3000 done");
}

// Every lookup in the local game configuration is logged: a script reading a key every frame of
// 3,000 under --verbose gets its line once and the repeats counted, once a wall-clock second.
TEST_F(HostTest, VerboseLogsEveryLocalSettingReadCollapsedOnTheWallClock) {
  fs::path app = DemoApp();
  Write(app / "GameVersion.json", kLocalBuild);
  PackDemo(app, "http://127.0.0.1:9",
           "Main = {}\nfunction Main.Start() end\nGameHeartbeat = {}\n"
           "function GameHeartbeat.Update() LocalGameConfig.GetValue('loadingInitRes') end\n");
  auto began = std::chrono::steady_clock::now();
  HostRun r = Start({"--app", app.string(), "--data", (root / "data").string(), "--fast", "--frames", "3000", "--verbose"});
  double seconds = Since(began);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string head = "[I] LocalGameConfig : key : loadingInitRes, value Checking local resources...";
  std::vector<std::string> lines = StartingWith(r, head);
  ASSERT_FALSE(lines.empty()) << r.err;
  EXPECT_EQ(lines[0], head) << r.err;
  long repeats = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rfind(head + " ... again, ", 0), 0u) << lines[i];
    repeats += AgainCount(lines[i]);
  }
  // The scripts' reads, one a frame after the start, and the loading screen's own.
  EXPECT_GE(repeats + 1, 2900) << r.err;
  EXPECT_LE(repeats + 1, 3010) << r.err;
  EXPECT_LE(lines.size(), static_cast<size_t>(seconds) + 2) << seconds << " s\n" << r.err;
}

// The start-up lasts until the loading screen closes: the last line says whether the error came
// while it was up or after.
TEST_F(HostTest, ExitOnScriptErrorEndsWithFiveAtTheFirstErrorAfterMainStartAndSaysWhen) {
  struct Case {
    const char* name;
    const char* mainLua;
    const char* when;
    const char* error;
  } cases[] = {
      {"loading screen up", kErrorEveryFrame, ": a script error during the start-up, with the loading screen up (--exit-on-script-error): ",
       "Main.lua:6: attempt to index local 't'"},
      {"loading screen closed",
       "Main = {}\nfunction Main.Start() AppFacade.instance:SendNotification('updateFinish') end\n"
       "GameHeartbeat = {}\nlocal frames = 0\n"
       "function GameHeartbeat.Update()\n  frames = frames + 1\n  if frames > 90 then error('late') end\nend\n",
       ": a script error after the start-up (--exit-on-script-error): ", "Main.lua:7: late"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path app = DemoApp();
    Write(app / "GameVersion.json", kLocalBuild);
    PackDemo(app, "http://127.0.0.1:9", c.mainLua);
    HostRun r = Start({"--app", app.string(), "--data", (root / "data").string(), "--fast", "--frames", "600",
                       "--exit-on-script-error"});
    EXPECT_EQ(r.exitCode, 5) << r.err;
    EXPECT_EQ(StartingWith(r, "[X] ").size(), 1u) << r.err;
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(r.lines.back().rfind("lmainapp: ran ", 0), 0u) << r.err;
    EXPECT_NE(r.lines.back().find(std::string(c.when) + c.error), std::string::npos) << r.lines.back();
    EXPECT_EQ(r.lines.back().find("--frames 600 done"), std::string::npos) << r.lines.back();
    fs::remove_all(root / "data");
    fs::remove_all(root / "app");
    fs::remove_all(root / "lua");
  }
}

// Started scripts that never send "updateFinish": the stall line names that, not the screen's
// last state text.
TEST_F(HostTest, AStallAfterTheScriptsStartedNamesTheNotificationTheScreenWaitsFor) {
  fs::path app = DemoApp();
  Write(app / "GameVersion.json", kLocalBuild);
  PackDemo(app, "http://127.0.0.1:9");
  HostRun r = Start({"--app", app.string(), "--data", (root / "data").string(), "--fast", "--stall", "1"});
  EXPECT_EQ(r.exitCode, 7) << r.err;
  ASSERT_FALSE(r.lines.empty());
  const std::string& last = r.lines.back();
  EXPECT_NE(last.find("the start-up stalled: nothing changed for 1 s waiting for the scripts to send \"updateFinish\""),
            std::string::npos)
      << last;
  EXPECT_EQ(last.find("Checking local resources"), std::string::npos) << last;
}

// Scripts without a function Main.Start: an error line at the start says what they hold instead,
// and the stall line does not say Main.Start ran.
TEST_F(HostTest, NoMainStartIsAnErrorAtTheStartAndTheStallLineSaysItDidNotRun) {
  struct Case {
    const char* mainLua;
    const char* why;
  } cases[] = {
      {"Start = function() end\n", "\"Main.lua\" defines no global table Main"},
      {"Main = 5\n", "Main is a number, not a table"},
      {"Main = {}\nfunction Main.start() end\n", "the table Main has no Start"},
      {"Main = {Start = 'go'}\n", "Main.Start is a string, not a function"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    fs::path app = DemoApp();
    Write(app / "GameVersion.json", kLocalBuild);
    PackDemo(app, "http://127.0.0.1:9", c.mainLua);
    HostRun r = Start({"--app", app.string(), "--data", (root / "data").string(), "--fast", "--stall", "1"});
    EXPECT_EQ(r.exitCode, 7) << r.err;
    EXPECT_EQ(StartingWith(r, "[E] LuaMain: no Main.Start to call: " + std::string(c.why)).size(), 1u) << r.err;
    ASSERT_FALSE(r.lines.empty());
    const std::string& last = r.lines.back();
    EXPECT_NE(last.find("waiting for the scripts to send \"updateFinish\" (no Main.Start ran: " + std::string(c.why)),
              std::string::npos)
        << last;
    EXPECT_EQ(last.find("(Main.Start ran"), std::string::npos) << last;
    fs::remove_all(root / "data");
    fs::remove_all(root / "app");
    fs::remove_all(root / "lua");
  }
}

// A first scene with nothing in it, on the real clock: frames keep the default rate, or the one
// --fps asks for, instead of spinning (loose upper bounds: a loaded machine only runs fewer).
TEST_F(HostTest, AnIdleSceneOnTheRealClockKeepsTheFrameRate) {
  fs::path app = root / "idle";
  Write(app / "scene.json", "{}");
  Write(app / "StreamingAssets/readme.txt", "x");
  struct Case {
    std::vector<std::string> fps;
    int most;
  } cases[] = {{{}, 2 * 60}, {{"--fps", "10"}, 2 * 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.most);
    std::vector<std::string> args{"--app", app.string(), "--data", (root / "data").string(), "--seconds", "1"};
    args.insert(args.end(), c.fps.begin(), c.fps.end());
    HostRun r = Start(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_FALSE(r.lines.empty());
    const std::string& last = r.lines.back();
    ASSERT_EQ(last.rfind("lmainapp: ran ", 0), 0u) << r.err;
    int frames = std::stoi(last.substr(14));
    EXPECT_GE(frames, 1) << last;
    EXPECT_LE(frames, c.most) << last;
  }
}

// Percent of a plain status line ("status: ... [####------] 40% ..."); -1 without a bar.
int PercentOf(const std::string& line) {
  size_t close = line.find("] ");
  size_t pct = line.find('%', close == std::string::npos ? 0 : close);
  if (close == std::string::npos || pct == std::string::npos) return -1;
  return std::stoi(line.substr(close + 2, pct - close - 2));
}

TEST_F(HostTest, YesAnswersTheDownloadErrorPromptWithOkWhichQuits) {
  testsupport::HttpServer server((root / "www").string());  // serves nothing: every record is missing
  fs::path app = DemoApp();
  PackDemo(app, server.url());
  // Runs until the prompt's OK quits.
  HostRun r = Start({"--app", app.string(), "--data", (root / "data").string(), "--fast", "--yes"});
  EXPECT_EQ(r.exitCode, 4) << r.err;
  std::vector<std::string> prompts = StartingWith(r, "prompt: ");
  ASSERT_EQ(prompts.size(), 2u) << r.err;
  EXPECT_TRUE(StartingWith(r, "[E] ").empty()) << r.err;
  EXPECT_EQ(prompts[0], "prompt: The game's files could not be loaded. OK tries again and Cancel quits; when OK is the only button, it quits: start the game again to try again. [OK]");
  // The last line names the record, its address and why (a warning the errors-only filter hid).
  ASSERT_FALSE(r.lines.empty());
  EXPECT_EQ(r.lines.back().rfind("lmainapp: ran ", 0), 0u) << r.err;
  EXPECT_NE(r.lines.back().find(": the update failed: "), std::string::npos) << r.lines.back();
  EXPECT_NE(r.lines.back().find("appVersion.dat"), std::string::npos) << r.lines.back();
  EXPECT_NE(r.lines.back().find("url = " + server.url()), std::string::npos) << r.lines.back();
  EXPECT_EQ(prompts[1], "prompt: answered OK (--yes)");
  std::vector<std::string> status = StartingWith(r, "status: ");
  ASSERT_FALSE(status.empty()) << r.err;
  EXPECT_NE(status.front().find("Checking local resources..."), std::string::npos) << status.front();
  EXPECT_EQ(StartingWith(r, "lmainapp: the prompt waits").size(), 0u);
}

// stdin open but not a terminal (a pipe nobody writes yet): the prompt waits, the host says so once.
TEST_F(HostTest, WithoutYesAndWithoutATerminalThePromptWaitsAndTheHostSaysSoOnce) {
  testsupport::HttpServer server((root / "www").string());
  fs::path app = DemoApp();
  PackDemo(app, server.url());
  // The real clock: the server's answers come in real time, the prompt a few seconds in. The run
  // ends once the host says the prompt waits; the outer limit only guards a hung host.
  bool saw = false;
  HostRun r = RunUntilLine({"--app", app.string(), "--data", (root / "data").string(), "--seconds", "120"},
                           "lmainapp: the prompt waits for an answer", std::chrono::seconds(120), &saw, true);
  ASSERT_TRUE(saw) << r.err;
  // Ended by the signal: the orderly exit code, or the signal's own.
  EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 128 + SIGTERM) << r.exitCode << "\n" << r.err;
  EXPECT_EQ(StartingWith(r, "prompt: ").size(), 1u) << r.err;
  EXPECT_EQ(StartingWith(r, "lmainapp: the prompt waits for an answer").size(), 1u) << r.err;
  const auto prompt = std::find_if(r.lines.begin(), r.lines.end(), [](const std::string& l) { return l.rfind("prompt: ", 0) == 0; });
  const auto waits = std::find_if(r.lines.begin(), r.lines.end(),
                                  [](const std::string& l) { return l.rfind("lmainapp: the prompt waits", 0) == 0; });
  EXPECT_LT(prompt, waits) << "the prompt first, then the host's note";
}

// stdin at its end and no --yes: nothing can answer the prompt, and the run ends at once with 7,
// naming the failure behind the prompt as --yes would.
TEST_F(HostTest, APromptThatStdinAtItsEndCannotAnswerEndsAtOnceWithSeven) {
  testsupport::HttpServer server((root / "www").string());
  fs::path app = DemoApp();
  PackDemo(app, server.url());
  HostRun r = Start({"--app", app.string(), "--data", (root / "data").string(), "--fast", "--stall", "600"});
  EXPECT_EQ(r.exitCode, 7) << r.err;
  EXPECT_EQ(StartingWith(r, "prompt: ").size(), 1u) << r.err;
  EXPECT_TRUE(StartingWith(r, "lmainapp: the prompt waits").empty()) << r.err;
  ASSERT_FALSE(r.lines.empty());
  const std::string& last = r.lines.back();
  EXPECT_EQ(last.rfind("lmainapp: ran ", 0), 0u) << r.err;
  for (const std::string& part : {std::string(": the start-up stalled: a prompt waits for an answer that cannot come (stdin is at its end"),
                                  std::string("\"The game's files could not be loaded."), std::string(": the update failed: "),
                                  std::string("appVersion.dat"), "url = " + server.url()})
    EXPECT_NE(last.find(part), std::string::npos) << part << "\n" << last;
  EXPECT_EQ(last.find("nothing changed for"), std::string::npos) << last;
}

// The stall watch ends a prompt that waits on an open stdin; its line names what failed behind it.
TEST_F(HostTest, TheStallLineAfterAPromptNamesTheFailureBehindIt) {
  testsupport::HttpServer server((root / "www").string());
  fs::path app = DemoApp();
  PackDemo(app, server.url());
  bool saw = false;
  HostRun r = RunUntilLine({"--app", app.string(), "--data", (root / "data").string(), "--fast", "--stall", "1"}, "",
                           std::chrono::seconds(120), &saw, true);
  EXPECT_EQ(r.exitCode, 7) << r.err;
  ASSERT_FALSE(r.lines.empty());
  const std::string& last = r.lines.back();
  for (const std::string& part : {std::string("the start-up stalled: nothing changed for 1 s"),
                                  std::string("a prompt waits for an answer: \"The game's files could not be loaded."),
                                  std::string(": the update failed: "), std::string("appVersion.dat"), "url = " + server.url()})
    EXPECT_NE(last.find(part), std::string::npos) << part << "\n" << last;
}

// Text from the scripts (and so from a server) cannot steer the terminal: control characters
// come out as escapes, in the log lines and in the run's last line.
TEST_F(HostTest, ControlCharactersInLoggedTextAreEscaped) {
  fs::path app = DemoApp();
  Write(app / "GameVersion.json", kLocalBuild);
  PackDemo(app, "http://127.0.0.1:9",
           "Main = {}\nfunction Main.Start() print('title \\27]0;owned\\7 clear \\27[2J') end\n"
           "GameHeartbeat = {}\nfunction GameHeartbeat.Update()\n  error('bad \\27[31mred\\r')\nend\n");
  HostRun r = Start({"--app", app.string(), "--data", (root / "data").string(), "--fast", "--frames", "100",
                     "--exit-on-script-error"});
  EXPECT_EQ(r.exitCode, 5) << r.err;
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\x07'), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("[I] title \\x1b]0;owned\\x07 clear \\x1b[2J\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("[X] Main.lua:5: bad \\x1b[31mred\\x0d\nstack traceback:"), std::string::npos) << r.err;
  ASSERT_FALSE(r.lines.empty());
  EXPECT_NE(r.lines.back().find("Main.lua:5: bad \\x1b[31mred\\x0d"), std::string::npos) << r.lines.back();
}

// --write-api names why the file cannot be written, and exits with 1 (as --help says).
TEST_F(HostTest, WriteApiThatCannotWriteSaysWhyAndExitsWithOne) {
  fs::create_directories(root / "folder");
  struct Case {
    fs::path file;
    std::string reason;
  } cases[] = {
      {root / "missing" / "api.md", "No such file or directory"},
      {root / "folder", "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    HostRun r = Start({"--write-api", c.file.string()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.lines, (std::vector<std::string>{"lmainapp: cannot write " + c.file.string() + ": " + c.reason})) << r.err;
  }
}

TEST_F(HostTest, PlainStatusLinesComeAtEachTenthOfProgressAndEachNewStateText) {
  fs::path app = DemoApp();
  // No hot update: the screen starts the game at once and shows the start-up progress.
  Write(app / "GameVersion.json", R"({"isHotUpdate": false, "isSplitAsset": false, "platform": ""})");
  PackDemo(app, "http://127.0.0.1:9");
  HostRun r = Start({"--app", app.string(), "--data", (root / "data").string(), "--fast", "--frames", "300",
                     "--network", "mobile"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> status = StartingWith(r, "status: ");
  ASSERT_GE(status.size(), 3u) << r.err;
  int last = -1;
  for (size_t i = 0; i < status.size(); ++i) {
    int percent = PercentOf(status[i]);
    if (percent < 0) continue;
    if (i > 0 && status[i].substr(0, status[i].find(" [")) == status[i - 1].substr(0, status[i - 1].find(" ["))) {
      EXPECT_NE(percent / 10, last / 10) << "a line without a new tenth: " << status[i];
    }
    last = percent;
  }
  EXPECT_EQ(last, 100) << r.err;
  EXPECT_TRUE(StartingWith(r, "prompt: ").empty()) << r.err;
}

TEST_F(HostTest, OnATerminalThePromptIsAskedAndTheStatusLineRedrawnInPlace) {
  if (std::system("command -v script > /dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1) to give the host a terminal";
  testsupport::HttpServer server((root / "www").string());
  fs::path app = DemoApp();
  PackDemo(app, server.url());
  fs::path out = root / "terminal.txt";
  // script(1) runs the host on a pseudo-terminal 40 columns wide (stdin and stderr) and types a
  // wrong answer, then "ok" (the OK button's word).
  std::string host = binary.string() + " --app " + app.string() + " --data " + (root / "data").string() + " --fast";
  std::string cmd = "printf 'maybe\\nok\\n' | script -qec \"stty cols 40; " + host + "\" /dev/null > " + Quote(out.string()) + " 2>&1";
  int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << cmd;
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 40 columns: the bar gave way to the state text and the percentage.
  EXPECT_NE(text.find("\r\033[Kstatus: Checking local resources... 0%"), std::string::npos) << text;
  EXPECT_NE(text.find("prompt: The game's files could not be loaded."), std::string::npos) << text;
  EXPECT_NE(text.find("choose: 1) OK > "), std::string::npos) << text;
  EXPECT_NE(text.find("lmainapp: answer 1 (OK), by its number or its word"), std::string::npos) << text;
  EXPECT_NE(text.find("prompt: answered OK"), std::string::npos) << text;
  EXPECT_EQ(text.find("the prompt waits"), std::string::npos) << text;
  // Every redrawn status line fits in 39 columns, so none wraps and leaves a copy behind.
  size_t at = 0;
  int redraws = 0;
  while ((at = text.find("\r\033[K", at)) != std::string::npos) {
    at += 4;
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos || text[end] != '\r') continue;  // a full line above the status line
    std::string drawn = text.substr(at, end - at);
    if (drawn.rfind("status: ", 0) != 0) continue;
    ++redraws;
    EXPECT_LE(drawn.size(), 39u) << drawn;
  }
  EXPECT_GT(redraws, 0) << text;
}

// The terminal's input ends before an answer comes: the run ends at once with 7, as on a stdin
// at its end.
TEST_F(HostTest, OnATerminalTheEndOfInputEndsThePromptWithSeven) {
  if (std::system("command -v script > /dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1) to give the host a terminal";
  testsupport::HttpServer server((root / "www").string());
  fs::path app = DemoApp();
  PackDemo(app, server.url());
  fs::path out = root / "terminal.txt";
  std::string host = binary.string() + " --app " + app.string() + " --data " + (root / "data").string() + " --fast --stall 600";
  std::string cmd = "printf '' | script -qec \"" + host + "\" /dev/null > " + Quote(out.string()) + " 2>&1";
  int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << cmd;
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("choose: 1) OK > "), std::string::npos) << text;
  EXPECT_NE(text.find(": the start-up stalled: a prompt waits for an answer that cannot come (stdin is at its end"), std::string::npos)
      << text;
  EXPECT_NE(text.find(": the update failed: "), std::string::npos) << text;
  EXPECT_EQ(text.find("nothing changed for"), std::string::npos) << text;
}

}  // namespace
