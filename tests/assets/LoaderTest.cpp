/*
 * Runs the loader against a real package: a small source tree is packed, its version record is
 * given to AssetVersion, and urls are then loaded from the package folder while frames are run.
 * Callbacks are recorded in an Outcome, after which the tests inspect the loader's cache, the log
 * and the files on disk. Pack has to come before any load, because it creates the loader and sets
 * the globals it works with. Folder rules, log switches and reference counts are shared as well,
 * so tests that change them set them back.
 */
#include "assets/AssetContainer.h"
#include "assets/AssetVersion.h"
#include "assets/AssetsManager.h"
#include "assets/GameLoader.h"
#include "core/base/LogEnableVars.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AudioClip.h"
#include "tests/assets/AssetFixture.h"

namespace {
using namespace assettest;

class LoaderTest : public AssetFixture {
 protected:
  // Builds one source for each way a file can be cached: a bundle with an asset named like itself,
  // one with a single asset of another name, a ".bundle." with several assets, and a plain file.
  void Pack(bool scramble) {
    auto src = dir / "src";
    WriteFile(src / "UI/Common.tavno3d/Common.prefab", R"({"name":"Common"})");
    // Adds bulk: bundle scrambling leaves data shorter than 2048 bytes plain, so a tiny bundle
    // would not exercise it.
    WriteFile(src / "UI/Common.tavno3d/filler.bytes", std::string(3000, 'x'));
    WriteFile(src / "Map/M1.tavno3d/M1.prefab", R"({"name":"M1"})");
    WriteFile(src / "Effect/Fx.tavno3d/only.prefab", R"({"name":"only"})");
    WriteFile(src / "UI/ModuleUI/Guide.bundle.tavno3d/A.prefab", R"({"name":"A"})");
    WriteFile(src / "UI/ModuleUI/Guide.bundle.tavno3d/B.prefab", R"({"name":"B"})");
    WriteFile(src / "Conf/data.txt", "config bytes");
    std::string out;
    ASSERT_EQ(RunAssetPack("--src " + Quote(src.string()) + " --package " + Quote((dir / "pkg").string()) +
                               (scramble ? " --scramble" : ""),
                           &out),
              0)
        << out;
    AssetVersion::instance()->Init(std::make_shared<com::orbix::proto::ResouceVersion>(ReadRecord(dir / "pkg/version.dat")),
                                   nullptr);
    GameVars::isSplitAsset = false;
    // Has to agree with the --scramble option given to the packer above, so that the loader
    // expects bundles in the form they were written.
    GameVars::isAssetBundleEncrypt = scramble;
    loader = LoadUtil::LoaderTools::CreateLoader<LoadUtil::GameLoader>();
    GameVars::loader = loader;
    // The url is appended directly to BaseUrl, so the trailing slash is needed.
    loader->BaseUrl = (dir / "pkg").string() + "/";
  }
  // Keeps the callbacks in the order they arrive. Either complete or error sets ended, which is
  // what stops the frame loop.
  struct Outcome {
    std::vector<std::string> events;
    std::vector<std::string> failed;
    bool ended = false;
  };
  std::shared_ptr<Outcome> LoadAll(const std::vector<std::string>& urls, int maxTry = 0) {
    // Each callback holds its own shared pointer, so the record stays valid even if the wait gives
    // up while the request is still running.
    auto o = std::make_shared<Outcome>();
    loader->Load(
        urls, [o] { o->events.push_back("complete"); o->ended = true; },
        [o](float p) { o->events.push_back("loading " + std::to_string(p)); }, [o] { o->events.push_back("start"); },
        [o](const std::vector<std::string>& f) { o->failed = f; o->events.push_back("error"); o->ended = true; }, 0,
        maxTry);
    EXPECT_TRUE(RunFramesUntil([o] { return o->ended; }));
    return o;
  }
  LoadUtil::GameLoader* loader = nullptr;
};

TEST_F(LoaderTest, EachKindOfFileIsCachedAsItsValue) {
  Pack(false);
  auto o = LoadAll({"UI/Common.tavno3d", "Effect/Fx.tavno3d", "UI/ModuleUI/Guide.bundle.tavno3d",
                    "Conf/data.txt"});
  EXPECT_TRUE(o->failed.empty());
  EXPECT_EQ(o->events.front(), "start");
  EXPECT_EQ(o->events.back(), "complete");
  // The lookup is in lower case although the file was loaded as "UI/Common.tavno3d": cache keys
  // ignore letter case.
  EXPECT_EQ(loader->GetData_Obj<engine::Template>("ui/common.tavno3d")->name, "Common") << "asset named like the file";
  // The only asset, "only", does not match the file name "Fx", so the bundle itself is cached.
  EXPECT_TRUE(loader->GetData_Obj<engine::AssetBundle>("Effect/Fx.tavno3d")) << "no auto-decode rule yet";
  auto c = loader->GetData_Obj<AssetContainer>("UI/ModuleUI/Guide.bundle.tavno3d");
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->LoadAsset("A") && c->LoadAsset("B"));
  // Unlike urls, asset names inside a container are case-sensitive.
  EXPECT_FALSE(c->LoadAsset("a"));
  EXPECT_EQ(AssetsManager::LoadPrefab("UI/ModuleUI/Guide.bundle.tavno3d", "B")->name, "B");
  auto bytes = loader->GetData_Obj<LoadUtil::RawBytes>("Conf/data.txt");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->bytes.begin(), bytes->bytes.end()), "config bytes");

  // Everything cached: the whole request runs inside Load.
  std::vector<std::string> ev;
  // No frame is run after this call, so the three events must arrive before Load returns. This
  // also makes it fine for the callbacks to capture ev by reference.
  loader->Load(std::vector<std::string>{"UI/COMMON.tavno3d"}, [&] { ev.push_back("complete"); }, [&](float p) { ev.push_back(std::to_string(p)); },
               [&] { ev.push_back("start"); });
  EXPECT_EQ(ev, (std::vector<std::string>{"start", std::to_string(1.0f), "complete"}));
}

