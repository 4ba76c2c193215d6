/*
 * Checks the game-wide settings through their life: the values before init, what init derives from
 * the scene, the paths, the build constants and the stored preferences, and the calls that act on
 * them later. All of this is static state shared between classes, and init does its work once, so
 * inputs must be in place before it runs and a test that wants another run calls ResetForTest
 * first. Messages to the player are observed by a mediator registered with the facade, which
 * copies them into a list owned by the fixture.
 */
#include "core/base/GameVars.h"

#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/core/CoreTestFixture.h"
#include "tests/core/SceneFixture.h"
#include "assets/GameLoader.h"
#include "core/base/AppFacade.h"
#include "core/base/NoticeConst.h"
#include "core/base/TickUtils.h"
#include "engine/mvc/Mediator.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UIRoot.h"
#include "platform/LogManager.h"
#include "sound/SoundManager.h"

namespace {

// Records the pop tips sent through the facade.
class TipRecorder : public engine::mvc::Mediator {
 public:
  // The list is borrowed, not owned: it belongs to the fixture and must outlive the last tip sent
  // to this mediator.
  explicit TipRecorder(std::vector<std::string>* tips) : Mediator("TipRecorder"), tips_(tips) {}
  std::vector<std::string> ListNotificationInterests() const override { return {NoticeConst::SHOW_NEW_POP_TIP}; }
  void HandleNotification(const engine::mvc::INotification& n) override {
    const auto* body = n.BodyAs<std::vector<std::any>>();
    // A failed ASSERT returns from the handler at once, so a missing or short body is never
    // indexed below.
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->size(), 2u);
    // any_cast throws on a type mismatch, so the sender has to pack exactly a std::string and then
    // a bool; a string literal stored as const char* would not do.
    EXPECT_FALSE(std::any_cast<bool>((*body)[1]));
    tips_->push_back(std::any_cast<std::string>((*body)[0]));
  }

 private:
  std::vector<std::string>* tips_;
};

class GameVarsTest : public CoreTest {
 protected:
  std::vector<std::string> tips;
  // Records only what is sent after the call, so it comes before the setters under test.
  void ListenForTips() { AppFacade::instance()->RegisterMediator(std::make_shared<TipRecorder>(&tips)); }
};

TEST_F(GameVarsTest, InitialValuesBeforeInit) {
  EXPECT_FALSE(GameVars::isInit);
  EXPECT_TRUE(GameVars::isDebug);
  EXPECT_TRUE(GameVars::isSplitAsset);
  EXPECT_FALSE(GameVars::isHotUpdate);
  EXPECT_EQ(GameVars::fileStr, "file:///");
  EXPECT_EQ(GameVars::streamAssetType, "CurrentPlatform");
  EXPECT_EQ(GameVars::commonKey, "GameVars_common");
  EXPECT_EQ(GameVars::defaultFrameRate, 30);
  EXPECT_FALSE(GameVars::isSyncLuaShare());
}

TEST_F(GameVarsTest, InitSetsPathsSharedInstancesAndSettings) {
  // The scene must be loaded before init, which looks up the UI root and the cameras in it.
  LoadFirstScene({UiRootNode(), MainCameraNode()});
  GameVars::init();
  std::string data = engine::Application::dataPath();
  EXPECT_EQ(GameVars::rawAssetsPath, data + "/RawAssets/");
  EXPECT_EQ(GameVars::localCacheAssetPath, dataDir.string() + "/Assets/");
  EXPECT_TRUE(std::filesystem::is_directory(dataDir / "Assets"));
  EXPECT_EQ(GameVars::fileStr, "file://");
  EXPECT_EQ(GameVars::streamingAssetUrl, (appDir / "StreamingAssets").string() + "/");
  ASSERT_TRUE(GameVars::loader);
  // The loader takes its base from the streaming URL, so that URL has to be worked out before the
  // loader is configured.
  EXPECT_EQ(GameVars::loader->BaseUrl, GameVars::streamingAssetUrl);

  engine::GameObject* common = engine::GameObject::Find("GameVars_common");
  ASSERT_NE(common, nullptr);
  // init and getCommonObj share one object; asking again must not create a second.
  EXPECT_EQ(GameVars::getCommonObj(), common);
  EXPECT_TRUE(common->dontDestroyOnLoad());
  // The tick helper, the log manager and, on a child, the sound manager hang on the common object,
  // which is kept across scene loads, so they persist with it.
  EXPECT_EQ(GameVars::tickUtils.get(), common->GetComponent<TickUtils>());
  EXPECT_TRUE(GameVars::updateAssetHelp);
  EXPECT_NE(common->GetComponent<LogManager>(), nullptr);
  engine::Transform* soundRoot = common->transform()->Find("SoundRoot");
  ASSERT_NE(soundRoot, nullptr);
  EXPECT_EQ(SoundManager::ins(), soundRoot->GetComponent<SoundManager>());

  engine::GameObject* uiRoot = engine::GameObject::Find("UI Root");
  EXPECT_EQ(GameVars::uiRoot.get(), uiRoot->GetComponent<engine::UIRoot>());
  EXPECT_TRUE(uiRoot->dontDestroyOnLoad());
  ASSERT_TRUE(GameVars::uiCamera);
  EXPECT_EQ(GameVars::uiCamera->name(), "UICamera");
  ASSERT_TRUE(GameVars::mainCamera);
  EXPECT_EQ(GameVars::mainCamera->name(), "Main Camera");
  EXPECT_TRUE(engine::Application::runInBackground());
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);
}

