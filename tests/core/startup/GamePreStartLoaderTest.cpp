/*
 * Runs the pre-start load against packages built on disk and checks what it leaves behind: the
 * local configuration, the loading texture and the bundles held by path. A test writes its
 * sources, packs them into the package folder, may then remove or add a file, and only then runs
 * the load. Pack returns the packed file name for each path, which is how a test finds a file on
 * disk and checks the recorded names. The results sit in static members, so the test that loads
 * several times has to clear them between its runs.
 */
#include "core/startup/GamePreStartLoader.h"

#include "tests/core/startup/StartupFixture.h"

namespace {

class GamePreStartLoaderTest : public StartupTest {
 protected:
  std::filesystem::path package() const { return appDir / "StreamingAssets"; }

  // A loading texture bundle of that name holding the sample game's picture under that name.
  void Texture(const std::string& name) {
    // The same picture is copied whatever the name, so the tests tell the textures apart by the
    // path they were recorded under, not by their contents.
    std::filesystem::path from =
        std::filesystem::path(CLIENT_SOURCE_DIR) / "examples/demo/content/v1/assets/Texture/Loading/gm_loading_1.tavno3d/gm_loading_1.png";
    std::filesystem::path to = src / "Texture/Loading" / (name + ".tavno3d") / (name + ".png");
    std::filesystem::create_directories(to.parent_path());
    // copy_file throws when the target exists, so a name can be used only once until the source
    // folder is emptied.
    std::filesystem::copy_file(from, to);
  }

