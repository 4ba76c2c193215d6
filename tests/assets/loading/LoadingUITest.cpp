// The loading screen: the size texts, the bar and its labels by state, the test-server rule, the
// fallback font, the screen's life through the mediator's notifications, and what it does with
// each outcome of the version check (the records of the update component set directly).
#include "tests/assets/loading/LoadingFixture.h"

#include "engine/runtime/Application.h"
#include "engine/runtime/Time.h"
#include "assets/AssetsManager.h"
#include "core/scene/MapLoaderLit.h"

namespace loadingtest {
namespace {

using Button = LoadingObserver::Button;
using State = LoadingUI::PanelState;

// The unit is picked from the byte count before rounding, so 1048575 bytes, just under 1024 KB,
// reads 1024.00KB and not 1.00M. Megabytes are the largest unit here: 5 GB reads 5120.00M, and its
// byte count needs more than 32 bits.
TEST(LoadingSizeText, TwoDecimalsInKilobytesBelowOneMegabyteElseMegabytes) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0.00KB"},          {1, "0.00KB"},          {1536, "1.50KB"},     {1048575, "1024.00KB"},
      {1048576, "1.00M"},     {5 * 1048576, "5.00M"}, {1572864, "1.50M"},   {10240, "10.00KB"},
      {5368709120LL, "5120.00M"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(LoadingUI::updateAssetSize(bytes), text) << bytes;
}

// Drives the screen by notifications and reads it back through LoadingObserver or the screen's own
// labels. Many tests look at the screen right after Send with no frame in between, so they rely on
// notices being handled inside the call.
class LoadingUITest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    SetUpLoading();
  }
  // A screen for a scene load (no check).
  LoadingUI* SceneScreen() {
    // This notice makes the screen and starts no version check, whereas OPEN_LOADING_PANEL starts
    // one as well. Tests that call changeState or run a coroutine themselves use it so that no
    // check runs beside them.
    Send(NoticeConst::SHOW_LOADING_UI_FOR_LOAD_SCENE);
    return screen();
  }
};

TEST_F(LoadingUITest, CreationSetsTheTextsHidesTheProgressAndRegistersWithTheUpdate) {
  Send(NoticeConst::OPEN_LOADING_PANEL);
  LoadingUI* ui = screen();
  ASSERT_NE(ui, nullptr);
  // The update component holds the screen by its interface, so the pointer is converted before the
  // comparison.
  EXPECT_EQ(help->loadingScreen(), static_cast<IUpdateLoadingScreen*>(ui));
  EXPECT_EQ(ui->transform()->parent(), mainView->GetViewContainer("UITopView")->transform());
  EXPECT_EQ(ui->stateDec->text(), "init res");
  EXPECT_EQ(ui->downLoadSpeed->text(), "");
  EXPECT_EQ(CountLogs(engine::LogType::Log, "Print Dot : show_loading_window"), 1);
  // enterUpdateAsset sent progress 0 at once.
  LoadingObserver::Screen s = LoadingObserver::CurrentScreen();
  EXPECT_TRUE(s.open);
  EXPECT_TRUE(s.progressShown);
  EXPECT_EQ(s.progressLabel, "0%");
  EXPECT_FLOAT_EQ(s.progress, 0);
  EXPECT_EQ(CountLogs(engine::LogType::Log, "Print Dot : check_update_assets"), 1);
}

TEST_F(LoadingUITest, ProgressShowsATruncatedPercent) {
  LoadingUI* ui = SceneScreen();
  ASSERT_NE(ui, nullptr);
  struct Case {
    std::any body;
    const char* text;
    float bar;
  };
  // The percent is cut, not rounded: 0.999 gives 99%. The bodies differ in type on purpose, since
  // std::any keeps the exact type and float, double and int64_t must each be accepted.
  const Case cases[] = {{0.0f, "0%", 0},      {0.505f, "50%", 0.505f}, {0.999f, "99%", 0.999f},
                        {1.0f, "100%", 1},    {0.25, "25%", 0.25f},     {std::nanf(""), "0%", 0},
                        {int64_t{1}, "100%", 1}};
  for (const Case& c : cases) {
    // All rows go to one screen. NaN comes after 0.25, so the expected 0 means that the bar is
    // reset and not left at its last value; the step from 1 to 0.25 shows that it may also move
    // back.
    Send(NoticeConst::LOADING_UPDATE_SCENE_PROGRESS, c.body);
    EXPECT_EQ(LoadingObserver::CurrentScreen().progressLabel, c.text) << c.text;
    EXPECT_FLOAT_EQ(LoadingObserver::CurrentScreen().progress, c.bar) << c.text;
  }
}