TEST_F(LoaderTest, FolderRulesAndScrambledBundles) {
  // M1 holds an asset named like its file and would normally be cached as a template; the keep
  // rule leaves it a bundle. The auto-decode rule does the reverse for Fx and takes out its single
  // asset.
  LoadUtil::AssetBundleLoader::AddKeepBundle("Map");
  LoadUtil::AssetBundleLoader::AddAutoDecodeUrl("Effect");
  Pack(true);
  LoadAll({"UI/Common.tavno3d", "Map/M1.tavno3d", "Effect/Fx.tavno3d"});
  EXPECT_TRUE(loader->GetData_Obj<engine::Template>("UI/Common.tavno3d")) << "scrambled, unscrambled, picked";
  EXPECT_TRUE(loader->GetData_Obj<engine::AssetBundle>("Map/M1.tavno3d"));
  EXPECT_EQ(loader->GetData_Obj<engine::Template>("Effect/Fx.tavno3d")->name, "only");
  // Both tables are static. A leftover "Effect" rule would break the test that expects Fx to stay
  // a bundle.
  LoadUtil::AssetBundleLoader::dicKeepBundle.clear();
  LoadUtil::AssetBundleLoader::dicAutoDecode.clear();
}

TEST_F(LoaderTest, FailuresReachOnlyTheErrorCallbackAfterTheTries) {
  Pack(false);
  // Attempts are counted from the log below, so load logging is on for this request.
  LogEnableVars::enableLoadLog = true;
  auto o = LoadAll({"Conf/data.txt", "Missing/File.txt"}, 2);
  LogEnableVars::enableLoadLog = false;
  // One bad url makes the whole request end in error, but only that url is listed; data.txt is
  // still loaded and cached.
  EXPECT_EQ(o->failed, std::vector<std::string>{"Missing/File.txt"});
  EXPECT_EQ(o->events.back(), "error");
  // One first attempt plus two retries gives 3, while the final failure message appears once.
  EXPECT_EQ(CountLog("】: " + loader->BaseUrl + "Missing/File.txt"), 3) << "maxTry 2: three attempts";
  EXPECT_EQ(CountLog("载入失败~~~~~Missing/File.txt"), 1);
  EXPECT_TRUE(loader->IsLoadedData("conf/data.txt"));

  std::vector<std::string> failed{"unset"};
  loader->Load(std::vector<std::string>{"Conf/data.txt", ""}, [] { FAIL(); }, {}, {},
               [&](const std::vector<std::string>& f) { failed = f; });
  EXPECT_EQ(failed, std::vector<std::string>{""}) << "an empty url ends the request at once";
  EXPECT_TRUE(loader->now_loadItems.empty());
}