TEST_F(GameVarsTest, RawAssetsFolderFollowsTheLanguageArea) {
  struct Case {
    int languageArea;
    std::string folder;
  } cases[] = {{0, "/RawAssets/"}, {1, "/RawAssetsLocal/kr_kr/"}, {4, "/RawAssetsLocal/en_en/"},
               {7, "/RawAssetsLocal/ina_ina/"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.languageArea);
    // init works once per reset, so every round starts over. The paths are set after
    // Application::Reset and before the scene load, because the load already derives rawAssetsPath
    // from them.
    engine::Application::Reset();
    engine::Application::SetDataPath(appDir.string());
    engine::Application::SetPersistentDataPath(dataDir.string());
    GameVars::ResetForTest();
    // No init call is needed here: loading a scene that holds the app node is enough to set the
    // path for its languageArea.
    LoadFirstScene({UiRootNode(), AppNode({{"languageArea", c.languageArea}})});
    EXPECT_EQ(GameVars::rawAssetsPath, appDir.string() + c.folder);
  }
}

TEST_F(GameVarsTest, EveryRawAssetsInTheDataPathIsLocalised) {
  // The data path itself ends in RawAssets, so the unlocalised path is root/RawAssets/RawAssets/.
  // Each "RawAssets" is replaced by "RawAssetsLocal/kr_kr", not just the last one, which gives the
  // doubled folder expected below.
  std::string odd = (root / "RawAssets").string();
  std::filesystem::create_directories(odd);
  engine::Application::SetDataPath(odd);
  LoadFirstScene({UiRootNode(), AppNode({{"languageArea", 1}})});
  EXPECT_EQ(GameVars::rawAssetsPath, root.string() + "/RawAssetsLocal/kr_kr/RawAssetsLocal/kr_kr/");
}

TEST_F(GameVarsTest, WithoutAnEntryComponentTheLanguageIsChinese) {
  // Without the app node nothing supplies a language area, so init is called by hand and the
  // result is the same plain folder as for area 0.
  LoadFirstScene({UiRootNode()});
  GameVars::init();
  EXPECT_EQ(GameVars::rawAssetsPath, appDir.string() + "/RawAssets/");
}

TEST_F(GameVarsTest, InitRunsOnce) {
  LoadFirstScene({UiRootNode()});
  GameVars::init();
  engine::GameObject* common = GameVars::getCommonObj();
  TickUtils* tick = GameVars::tickUtils.get();
  std::string raw = GameVars::rawAssetsPath;
  // Changes the inputs of init after its first run, so that a second run that did any work would
  // show up in the checks below.
  GameVersion::isSplitAsset = false;
  GameVersion::isHotUpdate = false;
  engine::Application::SetDataPath("/elsewhere");
  GameVars::init();
  EXPECT_EQ(GameVars::rawAssetsPath, raw);
  // With both build constants now false a recomputed flag would be false, as in the "no hot update
  // at all" row further down; true means the first result was kept.
  EXPECT_TRUE(GameVars::isHotUpdate);
  EXPECT_EQ(GameVars::tickUtils.get(), tick);
  // A repeated set-up would have added a second component to the same object.
  EXPECT_EQ(common->GetComponents<TickUtils>().size(), 1u);
  EXPECT_EQ(engine::GameObject::Find("SoundRoot", true), SoundManager::ins()->gameObject());
}