TEST_F(LoadingUITest, DownloadNoticeFillsTheFormatFromTheBarsTruncatedPercent) {
  LoadingUI* ui = SceneScreen();
  Send(NoticeConst::LOADING_UPDATE_SCENE_PROGRESS, 0.505f);
  // The notice carries just the total. The loaded part comes from the bar: 0.505 is cut to 50
  // percent, and 50 percent of 1000 is 500 bytes.
  Send(NoticeConst::LOADING_UPDATE_SCENE_DOWNLOAD, int64_t{1000});
  EXPECT_EQ(ui->downLoadSpeed->text(), "0.49KB/0.98KB");  // 500 and 1000 bytes
  EXPECT_TRUE(ui->downLoadSpeed->gameObject()->activeSelf());
  EXPECT_FALSE(ui->stateDec->gameObject()->activeSelf());
  // Large totals stay in 64-bit arithmetic.
  Send(NoticeConst::LOADING_UPDATE_SCENE_DOWNLOAD, int64_t{10} * 1024 * 1048576);
  // Half of 10240 MB is 5120 MB, while the uncut 0.505 would give 5171.20M. The truncation shows
  // only with this total, because 500 and 505 bytes both read 0.49KB.
  EXPECT_EQ(ui->downLoadSpeed->text(), "5120.00M/10240.00M");
}

TEST_F(LoadingUITest, StatesShowTheirParts) {
  LoadingUI* ui = SceneScreen();
  struct Case {
    State state;
    bool bar, download, stateLabel;
  };
  // The rows run in turn on one screen, so they also check that leftovers are hidden:
  // UpdateComplete must take away the bar and the size text that Update showed.
  const Case cases[] = {{State::LoadScene, true, false, false},
                        {State::ExtraRes, true, false, true},
                        {State::Update, true, true, true},
                        {State::UpdateComplete, false, false, true}};
  for (const Case& c : cases) {
    ui->changeState(c.state);
    LoadingObserver::Screen s = LoadingObserver::CurrentScreen();
    EXPECT_EQ(s.progressShown, c.bar) << static_cast<int>(c.state);
    EXPECT_EQ(s.downloadShown, c.download) << static_cast<int>(c.state);
    EXPECT_EQ(s.stateShown, c.stateLabel) << static_cast<int>(c.state);
  }
}

TEST_F(LoadingUITest, OnATestServerTheBarWaitsForTheLogin) {
  com::orbix::proto::AppVersion app;
  app.set_version(1);
  // Listing the target server among the record's test servers is what makes IsTestServer true
  // below.
  app.add_testservers()->set_serverid(GameVersion::targetServerID);
  help->streamAssetData = std::make_shared<com::orbix::proto::AppVersion>(app);
  ASSERT_TRUE(help->IsTestServer());
  LoadingUI* ui = SceneScreen();
  ui->changeState(State::Update);
  EXPECT_FALSE(LoadingObserver::CurrentScreen().progressShown);
  GameDataManager::Inst()->m_playerBaseData.isLoginIn = true;
  // The state is the same as before and only the login flag has changed, so changeState must work
  // out the bar's visibility again even when the state is repeated.
  ui->changeState(State::Update);
  EXPECT_TRUE(LoadingObserver::CurrentScreen().progressShown);
}

TEST_F(LoadingUITest, NoticesWithoutAScreenOrWithAWrongBodyAreIgnored) {
  // None of these three notices may create a screen or fail for want of one.
  Send(NoticeConst::LOADING_UPDATE_SCENE_PROGRESS, 0.5f);
  Send(NoticeConst::LOADING_UPDATE_SCENE_DOWNLOAD, int64_t{100});
  Send(NoticeConst::HIDE_LOADING_UI);
  EXPECT_EQ(screen(), nullptr);
  LoadingUI* ui = SceneScreen();
  // A string body is not parsed as a number; the bar keeps the 0 it had.
  Send(NoticeConst::LOADING_UPDATE_SCENE_PROGRESS, std::string("0.7"));
  EXPECT_FLOAT_EQ(ui->progress->value(), 0);
}