  void RunPreLoad() { PreLoadFrom(package()); }
};

TEST_F(GamePreStartLoaderTest, LoadsTheConfigurationTheTextureAndTheThreeBundles) {
  StartBundles();
  Bundle("UI/ModuleUI/LoadingUI.bundle.tavno3d", "unused");
  // Gives the bundle the LoadingUI template that loadingAsset is taken from. A test that leaves
  // this out ends with loadingAsset empty.
  Write(src / "UI/ModuleUI/LoadingUI.bundle.tavno3d/LoadingUI.prefab", R"({"name": "LoadingUI"})");
  Texture("gm_loading_1");
  std::map<std::string, std::string> names = Pack("--package", package(), 1);
  RunPreLoad();
  EXPECT_EQ(LocalGameConfig::GetValue("loadingInitRes").value_or(""), "init");
  ASSERT_TRUE(LoadingUI::loadingTexture1);
  EXPECT_TRUE(GamePreStartLoader::loadingAsset);
  for (const std::string& path : GamePreStartLoader::preLoadList) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(GamePreStartLoader::bundleDic.count(path));
    // The recorded name must be the one the packer chose for this path, which ties the loaded
    // bundle to its file in the package.
    EXPECT_EQ(GamePreStartLoader::md5NameDic[path], names[path]);
    // Registered with the shared loader, so later loads of the path use it.
    EXPECT_EQ(GameVars::loader->GetAssetData(LoadUtil::LoaderTools::ConvertUrl(path)), GamePreStartLoader::bundleDic[path]);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, path + " |:| " + names[path]), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "Download Pre : " + path), 1);
  }
  EXPECT_EQ(GamePreStartLoader::md5NameDic["Texture/Loading/gm_loading_1.tavno3d"], names["Texture/Loading/gm_loading_1.tavno3d"]);
  EXPECT_EQ(dots, std::vector<std::string>{"start_loading_main_assets_bundle_end"});
  EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(GamePreStartLoaderTest, AuditTimeChoosesTheAuditTextureFirstWithOneFallbackToGm) {
  // One row per choice: a time still ahead asks for the audit texture, a time gone by asks for gm,
  // and so does a date without the time of day, because it does not parse. The fourth row asks for
  // an audit texture that was not packed and ends with gm; the last finds no texture at all.
  struct Case {
    const char* auditTime;
    std::vector<std::string> textures;  // packed
    std::string requestedFirst;
    bool loaded;
  } cases[] = {
      {"2099-01-01 00:00:00", {"gm_audit_loading_1", "gm_loading_1"}, "gm_audit_loading_1", true},
      {"2001-01-01 00:00:00", {"gm_audit_loading_1", "gm_loading_1"}, "gm_loading_1", true},
      {"2099-01-01", {"gm_audit_loading_1", "gm_loading_1"}, "gm_loading_1", true},  // not the exact form
      {"2099-01-01 00:00:00", {"gm_loading_1"}, "gm_audit_loading_1", true},           // falls back to gm
      {"", {}, "gm_loading_1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.auditTime) + " " + c.requestedFirst);
    // Each row starts as if the game had just been launched: the application, the static results,
    // the folders and the log are all cleared. The paths are set again after the application
    // reset, and the old texture is dropped so that it cannot pass for one loaded by this row.
    engine::Application::Reset();
    engine::Application::UseVirtualClock(1.0 / 30);
    engine::Application::SetDataPath(appDir.string());
    engine::Application::SetStreamingAssetsPath(package().string());
    engine::Application::SetPersistentDataPath(dataDir.string());
    GamePreStartLoader::ResetForTest();
    LoadingUI::loadingTexture1.reset();
    std::filesystem::remove_all(src);
    std::filesystem::remove_all(package());
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    GameVars::ResetForTest();
    logs.clear();
    StartBundles();
    // Written after StartBundles, so that this configuration is the one that gets packed, and
    // before Pack, which reads the source folder.
    Write(src / "localGameConfig.txt", std::string(R"({"auditTime": ")") + c.auditTime + "\"}");
    for (const auto& t : c.textures) Texture(t);
    Pack("--package", package(), 1);
    RunPreLoad();
    EXPECT_EQ(static_cast<bool>(LoadingUI::loadingTexture1), c.loaded);
    // The texture loaded is kept under its path: the audit one when it was asked first and found.
    bool auditFirst = c.requestedFirst == "gm_audit_loading_1";
    // Two packed textures stand for the audit one being present. In the fourth row it is asked for
    // first but only gm is packed, so the audit path counts 0 and the gm path 1; in the last row
    // both count 0.
    EXPECT_EQ(GamePreStartLoader::md5NameDic.count("Texture/Loading/gm_audit_loading_1.tavno3d"), auditFirst && c.textures.size() == 2 ? 1u : 0u);
    EXPECT_EQ(GamePreStartLoader::md5NameDic.count("Texture/Loading/gm_loading_1.tavno3d"),
              c.loaded && !(auditFirst && c.textures.size() == 2) ? 1u : 0u);
    // Holds for the rows with a missing texture too: unlike a missing bundle, it is not logged as
    // an error.
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
  }
}

TEST_F(GamePreStartLoaderTest, AMissingBundleIsLoggedAndSkipped) {
  StartBundles();
  std::map<std::string, std::string> names = Pack("--package", package(), 1);
  // The file is deleted after packing, so the package's records still list it and the load really
  // tries to read it.
  std::filesystem::remove(package() / names["UI/Common.tavno3d"]);
  RunPreLoad();
  EXPECT_EQ(GamePreStartLoader::bundleDic.count("UI/Common.tavno3d"), 0u);
  // Three bundles less the missing one: the failure does not stop the others from loading, and the
  // end event below is still sent.
  EXPECT_EQ(GamePreStartLoader::bundleDic.size(), 2u);
  EXPECT_EQ(CountLogs(engine::LogType::Error, "加载资源错误："), 1);
  EXPECT_FALSE(GamePreStartLoader::loadingAsset);  // that bundle holds no "LoadingUI" template here
  EXPECT_EQ(dots, std::vector<std::string>{"start_loading_main_assets_bundle_end"});
}

TEST_F(GamePreStartLoaderTest, ARawResourceBuildLoadsNothing) {
  StartBundles();
  Pack("--package", package(), 1);
  InitWithoutEntry();
  GameVars::isLoadRawRes = true;
  bool done = false;
  // The task stops at its first wait, so done is still false here and becomes true with the next
  // frame. Even with nothing to load, a caller has to let a frame pass.
  engine::StartTask(PreStartLoad(&done));
  EXPECT_FALSE(done);  // after one frame
  engine::Application::RunFrame();
  EXPECT_TRUE(done);
  EXPECT_TRUE(GamePreStartLoader::bundleDic.empty());
  EXPECT_FALSE(LoadingUI::loadingTexture1);
  EXPECT_TRUE(LocalGameConfig::m_data.empty());
  EXPECT_TRUE(dots.empty());
  // The flag is static and would make later tests load nothing. The checks above are expectations,
  // which do not leave the test, so this line is reached even when one fails.
  GameVars::isLoadRawRes = false;
}

TEST_F(GamePreStartLoaderTest, ACachedConfigurationNoRecordVouchesForIsDeletedAndThePackagedOneRead) {
  StartBundles();
  std::map<std::string, std::string> names = Pack("--package", package(), 1);
  std::filesystem::path cached = dataDir / "Assets" / names["localGameConfig.txt"];
  // The file carries the very name the package uses for its configuration, so a lookup by name
  // alone would accept it and loadingInitRes would read tampered instead of init.
  Write(cached, R"({"loadingInitRes": "tampered"})");
  RunPreLoad();
  EXPECT_FALSE(std::filesystem::exists(cached));
  EXPECT_EQ(LocalGameConfig::GetValue("loadingInitRes").value_or(""), "init");
  EXPECT_GE(CountLogs(engine::LogType::Error, "localGameConfig.txt"), 1);
}

TEST_F(GamePreStartLoaderTest, ScrambledBundlesAreUnscrambledAndLoadedFromMemory) {
  StartBundles();
  // Large enough to be scrambled (files of 2048 bytes or more).
  Write(src / "UI/Common.tavno3d/Big.txt", std::string(4096, 'c'));
  Texture("gm_loading_1");
  // Has to be set before the load, since the scrambled files are only unscrambled when the flag is
  // on; the assertion below checks that it arrived in GameVars.
  GameVersion::isAssetBundleEncrypt = true;
  Pack("--package", package(), 1, "--scramble");
  RunPreLoad();
  ASSERT_TRUE(GameVars::isAssetBundleEncrypt);
  EXPECT_EQ(GamePreStartLoader::bundleDic.size(), 4u);  // the three and the texture's
  ASSERT_TRUE(GamePreStartLoader::bundleDic["UI/Common.tavno3d"]);
  // The entry can be listed only if the bundle was restored correctly, so this checks the contents
  // and not just that some object was created.
  EXPECT_TRUE(GamePreStartLoader::bundleDic["UI/Common.tavno3d"]->Contains("Big.txt"));
  EXPECT_TRUE(LoadingUI::loadingTexture1);
  for (const char* step : {" : Pre UnEncryptAsset", " : Done UnEncryptAsset", " : Pre LoadFromMemory"})
    EXPECT_EQ(CountLogs(engine::LogType::Warning, std::string("UI/Common.tavno3d") + step), 1) << step;
  EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

}  // namespace