TEST_F(GameVarsTest, MissingUiRootIsReportedClearly) {
  // No scene is loaded, so there is no UI root to find. init still returns, leaving the reference
  // empty and logging one error that names the object.
  GameVars::init();
  EXPECT_FALSE(GameVars::uiRoot);
  EXPECT_EQ(CountLogs(engine::LogType::Error, "\"UI Root\""), 1);
}

TEST_F(GameVarsTest, BuildFlagsAndDeveloperSwitches) {
  // Each row gives build constants, stored preferences and expected results. Hot update is on if
  // any of the hot-update, split-asset or split-pack constants is. Pre-update, intranet and
  // encryption need it: rows two and three differ only in splitAsset, and all three drop to false
  // in row three. SDK login needs the build constant and is turned off by a stored 0, while an
  // absent key leaves it on. The small package counts as such with a stored 0 and no longer with a
  // stored 1.
  struct Case {
    const char* what;
    bool hotUpdate, splitAsset, splitAssetPack, sdkLogin, minPackage, encrypt;
    int prefSdk, prefPre, prefIntranet, prefMin;  // -1: absent
    bool expHot, expSdk, expPre, expIntranet, expMin, expEncrypt;
  } cases[] = {
      {"compiled build", true, true, false, true, false, false, -1, -1, -1, -1, true, true, false, false, false, false},
      {"split asset counts as hot update", false, true, false, true, false, true, -1, 1, 1, -1, true, true, true, true,
       false, true},
      {"no hot update at all", false, false, false, true, false, true, -1, 1, 1, -1, false, true, false, false, false,
       false},
      {"split pack", false, false, true, false, false, false, 0, -1, -1, -1, true, false, false, false, false, false},
      {"sdk login stored off", true, true, false, true, false, false, 0, -1, -1, -1, true, false, false, false, false,
       false},
      {"sdk switch ignored without sdk build", true, true, false, false, false, false, 1, -1, -1, -1, true, false,
       false, false, false, false},
      {"min package not yet downloaded", true, true, false, true, true, false, -1, -1, -1, 0, true, true, false, false,
       true, false},
      {"min package downloaded", true, true, false, true, true, false, -1, -1, -1, 1, true, true, false, false, false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameVars::ResetForTest();
    // Removes what the previous row stored; otherwise a -1 in this row would still find the old
    // key.
    engine::PlayerPrefs::DeleteAll();
    GameVersion::isHotUpdate = c.hotUpdate;
    GameVersion::isSplitAsset = c.splitAsset;
    GameVersion::isSplitAssetPack = c.splitAssetPack;
    GameVersion::isUseSdkLogin = c.sdkLogin;
    GameVersion::isMinPackage = c.minPackage;
    GameVersion::isAssetBundleEncrypt = c.encrypt;
    // Negative means the key is left out altogether, which tests the default and not a stored
    // value.
    if (c.prefSdk >= 0) engine::PlayerPrefs::SetInt("IsUseSDKLogin", c.prefSdk);
    if (c.prefPre >= 0) engine::PlayerPrefs::SetInt("IsPreUpdate", c.prefPre);
    if (c.prefIntranet >= 0) engine::PlayerPrefs::SetInt("IsIntranetRes", c.prefIntranet);
    if (c.prefMin >= 0) engine::PlayerPrefs::SetInt("IsMinPackage", c.prefMin);
    GameVars::init();
    EXPECT_EQ(GameVars::isHotUpdate, c.expHot);
    EXPECT_EQ(GameVars::isUseSdkLogin, c.expSdk);
    EXPECT_EQ(GameVars::isPreUpdate, c.expPre);
    EXPECT_EQ(GameVars::isIntranetRes, c.expIntranet);
    EXPECT_EQ(GameVars::isMinPackage, c.expMin);
    EXPECT_EQ(GameVars::isAssetBundleEncrypt, c.expEncrypt);
  }
}

TEST_F(GameVarsTest, SettingSwitchesStoresThemAndSaysSo) {
  ListenForTips();
  // init has not run, so the derived flag is still false and the pre-update setter would refuse;
  // it is set by hand.
  GameVars::isHotUpdate = true;
  GameVars::SetIsPreUpdate(true);
  GameVars::SetIsUseSdkLogin(false);
  GameVars::SetIsIntranetRes(true);
  // The default of -1 tells a key that was never written from a stored 0.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("IsPreUpdate", -1), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("IsUseSDKLogin", -1), 0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("IsIntranetRes", -1), 1);
  // Every accepted change sends two tips: the switch with its new state, then the note that a
  // restart is needed. The order follows the three calls above.
  EXPECT_EQ(tips, (std::vector<std::string>{"测试预更新，设置为:开启", "重启游戏生效", "使用sdk登陆设置为:关闭",
                                            "重启游戏生效", "使用内网下载地址设置为:开启", "重启游戏生效"}));
  // The running flags wait for the next start.
  EXPECT_FALSE(GameVars::isPreUpdate);
}

TEST_F(GameVarsTest, SettingSwitchesIsRefusedByTheBuild) {
  ListenForTips();
  // The three setters check different flags: SDK login the build constant isUseSdkLogin,
  // pre-update the derived GameVars::isHotUpdate, and intranet the build constant
  // GameVersion::isHotUpdate.
  GameVersion::isUseSdkLogin = false;
  GameVersion::isHotUpdate = false;
  GameVars::isHotUpdate = false;
  GameVars::SetIsUseSdkLogin(true);
  GameVars::SetIsPreUpdate(true);
  // The derived flag allows the pre-update switch; the intranet switch reads the build constant.
  GameVars::isHotUpdate = true;
  GameVars::SetIsIntranetRes(true);
  // A refusal sends a single tip with its reason, no restart note, and leaves the preference
  // unwritten.
  EXPECT_EQ(tips, (std::vector<std::string>{"当前不是SDK包!!!", "该包没有开启更新!!!", "当前不是版本包!!!"}));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("IsUseSDKLogin"));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("IsPreUpdate"));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("IsIntranetRes"));
}

