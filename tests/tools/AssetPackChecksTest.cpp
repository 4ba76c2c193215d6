// The packer checks everything before it writes anything: bad options and values are usage
// errors (exit 2, with the usage line and where the help is), faulty content fails the pack (exit 1) naming the file and
// line, and in both cases the output folders stay untouched. Options without effect warn.
#include "tests/assets/AssetTestKit.h"
#include "tests/support/RecordKeys.h"

namespace {
using namespace assettest;

// A real WAV clip of the tree.
const fs::path kDing = fs::path(CLIENT_SOURCE_DIR) / "examples/smallest/assets/Sound/Effect/Ding.tavno3d/Ding.wav";

// Fixture whose tests run the packer on a small tree in a temporary folder and judge it by three
// things: the exit code, the text it printed, and what exists on disk afterwards. Each test gets a
// new tree, but the runs within one test share it, so a loop over cases has to undo what the case
// before it changed.
class AssetPackChecksTest : public ::testing::Test {
 protected:
  // The scripts and the table lie beside src, not in it, so a pack holds them just when a test
  // passes --lua or --conf; the two warning tests at the end of their runs rely on that. The table
  // consists of its type line alone, which is enough to be a valid one.
  void SetUp() override {
    dir = MakeTempDir("packchecks");
    WriteFile(dir / "src/UI/Common.tavno3d/Common.prefab", R"({"name": "Common"})");
    WriteFile(dir / "src/localGameConfig.txt", "{}");
    WriteFile(dir / "lua/Main.lua", "Main = {}\nfunction Main.Start() end\n");
    WriteFile(dir / "lua/Game/Util.lua", "Util = {}\n");
    WriteFile(dir / "conf/SceneData.txt", "# type: ConfigData.DB_GameSceneInfo\n");
    WriteFile(dir / "notakey.pem", "not a key");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Both paths go into one command line as text, hence the quoting. The out folder is not created
  // in SetUp, so finding it after a run means the packer made it.
  std::string Src() const { return Quote((dir / "src").string()); }
  std::string Out() const { return Quote((dir / "out").string()); }
  fs::path dir;
};

// Runs one faulty command per case and expects the exit code, the message and an untouched output
// folder. A fault in the options or their values gives 2, one in the content gives 1; a key file
// that can be read but is no key counts as content.
TEST_F(AssetPackChecksTest, NothingIsWrittenWhenACheckFails) {
  // Source and output here are good by themselves, so in the cases built on this string the
  // failure comes from what the case adds to it or prepares on disk.
  const std::string base = "--src " + Src() + " --package " + Out();
  struct Case {
    std::string name;
    // Left empty when the fault is in the arguments alone. The lambdas capture nothing and so get
    // the test's folder as their parameter.
    std::function<void(const fs::path&)> prepare;
    std::string args;
    int code;
    std::string says;
  } cases[] = {
      {"unknown option", {}, base + " --fast", 2, "unknown option --fast"},
      {"option without its value", {}, base + " --version", 2, "--version needs a value"},
      {"bad number", {}, base + " --version two", 2, "--version needs a number"},
      {"bad login server", {}, base + " --res-url http://127.0.0.1:1 --login-server 1,demo,127.0.0.1,port", 2,
       "--login-server needs ID,NAME,HOST,PORT, not \"1,demo,127.0.0.1,port\": PORT must be a number from 1 to 65535, not \"port\""},
      {"login server port out of range", {}, base + " --res-url http://127.0.0.1:1 --login-server 1,demo,127.0.0.1,99999", 2,
       "PORT must be a number from 1 to 65535, not \"99999\""},
      {"login server port 0", {}, base + " --res-url http://127.0.0.1:1 --login-server 1,demo,127.0.0.1,0", 2,
       "PORT must be a number from 1 to 65535, not \"0\""},
      {"login server port with a sign", {}, base + " --res-url http://127.0.0.1:1 --login-server 1,demo,127.0.0.1,+80", 2,
       "PORT must be a number from 1 to 65535, not \"+80\""},
      {"login server without a host", {}, base + " --res-url http://127.0.0.1:1 --login-server 1,demo,,4100", 2, ": HOST is empty"},
      {"login server without an ID", {}, base + " --res-url http://127.0.0.1:1 --login-server ,demo,127.0.0.1,4100", 2,
       ": ID is empty"},
      {"login server of three fields", {}, base + " --res-url http://127.0.0.1:1 --login-server 1,127.0.0.1,4100", 2,
       ": 3 fields instead of 4"},
      {"sound that is not a WAV", [](const fs::path& d) { WriteFile(d / "src/Sound/Bad.tavno3d/Bad.wav", "RIFF but not a sound"); },
       base, 1, "assetpack: " + (dir / "src/Sound/Bad.tavno3d/Bad.wav").string() + ": not a WAV stream"},
      {"sound file of its own that is not an MPEG sound", [](const fs::path& d) { WriteFile(d / "src/Sound/click.mp3", "ID3 not a sound"); },
       base, 1, "assetpack: " + (dir / "src/Sound/click.mp3").string() + ": not a MPEG audio stream"},
      {"WAV named as Ogg", [](const fs::path& d) {
         // copy_file does not create parent folders, so this comes first. The copied sound is a
         // real one: the mismatch between its content and the .ogg name is what has to fail the
         // pack.
         fs::create_directories(d / "src/Sound/Ding.tavno3d");
         fs::copy_file(kDing, d / "src/Sound/Ding.tavno3d/Ding.ogg");
       }, base, 1,
       "Ding.ogg: not a Ogg Vorbis stream"},
      {"missing source folder", {}, "--src " + Quote((dir / "nowhere").string()) + " --package " + Out(), 2, "no source folder"},
      {"missing Lua folder", {}, base + " --lua " + Quote((dir / "nolua").string()), 2, "no Lua folder"},
      {"resource root without a scheme", {}, base + " --res-url 127.0.0.1:8000", 2,
       "--res-url needs an http:// or https:// address, not \"127.0.0.1:8000\""},
      {"resource root of another scheme", {}, base + " --res-url ftp://127.0.0.1/", 2, "--res-url needs an http:// or https:// address"},
      {"resource root that is only a scheme", {}, base + " --res-url https://", 2, "--res-url needs an http:// or https:// address"},
      {"intranet root without a scheme", {}, base + " --intranet-url /srv/res", 2, "--intranet-url needs an http:// or https:// address"},
      {"unreadable signing key", {}, base + " --sign " + Quote((dir / "nokey.pem").string()), 2, "cannot read the signing key"},
      {"signing key that is not one", {}, base + " --sign " + Quote((dir / "notakey.pem").string()), 1,
       "assetpack: the signing key " + (dir / "notakey.pem").string() + " cannot sign: not an Ed25519 private key"},
      {"Lua syntax error", [](const fs::path& d) { WriteFile(d / "lua/Game/Broken.lua", "local x = \n\nfunction (\n"); },
       base + " --lua " + Quote((dir / "lua").string()), 1, "lua/Game/Broken.lua:4:"},
      {"no Main.lua", [](const fs::path& d) { fs::remove(d / "lua/Main.lua"); }, base + " --lua " + Quote((dir / "lua").string()), 1,
       "Main.lua is missing"},
      {"table that does not parse", [](const fs::path& d) { WriteFile(d / "conf/SceneData.txt", "# type: ConfigData.DB_GameSceneInfo\nnoSuchField: 1\n"); },
       base + " --conf " + Quote((dir / "conf").string()), 1, "SceneData.txt:2:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the earlier cases: without this a Bad.wav or Broken.lua left behind would fail the
    // following packs with the wrong message. Main.lua and the table are then written again
    // because cases delete or overwrite them.
    fs::remove_all(dir / "lua");
    fs::remove_all(dir / "src/Sound");
    WriteFile(dir / "lua/Main.lua", "Main = {}\nfunction Main.Start() end\n");
    WriteFile(dir / "conf/SceneData.txt", "# type: ConfigData.DB_GameSceneInfo\n");
    // Has to follow the clean-up, which would otherwise wipe the fault just prepared. Calling an
    // empty std::function throws, hence the test before the call.
    if (c.prepare) c.prepare(dir);
    std::string out;
    EXPECT_EQ(RunAssetPack(c.args, &out), c.code) << out;
    if (!c.says.empty()) {
      EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
    // Compares two booleans, so it checks both directions: exit 2 must print the usage line, and
    // exit 1, as for a bad sound, must not. The next check does the same for the pointer to the
    // help.
    EXPECT_EQ(out.find("Usage: assetpack") != std::string::npos, c.code == 2) << out;
    EXPECT_EQ(out.find("see assetpack --help") != std::string::npos, c.code == 2) << out;
    // This heading belongs to the whole help, where the test without arguments looks for it, so it
    // serves as the mark that the help was printed.
    EXPECT_EQ(out.find("Exit codes:"), std::string::npos) << "the whole help after an error\n" << out;
    // The out folder is not removed between cases, as no case may create it; a folder written by
    // one case would make the later ones fail here too.
    EXPECT_FALSE(fs::exists(dir / "out")) << "written despite the failed check";
  }
}

// Each of these options depends on another one that is not given. That is no error: the exit code
// stays 0 and the package is written.
TEST_F(AssetPackChecksTest, OptionsWithoutEffectWarnAndThePackGoesOn) {
  struct Case {
    std::string args;
    std::string warning;
  } cases[] = {
      {" --login-server 1,demo,127.0.0.1,4100", "--login-server has no effect without --res-url"},
      {" --force-key k", "--force-key has no effect without --res-url"},
      {" --descriptor-name x.pb", "--descriptor-name has no effect without --descriptor-set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.warning);
    // Removes the package of the case before, so that the version.dat found below comes from this
    // run.
    fs::remove_all(dir / "out");
    std::string out;
    // The arguments of each case begin with a space because they are appended straight after the
    // quoted output path.
    EXPECT_EQ(RunAssetPack("--src " + Src() + " --package " + Out() + c.args, &out), 0) << out;
    EXPECT_NE(out.find("assetpack: warning: " + c.warning), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(dir / "out/version.dat"));
  }
  std::string out;
  // With no output folder at all the run still succeeds, which leaves a run that checks the
  // sources and writes nothing.
  EXPECT_EQ(RunAssetPack("--src " + Src(), &out), 0) << out;
  EXPECT_NE(out.find("assetpack: warning: no --package or --server: nothing is written"), std::string::npos) << out;
}

// Three packs of the same tree: without scripts, with --lua, and with a ready file in src. The
// first must warn, the other two must not.
TEST_F(AssetPackChecksTest, APackWithoutScriptsWarnsThatTheHostCannotStartIt) {
  const std::string noLua = "assetpack: warning: no --lua: the pack holds no \"Lua.txt\"";
  std::string out;
  EXPECT_EQ(RunAssetPack("--src " + Src() + " --package " + Out(), &out), 0) << out;
  EXPECT_NE(out.find(noLua), std::string::npos) << out;
  // The warning also has to tell the consequence, here the exit code of the host that is given
  // such a pack.
  EXPECT_NE(out.find("(it exits 5)"), std::string::npos) << out;
  // Scripts from --lua, or a ready "Lua.txt" among the sources: no warning.
  EXPECT_EQ(RunAssetPack("--src " + Src() + " --lua " + Quote((dir / "lua").string()) + " --package " + Out(), &out), 0) << out;
  // The same string served the first run, whose text holds the warning, so this check needs
  // RunAssetPack to replace the old output and not append to it.
  EXPECT_EQ(out.find(noLua), std::string::npos) << out;
  // Comes last because the file stays in src and would silence the warning of the first run. Its
  // text is no script: that the entry exists is what counts.
  WriteFile(dir / "src/Lua.txt", "ready");
  EXPECT_EQ(RunAssetPack("--src " + Src() + " --package " + Out(), &out), 0) << out;
  EXPECT_EQ(out.find(noLua), std::string::npos) << out;
}

// The counterpart of the script test for the tables: a pack without them succeeds with a warning,
// and either source of "Conf/data.txt" silences it.
TEST_F(AssetPackChecksTest, APackWithoutTablesWarnsThatTheHostStallsOnThem) {
  const std::string noConf = "assetpack: warning: no --conf: the pack holds no \"Conf/data.txt\"";
  std::string out;
  EXPECT_EQ(RunAssetPack("--src " + Src() + " --package " + Out(), &out), 0) << out;
  EXPECT_NE(out.find(noConf), std::string::npos) << out;
  EXPECT_NE(out.find("stalls at the start-up"), std::string::npos) << out;
  // Tables from --conf, or a ready "Conf/data.txt" among the sources: no warning.
  EXPECT_EQ(RunAssetPack("--src " + Src() + " --conf " + Quote((dir / "conf").string()) + " --package " + Out(), &out), 0) << out;
  // The table in conf has no rows, only its type line, and that already yields the "Conf/data.txt"
  // entry the warning asks about.
  EXPECT_EQ(out.find(noConf), std::string::npos) << out;
  WriteFile(dir / "src/Conf/data.txt", "ready");
  EXPECT_EQ(RunAssetPack("--src " + Src() + " --package " + Out(), &out), 0) << out;
  EXPECT_EQ(out.find(noConf), std::string::npos) << out;
}

// Packs one WAV twice, in a bundle folder and as a loose file, to cover both ways a sound gets
// into a package. It is the good counterpart of the faulty sounds above.
TEST_F(AssetPackChecksTest, ASoundTheEngineReadsIsPacked) {
  fs::create_directories(dir / "src/Sound/Ding.tavno3d");
  fs::copy_file(kDing, dir / "src/Sound/Ding.tavno3d/Ding.wav");
  fs::copy_file(kDing, dir / "src/Sound/Ding.wav");
  std::string out;
  EXPECT_EQ(RunAssetPack("--src " + Src() + " --package " + Out(), &out), 0) << out;
  // The tab ends the name column of the listing, so the bundle is matched by its own name and not
  // by a longer path such as that of the Ding.wav inside it.
  EXPECT_NE(out.find("Sound/Ding.tavno3d\t"), std::string::npos) << out;
  EXPECT_NE(out.find("Sound/Ding.wav\t"), std::string::npos) << out;
}

TEST_F(AssetPackChecksTest, NoArgumentsGiveTheWholeHelpAndAUsageErrorOnlyTheUsageLine) {
  std::string out;
  // An empty command line prints the whole help but still counts as a usage error, unlike --help,
  // which exits 0.
  EXPECT_EQ(RunAssetPack("", &out), 2);
  EXPECT_NE(out.find("Exit codes:"), std::string::npos) << out;
  EXPECT_EQ(RunAssetPack("--src", &out), 2);
  // Compares the whole output and not a part of it, so one extra line, such as a piece of the long
  // help, fails the test.
  EXPECT_EQ(out,
            "assetpack: --src needs a value\n"
            "Usage: assetpack --src DIR [--lua DIR] [--conf DIR] (--package DIR | --server DIR) [options]\n"
            "see assetpack --help\n");
}

// Runs the same pack twice with every stage that could bring in chance or time: scripts, tables,
// signatures and scrambling, for both kinds of output.
TEST_F(AssetPackChecksTest, TwoRunsGiveTheSameBytes) {
  // Made once and used by both runs, since another key would give other signatures. Ed25519
  // signatures are deterministic, so the .sig files can be compared as well.
  const std::string key = testsupport::NewPrivateKey();
  WriteFile(dir / "key.pem", key);
  std::string listing[2];
  for (int run = 0; run < 2; ++run) {
    fs::path pkg = dir / ("pkg" + std::to_string(run));
    fs::path srv = dir / ("srv" + std::to_string(run));
    ASSERT_EQ(RunAssetPack("--src " + Src() + " --lua " + Quote((dir / "lua").string()) + " --conf " +
                               Quote((dir / "conf").string()) + " --package " + Quote(pkg.string()) + " --server " +
                               Quote(srv.string()) + " --res-url http://127.0.0.1:1 --sign " + Quote((dir / "key.pem").string()) +
                               " --scramble",
                           &listing[run]),
              0)
        << listing[run];
  }
  // The output folders of the two runs have different names, so this also requires that the
  // listing does not mention them.
  EXPECT_EQ(listing[0], listing[1]);
  for (const char* kind : {"pkg", "srv"}) {
    std::vector<fs::path> files;
    // Collects the files of the first run as paths relative to its root, so that the same path can
    // be looked up under the root of the second run.
    for (const auto& e : fs::recursive_directory_iterator(dir / (std::string(kind) + "0")))
      if (e.is_regular_file()) files.push_back(e.path().lexically_relative(dir / (std::string(kind) + "0")));
    // Without this an empty output folder would pass, as the loop below would have nothing to
    // compare.
    ASSERT_FALSE(files.empty());
    for (const auto& f : files)
      EXPECT_EQ(ReadFile(dir / (std::string(kind) + "0") / f), ReadFile(dir / (std::string(kind) + "1") / f)) << kind << "/" << f;
  }
}

TEST_F(AssetPackChecksTest, HelpListsEveryOptionOnALineOfItsOwn) {
  std::string out;
  EXPECT_EQ(RunAssetPack("--help", &out), 0);
  // The newline and two spaces before the name tie it to the start of a help line, so a mention
  // inside another option's text does not count. The space after it keeps --package from being
  // satisfied by --package-url.
  for (const char* option : {"--src", "--lua", "--conf", "--package", "--server", "--version", "--previous", "--sign", "--res-url",
                             "--intranet-url", "--login-server", "--force-key", "--package-url", "--app-record", "--scramble",
                             "--svn-version", "--save-time", "--descriptor-set", "--descriptor-name", "--help"})
    EXPECT_NE(out.find(std::string("\n  ") + option + " "), std::string::npos) << option;
}

}  // namespace
