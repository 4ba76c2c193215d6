/*
 * Sets up a small client around the loading screen: it writes two prefab templates, packs and
 * loads them as a bundle, builds the objects the screen works with and registers the loading
 * mediator last. A test class calls the inherited SetUp and then SetUpLoading itself, choosing the
 * prompt template by the argument. Tests drive the screen with Send and RunUntil and read the
 * outcome through screen, panel, enterGameCount and toScripts. Much of the state touched here is
 * static or global, so TearDown puts it back, and Restart rebuilds it in the middle of a test.
 */
#pragma once
// The loading screen on a real bundle: "UI Root" and the main view, the loading bundle packed by
// tools/assetpack and loaded by the shared loader, the local texts, the loading mediator on the
// facade, the update component on the common object and an entry component whose game start is
// counted. Notifications to the scripts are recorded.
#include <gtest/gtest.h>

#include <any>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/AssetVersion.h"
#include "assets/GameLoader.h"
#include "assets/UpdateAssetHelp.h"
#include "assets/loading/LoadingMediator.h"
#include "assets/loading/LoadingObserver.h"
#include "com.orbix.proto/com.orbix.proto.pb.h"
#include "core/base/AppEntry.h"
#include "core/base/AppFacade.h"
#include "core/base/GameDataManager.h"
#include "core/base/GameVars.h"
#include "core/base/LuaFacade.h"
#include "core/base/NoticeConst.h"
#include "core/config/LocalGameConfig.h"
#include "core/window/MainView.h"
#include "engine/http/Network.h"
#include "engine/proto/ProtoCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/DynamicFont.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/UIRoot.h"
#include "tests/core/CoreTestFixture.h"

namespace loadingtest {

namespace fs = std::filesystem;

// The prompt panel's template; with `force`, a reinstall variant holding its own text and the
// two buttons sit beside the variants.
inline std::string TipPanelTemplate(bool force) {
  std::string buttons = R"(
    {"name": "cancelBtn", "id": "cancel", "layer": 8, "components": [{"type": "UIButton"}],
     "children": [{"name": "label", "id": "cancelLabel", "layer": 8, "components": [{"type": "UILabel"}]}]},
    {"name": "sureBtn", "id": "sure", "layer": 8, "components": [{"type": "UIButton"}],
     "children": [{"name": "label", "id": "sureLabel", "layer": 8, "components": [{"type": "UILabel"}]}]})";
  // Each key is a field of the LoadingTipPanel component and each "$ref" names the "id" of a node
  // in this same template, so an id and its reference must be changed together.
  std::string refs = R"("cancelBtn": {"$ref": "cancel"}, "sureBtnBtn": {"$ref": "sure"},
     "cancelBtnLabel": {"$ref": "cancelLabel"}, "sureBtnLabel": {"$ref": "sureLabel"}, "descLabel": {"$ref": "desc"},
     "otherPanel": {"$ref": "other"})";
  // Only the reference depends on `force`: the forceUpdatePanel node is in the template either
  // way, inactive, but without this line the component's fields do not point to it.
  if (force) refs += R"(, "forceUpdatePanel": {"$ref": "force"})";
  return R"({"name": "LoadingTipPanel", "layer": 8,
    "components": [{"type": "UIPanel"}, {"type": "LoadingTipPanel", "fields": {)" + refs + R"(}}],
    "children": [
      {"name": "descLabel", "id": "desc", "layer": 8, "components": [{"type": "UILabel"}]},
      {"name": "otherPanel", "id": "other", "layer": 8},
      {"name": "forceUpdatePanel", "id": "force", "layer": 8, "active": false},)" +
         buttons + "]}";
}

// Only "bottom" is handed to the component by reference. The bar and the labels below it carry no
// id, so their names and nesting are all that identifies them.
inline std::string LoadingUITemplate() {
  return R"({"name": "LoadingUI", "layer": 8,
    "components": [{"type": "UIPanel"}, {"type": "LoadingUI", "fields": {"bottomRoot": {"$ref": "bottom"}}}],
    "children": [{"name": "bottom", "id": "bottom", "layer": 8, "children": [
      {"name": "progress", "layer": 8, "components": [{"type": "UIProgressBar"}],
       "children": [{"name": "progressLabel", "layer": 8, "components": [{"type": "UILabel"}]}]},
      {"name": "downLoadSpeed", "layer": 8, "components": [{"type": "UILabel"}]},
      {"name": "stateDec", "layer": 8, "components": [{"type": "UILabel"}]}]}]})";
}

