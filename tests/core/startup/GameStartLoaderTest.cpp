/*
 * Runs the start loader to its end on a packed game and checks the hand-over from the pre-load,
 * the reported progress, the start-up events and the Lua start. A test packs a package, runs the
 * pre-load, adds the loader component to a new object and runs frames until its completion
 * callback has been counted. The pre-load has to come first, because the loader skips the bundles
 * it holds and replaces those an update has changed. Tests change the package, the cache or the
 * version switches before the loader is added.
 */
#include "core/startup/GameStartLoader.h"

#include "tests/core/startup/StartupFixture.h"

namespace {

class GameStartLoaderTest : public StartupTest {
 protected:
  std::filesystem::path package() const { return appDir / "StreamingAssets"; }

  void PreLoad() { PreLoadFrom(package()); }

  GameStartLoader* AddLoader() {
    engine::GameObject* app = engine::GameObject::Create("App");
    GameStartLoader* loader = app->AddComponent<GameStartLoader>();
    // Set right after the component is added, with no frame run in between, so the completion
    // cannot come before there is someone to count it.
    loader->fnComplete = [this] { ++completed; };
    return loader;
  }

  // The progress values from the given index to the last.
  std::vector<float> Tail(size_t from) const { return std::vector<float>(progress.begin() + static_cast<long>(from), progress.end()); }

