// The scripts a new user runs first: each explains itself with --help before it does anything,
// and the set-up without root or sudo says what is missing instead of failing on sudo.
#include <sys/wait.h>
#include <unistd.h>

#include "tests/assets/AssetTestKit.h"

namespace {
using namespace assettest;

struct ScriptRun {
  int code = -1;
  std::string out;
};

ScriptRun Shell(const std::string& command, const fs::path& outFile) {
  int rc = std::system((command + " > " + Quote(outFile.string()) + " 2>&1").c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ReadFile(outFile)};
}

class ScriptsTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = MakeTempDir("scripts"); }
  void TearDown() override { fs::remove_all(dir); }
  fs::path Script(const std::string& name) const { return fs::path(CLIENT_SOURCE_DIR) / "scripts" / name; }
  // A folder of links to these programs only, for a PATH that holds nothing else.
  std::string PathOf(std::initializer_list<const char*> tools) {
    fs::create_directories(dir / "bin");
    for (const char* tool : tools) {
      std::string found = Shell(std::string("command -v ") + tool, dir / "which.txt").out;
      while (!found.empty() && (found.back() == '\n' || found.back() == '\r')) found.pop_back();
      EXPECT_FALSE(found.empty()) << tool;
      if (!found.empty() && !fs::exists(dir / "bin" / tool)) fs::create_symlink(found, dir / "bin" / tool);
    }
    return Quote((dir / "bin").string());
  }
  fs::path dir;
};

TEST_F(ScriptsTest, HelpComesBeforeAnySetUpOrBuild) {
  struct Case {
    const char* script;
    std::vector<std::string> says;
  } cases[] = {
      {"setup", {"usage: scripts/setup", "deps/debian-packages.txt", "sudo"}},
      {"bench", {"usage: scripts/bench", "random interleaving", "noisy", "CMAKE_BUILD_PARALLEL_LEVEL", "--benchmark_repetitions"}},
      {"test", {"usage: scripts/test", "fuzz", "CLIENT_FUZZ_SECONDS", "asan", "tsan"}},
      {"demo", {"usage: scripts/demo", "game-server.log", "resource-server.log"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // No cmake or apt-get on the PATH: a script that went on to set up or build would fail.
    ScriptRun r = Shell("PATH=" + PathOf({"bash", "cat", "dirname"}) + " bash " + Quote(Script(c.script).string()) + " --help",
                  dir / "out.txt");
    EXPECT_EQ(r.code, 0) << r.out;
    for (const auto& s : c.says) EXPECT_NE(r.out.find(s), std::string::npos) << s << "\n" << r.out;
  }
  ScriptRun r = Shell("/bin/bash " + Quote(Script("setup").string()) + " --fast", dir / "out.txt");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, "setup: unknown argument --fast\nusage: scripts/setup [--help]\n");
}

TEST_F(ScriptsTest, ABadArgumentIsRefusedWithOneLineBeforeAnySetUpOrBuild) {
  const std::string missing = (dir / "nowhere").string();
  struct Case {
    const char* script;
    std::string args;
    std::string says;  // the first line, or the whole output when usage is false
    bool usage;
  } cases[] = {
      {"test", "--fast", "test: unknown argument --fast\n", true},
      {"test", "-R", "test: -R needs a value\n", true},
      {"test", "-R Demo stray", "test: unknown argument stray\n", true},
      {"demo", "--build " + Quote(missing), "demo: no build folder " + missing + "\n", false},
      {"demo", "--frames", "demo: unknown argument --frames\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.script) + " " + c.args);
    // No cmake or apt-get on the PATH: a script that went on to set up or build would fail.
    ScriptRun r = Shell("PATH=" + PathOf({"bash", "cat", "dirname"}) + " bash " + Quote(Script(c.script).string()) + " " + c.args,
                        dir / "out.txt");
    EXPECT_EQ(r.code, 2) << r.out;
    if (c.usage)
      EXPECT_EQ(r.out.rfind(c.says + "usage: scripts/" + c.script + " ", 0), 0u) << r.out;
    else
      EXPECT_EQ(r.out, c.says);
  }
}

TEST_F(ScriptsTest, SetUpWithoutRootOrSudoListsTheMissingPackages) {
  // A copy of the script beside a package list with two packages no machine has, and a PATH of
  // the few programs it needs: no sudo.
  fs::create_directories(dir / "tree/scripts");
  fs::copy_file(Script("setup"), dir / "tree/scripts/setup");
  WriteFile(dir / "tree/deps/debian-packages.txt", "# tools\nbash\nlmainapp-no-such-package\n\nlmainapp-none-either-dev\n");
  std::string command =
      "PATH=" + PathOf({"bash", "dirname", "dpkg-query", "grep", "id"}) + " bash " + Quote((dir / "tree/scripts/setup").string());
  if (::geteuid() == 0) {
    if (std::system("command -v setpriv > /dev/null 2>&1") != 0) GTEST_SKIP() << "no setpriv to run as another user";
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    command = "setpriv --reuid=65534 --regid=65534 --clear-groups env " + command;
  }
  ScriptRun r = Shell(command, dir / "out.txt");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("setup: these Debian packages are missing: lmainapp-no-such-package lmainapp-none-either-dev\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("sudo is not installed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("apt-get install --no-install-recommends lmainapp-no-such-package lmainapp-none-either-dev"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("command not found"), std::string::npos) << r.out;
}

}  // namespace