TEST_F(LoadingUITest, HideAndUpdateFinishCloseTheScreenAndTellTheScripts) {
  for (const char* name : {NoticeConst::HIDE_LOADING_UI, NoticeConst::UPDATE_FINISH}) {
    LoadingUI* ui = SceneScreen();
    ASSERT_NE(ui, nullptr);
    // Emptied for each name, so that the count and back() below speak of this round's notice
    // alone.
    toScripts.clear();
    Send(name);
    EXPECT_EQ(screen(), nullptr) << name;
    ASSERT_EQ(CountToScripts(NoticeConst::LOADING_UI_CLOSE_SIGN), 1) << name;
    EXPECT_TRUE(std::any_cast<bool>(toScripts.back().body));
    // screen() is null as soon as Send returns, but the observer is asked only after a frame has
    // run.
    engine::Application::RunFrame();
    EXPECT_FALSE(LoadingObserver::CurrentScreen().open);
    // A later scene load makes a new screen.
    EXPECT_NE(SceneScreen(), nullptr);
    // Closes the replacement screen, so that the second name also starts with none open.
    Send(NoticeConst::HIDE_LOADING_UI);
    engine::Application::RunFrame();
  }
}

TEST_F(LoadingUITest, ScreenLabelsGetTheFirstInstalledFontWithoutNotoSansCoptic) {
  // The list must be in place before the screen is made, because the labels already have their
  // font when the creating notice returns.
  engine::DynamicFont::SetOSInstalledFontNames({"DejaVu Sans", "Liberation"});
  LoadingUI* ui = SceneScreen();
  for (engine::UILabel* l : {ui->progressLabel.get(), ui->downLoadSpeed.get(), ui->stateDec.get()}) {
    auto f = LoadingUI::osDefaultFont();
    ASSERT_NE(f, nullptr);
    // Compared by pointer: the three labels share one font object, the one osDefaultFont returns
    // on repeated calls.
    EXPECT_EQ(l->font, f);
    EXPECT_EQ(f->name, "DejaVu Sans");
  }
}

TEST_F(LoadingUITest, NoInstalledFontsMeansNoFallback) {
  // No list is set here, so the test relies on the fixture leaving the installed fonts empty. A
  // null font on the label is then the expected result and not an error.
  LoadingUI* ui = SceneScreen();
  EXPECT_EQ(ui->stateDec->font, nullptr);
  EXPECT_EQ(LoadingUI::osDefaultFont(), nullptr);
}

TEST_F(LoadingUITest, WithoutHotUpdateTheGameStartsAHundredthOfASecondLaterWithoutARequest) {
  GameVars::isHotUpdate = false;
  Send(NoticeConst::OPEN_LOADING_PANEL);
  // The start is delayed, so nothing may have happened yet when Send returns.
  EXPECT_EQ(enterGameCount, 0);
  float opened = engine::Time::time();
  ASSERT_TRUE(RunUntil([&] { return enterGameCount > 0; }, 10));
  EXPECT_GE(engine::Time::time() - opened, 0.01f);
  EXPECT_EQ(enterGameCount, 1);
  EXPECT_EQ(screen()->stateDec->text(), "init res");
  EXPECT_EQ(CountLogs(engine::LogType::Log, "Print Dot : start_update_assets_app_info"), 0);
}

TEST_F(LoadingUITest, AMissingTemplateRaisesTheViewError) {
  // Both the cached asset and the loaded bundle data are dropped, so that the mediator finds no
  // template when it builds the screen.
  AssetsManager::ClearAsset(LoadingMediator::bundlePath);
  loader->DisposeData(LoadingMediator::bundlePath, true);
  try {
    Send(NoticeConst::SHOW_LOADING_UI_FOR_LOAD_SCENE);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // The error leaves through Send, so the sender of the notice receives it. The text names the
    // bundle path and then the asset, each after a tab.
    EXPECT_EQ(std::string(e.what()), "viewObj is null \tUI/ModuleUI/LoadingUI.bundle.tavno3d\tLoadingUI");
  }
  EXPECT_EQ(screen(), nullptr);
}