inline const char* kTexts = R"({
  "loadingInitRes": "init res",
  "loadingUpdateRes": "updating",
  "loadingDownLoadSpeed": "{0}/{1}",
  "loadingNeedUpdate": "download {0}?",
  "loadingErrorDownload": "cannot reach the server",
  "loadingForceUpdate": "please reinstall",
  "loadingTipCancelBtnLabel": "Cancel",
  "loadingTipSureBtnLabel": "OK",
  "roleSelectScene": ""
})";

// The entry component as the loading screen sees it: counts the game starts it is asked for.
class CountingAppEntry : public engine::Component, public IAppEntry {
 public:
  // Borrowed from the fixture and dereferenced without a check, so it must be set before the first
  // game start.
  int* count = nullptr;
  std::string languageType() override { return "cn_cn"; }
  void enterGame() override { ++*count; }
};

// The body stays type-erased: a test that reads it must any_cast to the exact type that was sent.
struct Sent {
  std::string name;
  std::any body;
};

class LoadingTest : public CoreTest {
 protected:
  // Packs and loads the bundle; `forcePanel`: the prompt template has a reinstall variant.
  void SetUpLoading(bool forcePanel = false) {
    engine::InputInjector::Reset();
    engine::DynamicFont::SetOSInstalledFontNames({});
    // The fallback font is cached in statics. The font and its "made" flag are cleared together,
    // so the next use builds it from the font list of the current test.
    LoadingUI::_osDefaultFont.reset();
    LoadingUI::_osDefaultFontMade = false;
    startSoundUrl = engine::UIEventListener::DefaultSoundUrl;  // the start-up value, as the prompts see it
    // A LAN is the default for the tests; one that wants the download question switches to the
    // carrier network after the set-up.
    engine::Network::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    GameDataManager::Inst()->m_playerBaseData.isLoginIn = false;
    GameVars::localCacheAssetPath = (dataDir / "cache").string() + "/";
    fs::create_directories(dataDir / "cache");
    GameVars::fileStr = "file://";
    GameVars::isSplitAsset = false;
    LocalGameConfig::SetJsonText(kTexts);

    engine::GameObject* uiRoot = engine::GameObject::Create("UI Root");
    uiRoot->layer = 8;
    GameVars::uiRoot = uiRoot->AddComponent<engine::UIRoot>();
    mainView = MainView::Create();

    // Both templates must be on disk before PackAndLoad, because the packer reads the src folder.
    // A repeated set-up overwrites them, which is how Restart can change the prompt variant.
    WriteFile(root / "src/UI/ModuleUI/LoadingUI.bundle.tavno3d/LoadingUI.prefab", LoadingUITemplate());
    WriteFile(root / "src/UI/ModuleUI/LoadingUI.bundle.tavno3d/LoadingTipPanel.prefab", TipPanelTemplate(forcePanel));
    PackAndLoad();

    engine::GameObject* common = GameVars::getCommonObj();
    help = common->AddComponent<UpdateAssetHelp>();
    help->Init();
    GameVars::updateAssetHelp = help;

    // The entry component: only its game start is used.
    engine::GameObject* appObj = engine::GameObject::Create("App");
    CountingAppEntry* entry = appObj->AddComponent<CountingAppEntry>();
    // The counter is attached before the component is installed, so a game start cannot meet a
    // null pointer.
    entry->count = &enterGameCount;
    IAppEntry::Install(*entry);

    // The callback captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed. The third argument is not recorded.
    LuaFacade::callback = [this](const std::string& name, const std::any& body, const std::string&) {
      toScripts.push_back({name, body});
    };
    // Registered last, when the bundle, texts, update component and entry are in place. The
    // fixture keeps a share of the mediator to look at its open screen and prompt.
    AppFacade::instance()->RegisterMediator(mediator = std::make_shared<LoadingMediator>());
  }

