// Every way a run of the host ends, on the sample game: one last line that says why and an exit
// code a launcher can read (0 and 4 are on the road of DemoRoadTest).
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/e2e/DemoFixture.h"

namespace {

using e2e::Contains;
using e2e::LastLine;
using e2e::RunResult;
using e2e::Slurp;
namespace fs = std::filesystem;

class ExitCodesTest : public e2e::DemoTest {
 protected:
  // Version 1 without hot update, its scripts from lua (none: no script archive) packed into the
  // package, so the start-up runs the packaged scripts without a server.
  void PackLocal(const std::optional<fs::path>& lua) {
    e2e::Spit(app / "GameVersion.json", R"({"isHotUpdate": false, "isSplitAsset": false, "platform": ""})");
    std::vector<std::string> args{"--src", (Content() / "v1/assets").string(), "--conf", (Content() / "v1/conf").string(),
                                  "--package", (app / "StreamingAssets").string(), "--version", "1", "--res-url",
                                  "http://127.0.0.1:9"};
    if (lua) args.insert(args.end(), {"--lua", lua->string()});
    Pack(args);
  }

  static void ExpectEnd(const RunResult& r, int code, const std::vector<std::string>& parts) {
    ASSERT_TRUE(r.code) << "the run did not end\n" << r.err;
    EXPECT_EQ(*r.code, code) << r.err;
    std::string last = LastLine(r.err);
    EXPECT_EQ(last.rfind("lmainapp: ", 0), 0u) << r.err;
    for (const auto& p : parts) EXPECT_TRUE(Contains(last, p)) << "\"" << p << "\" not in the last line\n" << r.err;
  }
};

TEST_F(ExitCodesTest, ABadCommandLineExitsWithTwo) {
  RunResult r = RunApp({"--network", "wifi"});
  ASSERT_TRUE(r.code);
  EXPECT_EQ(*r.code, 2);
  EXPECT_TRUE(Contains(r.err, "lmainapp: --network needs lan, mobile or none")) << r.err;
  EXPECT_TRUE(Contains(r.err, "usage: lmainapp")) << r.err;
}

TEST_F(ExitCodesTest, TheSampleFolderBeforePackingExitsWithThreeAndSaysToPackIt) {
  RunResult r = RunHost({"--app", (fs::path(CLIENT_SOURCE_DIR) / "examples/demo").string(), "--data", data.string(), "--fast"});
  ExpectEnd(r, 3, {"the package is empty", "tools/assetpack --package"});
  EXPECT_FALSE(fs::exists(data)) << "nothing is written before the checks pass";
}

TEST_F(ExitCodesTest, AScriptErrorInMainStartExitsWithFiveAndItsFileAndLine) {
  fs::path lua = root / "lua";
  e2e::Spit(lua / "Main.lua", "Main = {}\nfunction Main.Start()\n  local t = nil\n  return t.x\nend\n");
  PackLocal(lua);
  RunResult r = RunApp({"--yes"});
  ExpectEnd(r, 5, {"a script error stopped the start-up: ", "Main.lua:4: attempt to index local 't'"});
}

TEST_F(ExitCodesTest, AScriptErrorAfterTheStartExitsWithFiveWithExitOnScriptError) {
  fs::path lua = root / "lua";
  e2e::Spit(lua / "Main.lua",
            "Main = {}\nfunction Main.Start() end\nGameHeartbeat = {}\nfunction GameHeartbeat.Update()\n  error('boom')\nend\n");
  PackLocal(lua);
  RunResult r = RunApp({"--yes"});  // RunApp passes --exit-on-script-error
  // The scripts never send "updateFinish": the loading screen is still up, so the start-up is not over.
  ExpectEnd(r, 5, {"a script error during the start-up, with the loading screen up (--exit-on-script-error): ", "Main.lua:5: boom"});
  EXPECT_EQ(e2e::LinesWith(r.err, "[X] ").size(), 1u) << r.err;
}

TEST_F(ExitCodesTest, NoScriptArchiveWithYesEndsAfterThreeAnswersWithFive) {
  PackLocal(std::nullopt);
  RunResult r = RunApp({"--yes"});
  ExpectEnd(r, 5, {"the scripts cannot start: ", "Lua.txt", "the same prompt answered 3 times"});
  EXPECT_EQ(e2e::LinesWith(r.err, "prompt: answered").size(), 3u) << r.err;
}

TEST_F(ExitCodesTest, ADataFolderThatIsAFileExitsWithSix) {
  e2e::Spit(data, "not a folder");
  StartServers();
  PackDemo();
  RunResult r = RunApp();
  ExpectEnd(r, 6, {"the data folder cannot be written: ", data.string()});
}

// stdin is /dev/null and there is no --yes: nothing can answer the prompt, so the run ends at once.
// Two hosts on one data folder: the second finds it held and exits with 6 at once, writing
// nothing; the first goes its whole road (on the real clock, some seconds) undisturbed.
TEST_F(ExitCodesTest, ASecondHostOnTheSameDataFolderExitsWithSixAndTheFirstGoesOn) {
  StartServers();
  PackDemo();
  fs::path firstErr = root / "first.err";
  e2e::Process first;
  first.Start(Bin("lmainapp").string(),
              {"--app", app.string(), "--data", data.string(), "--network", "mobile", "--yes", "--exit-on-script-error"},
              (root / "first.out").string(), firstErr.string());
  // The first host holds the folder once its lock file is locked and names it.
  fs::path lock = data / ".lmainapp.lock";
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool held = false;
  while (!held && first.running() && std::chrono::steady_clock::now() < until) {
    int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && Slurp(lock) == std::to_string(first.pid());
      ::close(fd);
    }
    if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(held) << Slurp(firstErr);

  auto began = std::chrono::steady_clock::now();
  RunResult second = RunHost({"--app", app.string(), "--data", data.string(), "--fast", "--network", "mobile", "--yes"});
  ASSERT_TRUE(second.code) << second.err;
  EXPECT_EQ(*second.code, 6) << second.err;
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5)) << "at once";
  EXPECT_EQ(second.err, "lmainapp: the data folder is in use by another host (process " +
                            std::to_string(first.pid()) + "): " + data.string() + "\n");
  EXPECT_TRUE(first.running()) << Slurp(firstErr);

  auto code = first.Wait(std::chrono::seconds(60));
  ASSERT_TRUE(code) << Slurp(firstErr);
  std::string text = Slurp(firstErr);
  EXPECT_EQ(*code, 0) << text;
  EXPECT_TRUE(e2e::InOrder(text, {"prompt: answered OK", "status: loading screen closed", "[demo] all done, quitting"})) << text;
  EXPECT_TRUE(e2e::LinesWith(text, "[E] ").empty() && e2e::LinesWith(text, "[X] ").empty()) << text;
  ExpectCacheWhole();

  // The lock ends with its host: a third host on the folder runs.
  EXPECT_EQ(game.Wait(std::chrono::seconds(10)), 0) << Slurp(gameLog);
  StartGameServer(gamePort);
  RunResult third = RunApp();
  ASSERT_TRUE(third.code) << third.err;
  EXPECT_EQ(*third.code, 0) << third.err;
}

