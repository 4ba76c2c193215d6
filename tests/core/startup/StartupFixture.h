/*
 * Packs real source folders with the packing tool, loads the result on a virtual clock, and
 * collects what the start-up reports so tests can check it. A test writes or changes sources under
 * src, lua and conf, calls Pack, then either drives the loaders itself or uses PreLoadFrom, which
 * waits through RunUntil for the pre-load to finish. What happens on the way lands in the
 * fixture's own fields: notifications through the recorder mediator, script notices through the
 * facade callback, step reports through the log callback. SetUp clears the global state of the
 * loaders first, because that state is static and would carry over from the test before.
 */
#pragma once
// The start-up road on real files: sources written to a temporary folder (bundles as folders of
// assets, scripts, configuration tables), packed by tools/assetpack into the package or a
// resource server's folder, then loaded by the real loaders on the virtual clock. Records the
// progress notifications, the step reports in order and what reaches the scripts.
#include <sys/wait.h>

#include <any>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "assets/AssetVersion.h"
#include "assets/BaseLoader.h"
#include "assets/GameLoader.h"
#include "assets/UpdateAssetHelp.h"
#include "assets/loading/LoadingTipPanel.h"
#include "assets/loading/LoadingUI.h"
#include "com.orbix.proto/com.orbix.proto.pb.h"
#include "core/base/AppFacade.h"
#include "core/base/LuaFacade.h"
#include "core/base/LuaPort.h"
#include "core/base/NoticeConst.h"
#include "core/config/ConfigManager.h"
#include "core/config/LocalGameConfig.h"
#include "core/lua/CustomLuaLoader.h"
#include "core/lua/LuaMain.h"
#include "core/module/ModuleManager.h"
#include "core/startup/GamePreStartLoader.h"
#include "effects/image/ShaderManager.h"
#include "engine/mvc/Mediator.h"
#include "engine/proto/ProtoCodec.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "tests/core/CoreTestFixture.h"
#include "tests/core/SceneFixture.h"
#include "ui/UIAtlasHelp.h"

// Turns facade notifications into plain values a test can compare. It writes through pointers to
// fields it does not own, so those fields must outlive its registration.
class StartupRecorder : public engine::mvc::Mediator {
 public:
  StartupRecorder(std::vector<float>* progress, int* startUps, int* opened)
      : Mediator("StartupRecorder"), progress_(progress), startUps_(startUps), opened_(opened) {}
  // The else branch of HandleNotification relies on this list: a name added here without a branch
  // of its own there would be counted as an opened loading panel.
  std::vector<std::string> ListNotificationInterests() const override {
    return {NoticeConst::LOADING_UPDATE_SCENE_PROGRESS, NoticeConst::START_UP, NoticeConst::OPEN_LOADING_PANEL};
  }
  void HandleNotification(const engine::mvc::INotification& n) override {
    if (n.Name() == NoticeConst::LOADING_UPDATE_SCENE_PROGRESS) {
      // A progress notification whose body is not a float is dropped and leaves no entry, so the
      // length of the list counts readable values rather than notifications.
      if (const float* v = n.BodyAs<float>()) progress_->push_back(*v);
    } else if (n.Name() == NoticeConst::START_UP) {
      ++*startUps_;
    } else {
      ++*opened_;
    }
  }

 private:
  std::vector<float>* progress_;
  int* startUps_;
  int* opened_;
};