TEST_F(LoadingUITest, TheBodysTemplateIsUsedForTheFirstScreen) {
  auto tmpl = AssetsManager::LoadPrefab(LoadingMediator::bundlePath, "LoadingUI");
  ASSERT_NE(tmpl, nullptr);
  // The new name is written to a fresh Template and not to the object that LoadPrefab returned.
  tmpl = std::make_shared<engine::Template>(tmpl->name, tmpl->data);
  tmpl->data["name"] = "FromBody";
  Send(NoticeConst::OPEN_LOADING_PANEL, tmpl);
  ASSERT_NE(screen(), nullptr);
  // Only data["name"] was changed, not the template's own name, so this shows that the object
  // takes its name from the data.
  EXPECT_EQ(screen()->gameObject()->name, "FromBody(Clone)");
  // A second open uses the same screen and runs the check again.
  LoadingUI* first = screen();
  Send(NoticeConst::OPEN_LOADING_PANEL);
  EXPECT_EQ(screen(), first);
  EXPECT_EQ(CountLogs(engine::LogType::Log, "Print Dot : check_update_assets"), 2);
}

TEST_F(LoadingUITest, AFailedLoginMapIsLoggedAndTheGameStartsAnyway) {
  // The login map's name is a static that outlives the test, so it is kept here and put back at
  // the end.
  std::string savedName = MapLoaderLit::sceneLoginName;
  LocalGameConfig::SetJsonText(R"({"roleSelectScene": "NoSuchMap"})");
  LoadingUI* ui = SceneScreen();
  engine::TaskHandle h = ui->StartCoroutine(ui->OnLoadMap());
  ASSERT_TRUE(RunUntil([&] { return !h.isRunning(); }));
  EXPECT_EQ(MapLoaderLit::sceneLoginName, "NoSuchMap");
  EXPECT_FALSE(LoadingUI::LoadMapDone());
  EXPECT_EQ(CountLogs(engine::LogType::Error, "LoadingUI.OnLoadMap: map load failed"), 1);
  // A failed map load must not block the player: the error is logged, LoadMapDone stays false, and
  // the game is still started once.
  EXPECT_EQ(enterGameCount, 1);
  MapLoaderLit::sceneLoginName = savedName;
}

TEST_F(LoadingUITest, LoaderLocalReadsTheLocalRecordsThenStartsTheGame) {
  LoadingUI* ui = SceneScreen();
  // Run by hand on a screen without a check, so the record and the single game start can come only
  // from this coroutine.
  engine::TaskHandle h = ui->StartCoroutine(ui->LoaderLocal());
  ASSERT_TRUE(RunUntil([&] { return !h.isRunning(); }));
  EXPECT_TRUE(help->streamAsset != nullptr) << "the packaged record was read";
  EXPECT_EQ(enterGameCount, 1);
}

// The outcomes of the check, as the update component leaves them.
class CheckOutcomeTest : public LoadingUITest {
 protected:
  LoadingUI* Screen() {
    GameVars::isHotUpdate = false;  // the check itself is not run here
    Send(NoticeConst::SHOW_LOADING_UI_FOR_LOAD_SCENE);
    return screen();
  }
  // Stands in for a finished check: it writes the state and the size in bytes, then calls the
  // handler that reads them. Both must be set before the call, and Screen() must have run first
  // because the screen is dereferenced.
  void Outcome(UpdateAssetState state, int64_t size) {
    help->resRemoteState = state;
    help->totleSize = size;
    screen()->OnCheckResult();
  }
};