  // A fresh engine and facade, then the set-up again (for tables of cases that end in a quit).
  void Restart(bool forcePanel = false) {
    // The old engine and facade go first, then the globals and the records of the previous case.
    // CoreTest::SetUp does not run again, so the test's directories and the files in them stay.
    engine::Application::Reset();
    engine::mvc::Facade::Uninstall();
    GameVars::ResetForTest();
    PrintDotManager::ResetForTest();
    UpdateAssetHelp::ResetTrustForTest();
    toScripts.clear();
    logs.clear();
    enterGameCount = 0;
    SetUpLoading(forcePanel);
  }

  void TearDown() override {
    LuaFacade::callback = nullptr;
    // The check covers a test that stopped before an entry was installed.
    if (IAppEntry* entry = IAppEntry::Installed()) IAppEntry::Uninstall(*entry);
    engine::DynamicFont::SetOSInstalledFontNames({});
    LoadingUI::_osDefaultFont.reset();
    LoadingUI::_osDefaultFontMade = false;
    engine::UIEventListener::DefaultSoundUrl = startSoundUrl;
    engine::InputInjector::Reset();
    engine::Network::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    GameDataManager::Inst()->m_playerBaseData.isLoginIn = false;
    LocalGameConfig::SetJsonText("{}");
    UpdateAssetHelp::ResetTrustForTest();
    CoreTest::TearDown();
  }

  // Missing parent folders are created and an existing file is replaced. Binary mode keeps encoded
  // records byte for byte, and the temporary stream closes at the end of the statement, so the
  // file is complete on return.
  static void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  // Runs the packer as a separate process, decodes the version record it wrote, gives that to
  // AssetVersion and then loads the loading bundle through a new loader, which is also published
  // in GameVars.
  void PackAndLoad() {
    fs::path pkg = appDir / "StreamingAssets";
    // The paths are quoted for the shell, so spaces in them are harmless. The packer's output and
    // errors go to packed.txt, the place to look when the exit status is not 0.
    std::string cmd = std::string(CLIENT_BINARY_DIR) + "/assetpack --src '" + (root / "src").string() + "' --package '" +
                      pkg.string() + "' > '" + (root / "packed.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream f(pkg / "version.dat", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), {});
    auto record = std::make_shared<com::orbix::proto::ResouceVersion>();
    ASSERT_TRUE(engine::proto::Decode(bytes, record.get()));
    AssetVersion::instance()->Init(record, nullptr);
    loader = LoadUtil::LoaderTools::CreateLoader<LoadUtil::GameLoader>();
    GameVars::loader = loader;
    loader->BaseUrl = pkg.string() + "/";
    bool done = false;
    loader->Load(LoadingMediator::bundlePath, [&] { done = true; });
    // Loading advances with the frames, so they are run by hand until the callback sets `done`,
    // 200 at most.
    for (int i = 0; i < 200 && !done; ++i) engine::Application::RunFrame();
    ASSERT_TRUE(done) << "the loading bundle did not load";
  }

  void Send(const std::string& name, std::any body = {}) { AppFacade::instance()->SendNotification(name, body); }

  // Runs frames until pred holds (at most n).
  bool RunUntil(const std::function<bool()>& pred, int n = 300) {
    // The condition is tested before each frame, so one that already holds costs no frame, and
    // once more after the last: with n = 300 that is up to 300 frames and 301 tests.
    for (int i = 0; i < n; ++i) {
      if (pred()) return true;
      engine::Application::RunFrame();
    }
    return pred();
  }

  int CountToScripts(const std::string& name) const {
    int n = 0;
    for (const auto& s : toScripts) n += s.name == name;
    return n;
  }

  // Null when there is no mediator or it holds no open screen, which is how the tests check that
  // the screen is closed; panel() works the same way for the prompt.
  LoadingUI* screen() const { return mediator ? mediator->m_loadingUI.get() : nullptr; }
  LoadingTipPanel* panel() const { return mediator ? mediator->m_loadingTipPanel.get() : nullptr; }

  // This pointer, `loader` and `help` are borrowed: the fixture does not delete them, and Restart
  // replaces them.
  MainView* mainView = nullptr;
  std::string startSoundUrl;
  LoadUtil::GameLoader* loader = nullptr;
  UpdateAssetHelp* help = nullptr;
  std::shared_ptr<LoadingMediator> mediator;
  int enterGameCount = 0;
  std::vector<Sent> toScripts;
};

}  // namespace loadingtest