TEST_F(GameVarsTest, DestroyedCommonObjectIsReplaced) {
  // Works without init: the common object is created on first request and then kept.
  engine::GameObject* first = GameVars::getCommonObj();
  EXPECT_EQ(first->name, "GameVars_common");
  EXPECT_EQ(GameVars::getCommonObj(), first);
  engine::Destroy(first);
  // Destruction is carried out as frames run. Only after this one is the old object gone, so that
  // the next request builds a replacement.
  engine::Application::RunFrames(1);
  engine::GameObject* second = GameVars::getCommonObj();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->name, "GameVars_common");
  // The replacement must get the whole set-up again, not just the name, or it would be lost at the
  // next scene change.
  EXPECT_TRUE(second->dontDestroyOnLoad());
  EXPECT_EQ(second->hideFlags, engine::HideFlags::NotEditable);
  EXPECT_EQ(engine::GameObject::Find("GameVars_common"), second);
}

TEST_F(GameVarsTest, MainCameraLayersAreHiddenAndRestored) {
  GameVars::IsOpenMainCamera(false);  // no camera: nothing
  LoadFirstScene({UiRootNode(), MainCameraNode()});
  GameVars::init();
  engine::Camera* cam = GameVars::mainCamera.get();
  ASSERT_NE(cam, nullptr);
  // -1 has all 32 bits set, so every layer is drawn.
  EXPECT_EQ(cam->cullingMask, -1);
  // Hiding saves the current mask, here -1, and sets 0, which draws no layer.
  GameVars::IsOpenMainCamera(false);
  EXPECT_EQ(cam->cullingMask, 0);
  GameVars::ChangeMainCameraShowLayer(256, false);  // a mask is saved already: refused
  EXPECT_EQ(cam->cullingMask, 0);
  GameVars::IsOpenMainCamera(true);
  EXPECT_EQ(cam->cullingMask, -1);
  // 256 is 1 << 8, so only layer 8 stays visible. This succeeds now because the restore just
  // before freed the saved mask.
  GameVars::ChangeMainCameraShowLayer(256, false);
  EXPECT_EQ(cam->cullingMask, 256);
  // With true the mask argument is not used: 0 is passed, yet the saved -1 comes back.
  GameVars::ChangeMainCameraShowLayer(0, true);
  EXPECT_EQ(cam->cullingMask, -1);
}

}  // namespace