class StartupTest : public CoreTest {
 protected:
  // The smallest entry script. Started begins as nil, so the "or 0" makes the first start give 1,
  // and a value of 2 would reveal a second start.
  static constexpr const char* kMainLua = R"(
Main = {}
function Main.Start(isDebug) Started = (Started or 0) + 1 end
)";

  // The base set-up runs first, since root comes from it and the source folders are built on it.
  // The static resets follow, and the default sources are written last, so a test can overwrite
  // any of them before it packs.
  void SetUp() override {
    CoreTest::SetUp();
    // Each frame moves time on by a thirtieth of a second, so 30 frames make one second however
    // long the machine really takes.
    engine::Application::UseVirtualClock(1.0 / 30);
    LuaPort::ResetForTest();
    LuaFacade::fnNotification.Dispose();
    // Only the name is kept; the body and the third argument are ignored. The lambda holds this
    // fixture, which is why TearDown sets the callback to null.
    LuaFacade::callback = [this](const std::string& name, const std::any&, const std::string&) { scriptNotices.push_back(name); };
    GamePreStartLoader::ResetForTest();
    ConfigManager::ResetForTest();
    ModuleManager::ResetForTest();
    ShaderManager::ResetForTest();
    UIAtlasHelp::ResetForTest();
    // Each test is a new device: no server record trusted or seen.
    UpdateAssetHelp::ResetTrustForTest();
    LocalGameConfig::m_data = nlohmann::json::object();
    LoadingUI::loadingTexture1.reset();
    LoadUtil::AssetBundleLoader::dicKeepBundle.clear();
    LoadUtil::AssetBundleLoader::dicAutoDecode.clear();
    GameVersion::isHotUpdate = true;
    GameVersion::isSplitAsset = true;
    src = root / "src";
    lua = root / "lua";
    conf = root / "conf";
    Script("Main.lua", kMainLua);
    std::filesystem::create_directories(conf);
    CopyTree(std::filesystem::path(CLIENT_SOURCE_DIR) / "examples/demo/content/v1/conf", conf);
    // The step reports are read from the log. Only texts that begin with the prefix count, because
    // rfind from position 0 can match nowhere else, and the prefix is cut off before storing.
    engine::Debug::AddLogCallback([this](const std::string& text, const std::string&, engine::LogType) {
      const std::string dot = "corva :: Print Dot : ";
      if (text.rfind(dot, 0) == 0) dots.push_back(text.substr(dot.size()));
    });
  }

  // The callback that points into this fixture is removed before the base tear-down, so nothing
  // that runs there can reach it.
  void TearDown() override {
    engine::Application::Reset();
    LuaFacade::callback = nullptr;
    LuaFacade::fnNotification.Dispose();
    LuaPort::ResetForTest();
    GamePreStartLoader::ResetForTest();
    LoadingUI::loadingTexture1.reset();
    CoreTest::TearDown();
  }

  static void CopyTree(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }

  // Creates missing parent folders and replaces an existing file. Binary mode keeps the bytes as
  // given, so line ends are not translated.
  static void Write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // A file that cannot be opened gives an empty string, not an error.
  static std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void Script(const std::string& path, const std::string& text) { Write(lua / path, text); }
  // A bundle source: a folder named as the bundle holding one text asset.
  void Bundle(const std::string& path, const std::string& content) {
    std::string name = std::filesystem::path(path).filename().string();
    // Cuts at the first dot, not the last: "UI/ModuleUI/LoadingUI.bundle.tavno3d" gives
    // "LoadingUI", so the asset is LoadingUI.txt inside the folder that keeps the full name.
    name = name.substr(0, name.find('.'));
    Write(src / path / (name + ".txt"), content);
  }
  // The bundles of the start-up list and the pre-load (without "UI/ModuleUI/GuideModule_Raw.tavno3d").
  void StartBundles() {
    // Each bundle's content is "v1 " plus its path, so no two are alike, and a test can tell a
    // later version by writing other text to the same path.
    for (const char* p : {"UI/Font.tavno3d", "UI/Common.tavno3d", "Shader/S_Common.tavno3d",
                          "UI/ModuleUI/LoadingUI.bundle.tavno3d", "UI/ModuleUI/GuideModule_Image.tavno3d",
                          "UI/ModuleUI/GuideModule.bundle.tavno3d", "UI/ModuleUI/HeroSummonModule_Image.tavno3d",
                          "UI/ModuleUI/HeroSummonModule.bundle.tavno3d", "UI/ModuleUI/BattleFieldModule_Image.tavno3d",
                          "UI/ModuleUI/BattleFieldModule_Raw.tavno3d", "UI/ModuleUI/BattleFieldModule.bundle.tavno3d"})
      Bundle(p, std::string("v1 ") + p);
    Write(src / "localGameConfig.txt", R"({"loadingInitRes": "init"})");
  }

  // Packs the sources into `out` (--package or --server); returns name -> MD5 name.
  std::map<std::string, std::string> Pack(const std::string& outFlag, const std::filesystem::path& out, int version,
                                          const std::string& extra = {}) {
    // The version is part of the list's file name, so packing a second version in one test keeps
    // the first list.
    std::filesystem::path list = root / ("packed" + std::to_string(version) + ".txt");
    // The paths are quoted for the shell, while the extra text goes in as it stands and may
    // therefore hold several flags. Error output joins the list, so a failed run shows its message
    // in the test report.
    std::string cmd = std::string(CLIENT_BINARY_DIR) + "/assetpack --src '" + src.string() + "' --lua '" + lua.string() +
                      "' --conf '" + conf.string() + "' " + outFlag + " '" + out.string() + "' --version " +
                      std::to_string(version) + " " + extra + " > '" + list.string() + "' 2>&1";
    int rc = std::system(cmd.c_str());
    // The value from system is a wait status, so it must be unpacked: the tool has to have ended
    // by itself and with code 0.
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd << "\n" << Read(list);
    std::map<std::string, std::string> names;
    std::istringstream in(Read(list));
    // The first two words of a line are taken as name and MD5 name. Lines with fewer than two
    // words are skipped, and a repeated name keeps its last value.
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      std::string name, md5;
      fields >> name >> md5;
      if (!md5.empty()) names[name] = md5;
    }
    return names;
  }

  // Decodes a version record from disk. A failed decode marks the test as failed but still returns
  // the message, so the caller goes on with whatever was read.
  static com::orbix::proto::ResouceVersion Record(const std::filesystem::path& p) {
    com::orbix::proto::ResouceVersion r;
    EXPECT_TRUE(engine::proto::Decode(Read(p), &r)) << p;
    return r;
  }

  // The first scene without the entry component, the global state set up as the entry would.
  void InitWithoutEntry() {
    LoadFirstScene({UiRootNode(), MainCameraNode()});
    GameVars::init();
  }

  // The pre-load as the entry component runs it; sets `*done` at its end.
  static engine::Task PreStartLoad(bool* done) {
    co_await GamePreStartLoader::PreStartLoader();
    *done = true;
  }

  // The first scene without the entry, the package's record in the version table, then the
  // pre-load to its end.
  void PreLoadFrom(const std::filesystem::path& package) {
    // The order matters: scene and global state first, then the version table, then the pre-load.
    // The package must already be packed, because its version.dat is read here. A time-out ends
    // only this helper with a fatal failure, so the calling test continues unless it checks for
    // that.
    InitWithoutEntry();
    AssetVersion::instance()->Init(std::make_shared<com::orbix::proto::ResouceVersion>(Record(package / "version.dat")),
                                   nullptr);
    bool done = false;
    engine::StartTask(PreStartLoad(&done));
    ASSERT_TRUE(RunUntil([&] { return done; }));
  }

  // Notifications sent before this call are missed, so call it before starting the loader under
  // test.
  void Record() {
    AppFacade::instance()->RegisterMediator(std::make_shared<StartupRecorder>(&progress, &startUps, &opened));
  }

  // Tests the condition before each frame and once more after the last, so a condition that
  // already holds costs no frame. The default of 600 frames is 20 seconds at the set-up's frame
  // step.
  bool RunUntil(const std::function<bool()>& pred, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      engine::Application::RunFrame();
    }
    return pred();
  }

  int Count(const std::vector<std::string>& v, const std::string& s) const {
    int n = 0;
    // The comparison gives 0 or 1, so the sum is the number of equal entries.
    for (const auto& x : v) n += x == s;
    return n;
  }

  std::filesystem::path src, lua, conf;
  std::vector<float> progress;
  std::vector<std::string> dots;
  std::vector<std::string> scriptNotices;
  int startUps = 0;
  int opened = 0;
};