TEST_F(CheckOutcomeTest, NoUpdateOrAnEmptyOneStartsTheGame) {
  // An update of 0 bytes counts as none, so NEED_UPDATE alone does not lead to a question.
  for (auto [state, size] : {std::pair{UpdateAssetState::NO_NEED_UPDATE, int64_t{0}},
                             std::pair{UpdateAssetState::NEED_UPDATE, int64_t{0}}}) {
    enterGameCount = 0;
    Screen();
    Outcome(state, size);
    EXPECT_EQ(enterGameCount, 1);
    EXPECT_FALSE(LoadingObserver::CurrentPrompt().has_value());
  }
  // The count spans both rounds, so just one of the two outcomes writes this line.
  EXPECT_EQ(CountLogs(engine::LogType::Log, "needUpdate : false"), 1);
}

TEST_F(CheckOutcomeTest, AnUpdateAsksOverMobileOrInDebugAndStartsAtOnceOnALanOutsideDebug) {
  struct Case {
    engine::NetworkReachability net;
    bool debug, asks;
  };
  // The question is skipped in one case alone, a local network outside debug. Having no network at
  // all also asks.
  const Case cases[] = {{engine::NetworkReachability::ReachableViaCarrierDataNetwork, false, true},
                        {engine::NetworkReachability::ReachableViaLocalAreaNetwork, true, true},
                        {engine::NetworkReachability::NotReachable, false, true},
                        {engine::NetworkReachability::ReachableViaLocalAreaNetwork, false, false}};
  for (const Case& c : cases) {
    // Each row needs its own start, since the log count of 1 and the missing prompt of the last
    // row would otherwise take in earlier rows.
    Restart();
    engine::Network::SetInternetReachability(c.net);
    GameVars::isDebug = c.debug;
    Screen();
    Outcome(UpdateAssetState::NEED_UPDATE, 1048576);
    auto prompt = LoadingObserver::CurrentPrompt();
    EXPECT_EQ(prompt.has_value(), c.asks) << static_cast<int>(c.net) << c.debug;
    EXPECT_EQ(CountLogs(engine::LogType::Log, "needUpdate Size : 1048576"), 1);
    if (c.asks) {
      EXPECT_EQ(prompt->tipType, static_cast<int>(LoadingTipType::DOUBLE_BTN));
      EXPECT_EQ(prompt->text, "download 1.00M?");
      EXPECT_EQ(screen()->stateDec->text(), "init res") << "nothing started before the answer";
    } else {
      EXPECT_EQ(screen()->stateDec->text(), "updating");
    }
  }
}

TEST_F(CheckOutcomeTest, OkOfTheQuestionStartsTheDownloadAndCancelQuits) {
  engine::Network::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  Screen();
  Outcome(UpdateAssetState::NEED_UPDATE, 2048);
  ASSERT_TRUE(LoadingObserver::ClickSure());
  EXPECT_EQ(screen()->stateDec->text(), "updating");
  EXPECT_FALSE(engine::Application::isQuitting());

  // The first half has already begun a download, so Cancel is tried from a new start, with the
  // network set again.
  Restart();
  engine::Network::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  Screen();
  Outcome(UpdateAssetState::NEED_UPDATE, 2048);
  ASSERT_TRUE(LoadingObserver::Click(Button::Cancel));
  EXPECT_TRUE(engine::Application::isQuitting());
  EXPECT_EQ(enterGameCount, 0);
}

TEST_F(CheckOutcomeTest, AMinimumPackageAsksWithTheBuiltInQuestion) {
  engine::Network::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  GameVars::isMinPackage = true;
  Screen();
  // The size text is the same as in the usual question, 1536 bytes as 1.50KB, but the sentence
  // around it is the built-in one.
  Outcome(UpdateAssetState::NEED_UPDATE, 1536);
  auto prompt = LoadingObserver::CurrentPrompt();
  ASSERT_TRUE(prompt.has_value());
  EXPECT_EQ(prompt->text, "需要下载[ffffff][1.50KB][-]资源，是否确认下载");
}