  int completed = 0;
};

TEST_F(GameStartLoaderTest, SkipsWhatThePreLoadHoldsAndReloadsABundleTheUpdateChanged) {
  StartBundles();
  Pack("--package", package(), 1);
  // Only this source changes between the two packs, so it is the one bundle of the pre-load whose
  // name differs in version 2.
  Bundle("UI/Common.tavno3d", "v2 common");
  std::filesystem::path server = root / "server";
  std::map<std::string, std::string> v2 = Pack("--server", server, 2);

  PreLoad();
  ASSERT_EQ(GamePreStartLoader::bundleDic.size(), 3u);
  // Keeps the old bundle alive after bundleDic has dropped it, so that its unloading can still be
  // checked.
  engine::AssetBundlePtr oldCommon = GamePreStartLoader::bundleDic["UI/Common.tavno3d"];
  ASSERT_TRUE(oldCommon);
  EXPECT_TRUE(GameVars::loader->IsLoadedData("UI/Common.tavno3d"));

  // The update: the changed bundle in the cache under its new name, the table at version 2.
  std::filesystem::copy_file(server / "ver/2" / v2["UI/Common.tavno3d"], GameVars::localCacheAssetPath + v2["UI/Common.tavno3d"]);
  AssetVersion::instance()->InitServer(Record(server / "ver/2/version.dat"), true);

  Record();
  // Leaves out the lines of the pre-load, so the exact counts below belong to the start loader
  // alone.
  logs.clear();
  AddLoader();
  ASSERT_TRUE(RunUntil([&] { return completed == 1; }));

  EXPECT_EQ(CountLogs(engine::LogType::Log, "remove1UI/ModuleUI/GuideModule_Raw.tavno3d"), 1);  // not in the records
  EXPECT_EQ(CountLogs(engine::LogType::Log, "remove2UI/Font.tavno3d"), 1);
  EXPECT_EQ(CountLogs(engine::LogType::Log, "remove2UI/ModuleUI/LoadingUI.bundle.tavno3d"), 1);
  EXPECT_EQ(CountLogs(engine::LogType::Log, "remove2UI/Common.tavno3d"), 0);
  // The totals close the list: one path skipped as unrecorded and two as already loaded, so no
  // other file was left out.
  EXPECT_EQ(CountLogs(engine::LogType::Log, "remove1"), 1);
  EXPECT_EQ(CountLogs(engine::LogType::Log, "remove2"), 2);
  // The changed bundle: the pre-loaded one unloaded and forgotten, the new one loaded.
  EXPECT_TRUE(oldCommon->isUnloaded());
  EXPECT_EQ(GamePreStartLoader::bundleDic.count("UI/Common.tavno3d"), 0u);
  EXPECT_EQ(GamePreStartLoader::md5NameDic.count("UI/Common.tavno3d"), 0u);
  EXPECT_TRUE(GameVars::loader->IsLoadedData("UI/Common.tavno3d"));
  EXPECT_NE(GameVars::loader->GetAssetData("ui/common.tavno3d"), oldCommon);
  EXPECT_TRUE(GameVars::loader->IsLoadedData("UI/ModuleUI/GuideModule.bundle.tavno3d"));

  // The start-up load's progress scaled to 0.6, then the Lua start and the final steps.
  ASSERT_GE(progress.size(), 13u);
  // The index of the first of the twelve fixed steps that end the start; with 13 values it is 1.
  // The assertion before it keeps the unsigned subtraction from wrapping and leaves at least one
  // value for the load itself.
  size_t luaStart = progress.size() - 12;
  for (size_t i = 0; i < luaStart; ++i) {
    // The small margin allows for rounding when the load's progress is scaled to 0.6 in floats.
    EXPECT_LE(progress[i], 0.6f + 1e-6f) << i;
    if (i > 0) {
      EXPECT_GE(progress[i], progress[i - 1]) << i;
    }
  }
  EXPECT_FLOAT_EQ(progress[luaStart - 1], 0.6f);
  EXPECT_EQ(Tail(luaStart), (std::vector<float>{0.65f, 0.67f, 0.8f, 0.82f, 0.85f, 0.87f, 0.9f, 0.95f, 0.96f, 0.97f, 0.98f, 1.0f}));
  EXPECT_EQ(dots, (std::vector<std::string>{"start_loading_main_assets_bundle_end", "start_update_main_asset",
                                            "start_update_main_asset_end", "start_init_lua"}));
  // The loader is gone, the Lua host stays on the object and the scripts started once.
  engine::GameObject* app = engine::GameObject::Find("App");
  ASSERT_NE(app, nullptr);
  EXPECT_TRUE(app->GetComponents<GameStartLoader>().empty());
  ASSERT_EQ(app->GetComponents<LuaMain>().size(), 1u);
  EXPECT_TRUE(LuaMain::instance->isStart);
  EXPECT_FALSE(ConfigManager::datas.empty());  // the pack unpacked
  // A few more frames would let a second completion show up in the count.
  engine::Application::RunFrames(3);
  EXPECT_EQ(completed, 1);
}

TEST_F(GameStartLoaderTest, AFailedFileIsReportedAndTheStartGoesOn) {
  StartBundles();
  std::map<std::string, std::string> names = Pack("--package", package(), 1);
  // Removed from the package but still in its records, so the loader asks for it and fails. The
  // error event then stands between the start and the end of the update, and the Lua start follows
  // all the same.
  std::filesystem::remove(package() / names["UI/ModuleUI/HeroSummonModule.bundle.tavno3d"]);
  PreLoad();
  Record();
  AddLoader();
  ASSERT_TRUE(RunUntil([&] { return completed == 1; }));
  EXPECT_EQ(dots, (std::vector<std::string>{"start_loading_main_assets_bundle_end", "start_update_main_asset",
                                            "start_update_main_asset_error", "start_update_main_asset_end",
                                            "start_init_lua"}));
  EXPECT_FALSE(GameVars::loader->IsLoadedData("UI/ModuleUI/HeroSummonModule.bundle.tavno3d"));
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST_F(GameStartLoaderTest, ACachedArchiveNoVerifiedRecordVouchesForIsNeverRun) {
  StartBundles();
  std::map<std::string, std::string> names = Pack("--package", package(), 1);
  // Other scripts, packed under the package's name of "Lua.txt" into the cache.
  std::filesystem::path otherLua = root / "otherLua";
  // Swapping the script folder makes Script and Pack work on the other one. The second swap below
  // puts the real scripts back before anything is loaded.
  std::swap(lua, otherLua);
  // Main.Start sets 100 here, while the package's own script leaves 1, so the value read at the
  // end tells which archive ran.
  Script("Main.lua", "Main = {} function Main.Start() Started = 100 end");
  std::filesystem::path other = root / "other";
  std::map<std::string, std::string> otherNames = Pack("--package", other, 1);
  std::swap(lua, otherLua);
  GameVersion::isSplitAsset = false;  // the loader reads local files only, no remote-first download
  PreLoad();
  std::string cached = GameVars::localCacheAssetPath + names["Lua.txt"];
  // The other archive is copied under the file name the package uses, not its own, so a lookup by
  // name finds it in the cache.
  std::filesystem::copy_file(other / otherNames["Lua.txt"], cached);

  AddLoader();
  // On a timeout the whole log is printed with the failure, since the completion count alone would
  // not tell where the start stopped.
  ASSERT_TRUE(RunUntil([&] { return completed == 1; })) << [&] {
    std::string all;
    for (const auto& e : logs) all += e.text + "\n";
    return all;
  }();
  EXPECT_FALSE(std::filesystem::exists(cached));  // refused and deleted
  EXPECT_GE(CountLogs(engine::LogType::Error), 1);
  EXPECT_EQ(Count(dots, "start_update_main_asset_error"), 1);
  // The package's scripts ran, not the cached ones.
  lua_State* L = LuaMain::instance->luaState->L();
  lua_getglobal(L, "Started");
  EXPECT_EQ(lua_tointeger(L, -1), 1);
  // Takes the value read above off again, so the Lua stack is left as it was found.
  lua_pop(L, 1);
}

TEST_F(GameStartLoaderTest, WithoutHotUpdateUnlistedFilesAreLoadedFromThePackage) {
  StartBundles();
  Pack("--package", package(), 1);
  GameVersion::isHotUpdate = false;
  GameVersion::isSplitAsset = false;
  PreLoad();
  AddLoader();
  ASSERT_TRUE(RunUntil([&] { return completed == 1; }));
  // With hot update on, a file absent from the records is skipped with this message. With it off
  // nothing is skipped that way, so the bundle that does not exist is requested as well and gives
  // the single error event below.
  EXPECT_EQ(CountLogs(engine::LogType::Log, "remove1"), 0);
  EXPECT_EQ(Count(dots, "start_update_main_asset_error"), 1);  // the one missing bundle is tried
}

}  // namespace