// Plants a damaged file in the cache folder, where it is taken ahead of the package's copy. The
// failed load has to delete it and mark the url out of date, so the next load falls back to the
// package.
TEST_F(LoaderTest, ADamagedCachedFileIsReportedDeletedAndMarkedOutOfDate) {
  struct Case {
    const char* url;
    std::string bytes;  // what the cache holds under the file's MD5 name
    const char* why;
  } cases[] = {
      {"UI/Common.tavno3d", "not a bundle at all", "bundle"},
      {"UI/ModuleUI/Guide.bundle.tavno3d", std::string(40, '\0'), "bundle"},
  };
  Pack(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const std::string md5Name = AssetVersion::instance()->GetMd5Name(c.url);
    // Makes sure the url really maps to an MD5 name; otherwise the damaged bytes would not be
    // stored under the name this test is about.
    ASSERT_NE(md5Name, c.url);
    WriteFile(cache / md5Name, c.bytes);
    errors.clear();
    auto o = LoadAll({c.url});
    EXPECT_EQ(o->failed, std::vector<std::string>{c.url});
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 only matches at the start, so this is a prefix check.
    EXPECT_EQ(errors[0].rfind(std::string("cached file cannot be loaded : ") + c.url + " : ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
    EXPECT_FALSE(fs::exists(cache / md5Name));
    EXPECT_TRUE(AssetVersion::instance()->IsAssetNeedUpdate(c.url)) << "downloaded again at the next check";
    // Meanwhile the package's copy serves.
    o = LoadAll({c.url});
    EXPECT_TRUE(o->failed.empty());
  }
  // A file of the package that fails is not the cache's: nothing is deleted or marked.
  WriteFile(dir / "pkg" / AssetVersion::instance()->GetMd5Name("Effect/Fx.tavno3d"), "damaged in the package");
  errors.clear();
  auto o = LoadAll({"Effect/Fx.tavno3d"});
  EXPECT_EQ(o->failed, std::vector<std::string>{"Effect/Fx.tavno3d"});
  // The 2 are the cases above, one message each. The damaged package file adds none, and clearing
  // errors does not reset this count.
  EXPECT_EQ(CountLog("cached file cannot be loaded"), 2);
}

TEST_F(LoaderTest, CollectionPassDropsOnlyWhatNothingHolds) {
  Pack(false);
  LoadAll({"UI/Common.tavno3d", "Effect/Fx.tavno3d", "Conf/data.txt"});
  WriteFile(dir / "src2/x", "");
  // A strong reference outside the cache; it is what keeps the template through the first pass.
  auto held = loader->GetData_Obj<engine::Template>("UI/Common.tavno3d");
  ASSERT_TRUE(held);
  bool done = false;
  AssetsManager::fnCollectComplete = [&] { done = true; };
  AssetsManager::Collect();
  EXPECT_TRUE(loader->isPauseLoad);
  EXPECT_TRUE(loader->GetData_Obj("UI/Common.tavno3d")) << "a live template stays readable during the pass";
  EXPECT_TRUE(RunFramesUntil([&] { return done; }));
  // The callback captures the local variable done, so it must not stay installed after the test.
  AssetsManager::fnCollectComplete = nullptr;
  EXPECT_FALSE(loader->isPauseLoad);
  EXPECT_TRUE(loader->IsLoadedData("UI/Common.tavno3d"));
  EXPECT_TRUE(loader->IsLoadedData("Conf/data.txt")) << "bytes are never collected";
  EXPECT_TRUE(loader->IsLoadedData("Effect/Fx.tavno3d")) << "bundles are never collected";

  // With the last outside reference gone, the second pass is expected to drop the entry.
  held.reset();
  done = false;
  AssetsManager::fnCollectComplete = [&] { done = true; };
  // Held only through the cache: a re-read during the pass would hold it again, so do not read.
  AssetsManager::Collect();
  EXPECT_TRUE(RunFramesUntil([&] { return done; }));
  AssetsManager::fnCollectComplete = nullptr;
  EXPECT_FALSE(loader->IsLoadedData("UI/Common.tavno3d"));
}

TEST_F(LoaderTest, ReferenceCountsAreBookkeeping) {
  AssetsManager::Reset();
  AssetsManager::AddRef("k", false, 2);
  AssetsManager::AddRef("k", false, 2);
  // 2 + 2 - 3 leaves 1. The next DelRef brings the count to 0, which removes the key instead of
  // storing a zero; count() checks that without inserting the key, as operator[] would.
  for (int i = 0; i < 3; ++i) AssetsManager::DelRef("k", false, false);
  EXPECT_EQ(AssetsManager::refDic["k"], 1);
  AssetsManager::DelRef("k", false, false);
  EXPECT_FALSE(AssetsManager::refDic.count("k"));
  AssetsManager::AddKeepLive("f", true);
  // Keep-alive entries start with a count so large that ordinary releases will not bring it to
  // zero. Folders are counted in a separate table.
  EXPECT_EQ(AssetsManager::refDicFolder["f"], 1073741824);
  AssetsManager::Reset();
}

}  // namespace