TEST_F(ExitCodesTest, AStartUpWithoutNetworkThatNobodyCanAnswerEndsAtOnceWithSeven) {
  StartServers();
  PackDemo();
  RunResult r = RunApp({"--network", "none", "--stall", "600"});
  ExpectEnd(r, 7, {"the start-up stalled: a prompt waits for an answer that cannot come (stdin is at its end"});
  EXPECT_FALSE(Contains(LastLine(r.err), "nothing changed for")) << r.err;
  ExpectCacheWhole();
}

// The download waits for the network to come back, which --network none never does: the run ends
// at once instead of at the stall limit.
TEST_F(ExitCodesTest, ADownloadWaitingForTheNetworkUnderNetworkNoneEndsAtOnceWithSeven) {
  StartServers();
  PackDemo();
  RunResult r = RunApp({"--network", "none", "--yes", "--stall", "600"});
  ExpectEnd(r, 7, {"the download waits for the network", "--network none"});
  EXPECT_FALSE(Contains(LastLine(r.err), "nothing changed for")) << r.err;
  EXPECT_TRUE(Contains(r.err, "prompt: answered")) << "the download question was answered first\n" << r.err;
  ExpectCacheWhole();
}

TEST_F(ExitCodesTest, ADeclinedUpdateIsAQuitTheUserChoseAndExitsWithZero) {
  if (std::system("command -v script > /dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1) to give the host a terminal";
  StartServers();
  PackDemo();
  // script(1) gives the host a terminal; the person types the Cancel button's word.
  fs::path out = root / "declined.txt";
  std::string host = Bin("lmainapp").string() + " --app " + app.string() + " --data " + data.string() + " --fast --network mobile";
  std::string cmd = "printf 'Cancel\\n' | script -qec \"" + host + "\" /dev/null > '" + out.string() + "' 2>&1";
  int status = std::system(cmd.c_str());
  std::string text = Slurp(out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  EXPECT_TRUE(Contains(text, "prompt: answered Cancel")) << text;
  EXPECT_TRUE(Contains(text, "lmainapp: ran ")) << text;
  EXPECT_TRUE(Contains(text, ": the update was declined; the application quit")) << text;
  EXPECT_FALSE(Contains(text, "[demo] Main.Start")) << text;
}

TEST_F(ExitCodesTest, SigintAndSigtermEndTheRunInOrderWith130And143) {
  struct Case {
    int signal;
    int code;
    const char* why;
  } cases[] = {{SIGINT, 130, "interrupted (SIGINT)"}, {SIGTERM, 143, "terminated (SIGTERM)"}};
  StartServers();
  PackDemo();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(data);
    fs::path err = root / ("signal" + std::to_string(c.signal) + ".err");
    e2e::Process p;
    // The download question waits for an answer that never comes (--stall 0: for ever) on an
    // open stdin.
    p.Start(Bin("lmainapp").string(),
            {"--app", app.string(), "--data", data.string(), "--fast", "--network", "mobile", "--stall", "0"},
            (root / "signal.out").string(), err.string(), true);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Contains(Slurp(err), "prompt: An update of ") && p.running() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(Contains(Slurp(err), e2e::kAskText)) << Slurp(err);
    ASSERT_TRUE(p.Signal(c.signal));
    auto code = p.Wait(std::chrono::seconds(20));
    ASSERT_TRUE(code) << Slurp(err);
    EXPECT_EQ(*code, c.code) << Slurp(err);
    std::string text = Slurp(err);
    EXPECT_TRUE(Contains(LastLine(text), c.why)) << text;
    ExpectCacheWhole();
  }
}

}  // namespace