TEST_F(CheckOutcomeTest, ErrorsAndForcedUpdatesShowTheirPrompts) {
  struct Case {
    UpdateAssetState state;
    LoadingTipType type;
    const char* text;
  };
  const Case cases[] = {{UpdateAssetState::ERROR_DOWNLOAD, LoadingTipType::SINGLE_BTN, "cannot reach the server"},
                        {UpdateAssetState::FORCE_UPDATE, LoadingTipType::FORCE_UPDATE, "please reinstall"}};
  for (const Case& c : cases) {
    Restart();
    Screen();
    // The size is 0 here too, yet no game start follows: these states are decided before the size
    // matters.
    Outcome(c.state, 0);
    auto prompt = LoadingObserver::CurrentPrompt();
    ASSERT_TRUE(prompt.has_value());
    EXPECT_EQ(prompt->tipType, static_cast<int>(c.type));
    EXPECT_EQ(prompt->text, c.text);
    EXPECT_EQ(enterGameCount, 0);
    // Their one button quits (no install page here).
    ASSERT_TRUE(LoadingObserver::ClickSure());
    EXPECT_TRUE(engine::Application::isQuitting());
  }
}

TEST_F(CheckOutcomeTest, AFailedDownloadShowsTheDownloadErrorPrompt) {
  Screen();
  help->resRemoteState = UpdateAssetState::ERROR_DOWNLOAD;
  // The path for a failure during the download, not during the check. It reads the same state
  // record, which must therefore be set first, and ends in the same prompt.
  static_cast<IUpdateLoadingScreen*>(screen())->onUpdateError();
  auto prompt = LoadingObserver::CurrentPrompt();
  ASSERT_TRUE(prompt.has_value());
  EXPECT_EQ(prompt->tipType, static_cast<int>(LoadingTipType::SINGLE_BTN));
  EXPECT_EQ(prompt->text, "cannot reach the server");
}

TEST_F(CheckOutcomeTest, TheUpdateFeedsTheBarAndCompletesTheStart) {
  LoadingUI* ui = Screen();
  IUpdateLoadingScreen* s = ui;
  // The Update state comes first because it is the one that shows the size text filled below.
  s->changeState(IUpdateLoadingScreen::PanelState_Update);
  s->UpdateLoadSceneProgress(0.25f);
  // Here the loaded bytes are given and not derived from the bar. Each number picks its own unit,
  // hence 256.00KB beside 1.00M.
  s->updateDownLoadSpeed(262144, 1048576);
  LoadingObserver::Screen shown = LoadingObserver::CurrentScreen();
  EXPECT_TRUE(shown.downloadShown);
  EXPECT_EQ(shown.downloadLabel, "256.00KB/1.00M");
  EXPECT_EQ(shown.progressLabel, "25%");
  s->changeState(IUpdateLoadingScreen::PanelState_UpdateComplete);
  s->onUpdateComplete();
  shown = LoadingObserver::CurrentScreen();
  EXPECT_FALSE(shown.progressShown);
  EXPECT_EQ(shown.downloadLabel, "");
  EXPECT_EQ(shown.stateText, "init res");
  EXPECT_EQ(enterGameCount, 1);
}

TEST_F(CheckOutcomeTest, TheLuaStartRetryPromptRetriesThenChecksAgainOrQuits) {
  // With hot update off, the check that follows the retry goes straight to the game start without
  // a request.
  GameVars::isHotUpdate = false;
  Screen();
  int retried = 0;
  LoadingUI::ShowLuaStartRetry([&] { ++retried; });
  auto prompt = LoadingObserver::CurrentPrompt();
  ASSERT_TRUE(prompt.has_value());
  EXPECT_EQ(prompt->tipType, static_cast<int>(LoadingTipType::DOUBLE_BTN));
  EXPECT_EQ(prompt->text, "cannot reach the server");
  ASSERT_TRUE(LoadingObserver::ClickSure());
  // The callback has run by the time the click returns, while the game start needs more frames.
  EXPECT_EQ(retried, 1);
  ASSERT_TRUE(RunUntil([&] { return enterGameCount > 0; }, 10)) << "the check and the game start ran again";
  EXPECT_EQ(enterGameCount, 1);

  // The same callback is passed again, so a count still at 1 after Cancel proves that Cancel does
  // not call it.
  LoadingUI::ShowLuaStartRetry([&] { ++retried; });
  ASSERT_TRUE(LoadingObserver::Click(Button::Cancel));
  EXPECT_EQ(retried, 1);
  EXPECT_TRUE(engine::Application::isQuitting());
}

}  // namespace
}  // namespace loadingtest
