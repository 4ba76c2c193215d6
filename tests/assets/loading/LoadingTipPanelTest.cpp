// The prompt panel: its buttons by type, what each click does, the default click sound, the
// reinstall variant and the install page.
#include "tests/assets/loading/LoadingFixture.h"

#include "engine/runtime/Application.h"

namespace loadingtest {
namespace {

using Button = LoadingObserver::Button;

class LoadingTipPanelTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    SetUpLoading();
  }

  // Opens the prompt as the client does, by a notification whose body is the shared data. A
  // callback left out stays an empty function, which is the "no callback" case of the buttons.
  void Open(LoadingTipType type, std::function<void()> ok = {}, std::function<void()> cancel = {},
            const std::string& label = "text") {
    auto data = std::make_shared<LoadingTipData>();
    data->tipType = type;
    data->okFun = std::move(ok);
    data->cancelFun = std::move(cancel);
    data->label = label;
    Send(NoticeConst::OPEN_LOADING_TIP_PANEL, data);
  }
};

TEST_F(LoadingTipPanelTest, ButtonsAndTheirPlacesFollowTheType) {
  struct Case {
    LoadingTipType type;
    bool cancelShown;
    float sureX;
  };
  // The last case repeats the first after two types without a cancel button: as the panel is
  // reused, the button and the place of the other one must come back.
  const Case cases[] = {{LoadingTipType::DOUBLE_BTN, true, 110},
                        {LoadingTipType::SINGLE_BTN, false, 0},
                        {LoadingTipType::FORCE_UPDATE, false, 0},
                        {LoadingTipType::DOUBLE_BTN, true, 110}};
  LoadingTipPanel* first = nullptr;
  for (const Case& c : cases) {
    Open(c.type, {}, {}, "text " + std::to_string(static_cast<int>(c.type)));
    LoadingTipPanel* p = panel();
    ASSERT_NE(p, nullptr);
    if (!first) first = p;
    EXPECT_EQ(p, first) << "an open panel is used again";
    EXPECT_EQ(p->m_tipType, c.type);
    EXPECT_EQ(p->cancelBtn->activeSelf(), c.cancelShown);
    // Beside a cancel button the sure button stands at x = 110; alone it moves to the middle, x =
    // 0. The height is the same for all types.
    EXPECT_FLOAT_EQ(p->sureBtnBtn->transform()->localPosition.x, c.sureX);
    EXPECT_FLOAT_EQ(p->sureBtnBtn->transform()->localPosition.y, -132);
    auto prompt = LoadingObserver::CurrentPrompt();
    ASSERT_TRUE(prompt.has_value());
    EXPECT_EQ(prompt->tipType, static_cast<int>(c.type));
    EXPECT_EQ(prompt->text, "text " + std::to_string(static_cast<int>(c.type)));
    // The comparison includes the order: cancel comes first when it is shown, then sure.
    std::vector<LoadingObserver::PromptButton> buttons;
    if (c.cancelShown) buttons.push_back({Button::Cancel, "Cancel"});
    buttons.push_back({Button::Sure, "OK"});
    EXPECT_EQ(prompt->buttons, buttons);
  }
  // The panel sits in the main view's top container at scale 1 and position 0.
  EXPECT_EQ(first->transform()->parent(), mainView->GetViewContainer("UITopView")->transform());
  EXPECT_FLOAT_EQ(first->transform()->localScale.x, 1);
  EXPECT_FLOAT_EQ(first->transform()->localPosition.x, 0);
}

TEST_F(LoadingTipPanelTest, ButtonsCarryTheDefaultClickSound) {
  Open(LoadingTipType::DOUBLE_BTN);
  for (engine::GameObject* btn : {panel()->cancelBtn.get(), panel()->sureBtnBtn.get()}) {
    auto* l = btn->GetComponent<engine::UIEventListener>();
    ASSERT_NE(l, nullptr);
    // The prompts come before the scripts: the value from the start.
    EXPECT_EQ(l->m_soundUrl, "Sound/Effect/tongyongyinxiao.tavno3d");
  }
}

TEST_F(LoadingTipPanelTest, SureCallsOkThenHidesThePanel) {
  int ok = 0;
  Open(LoadingTipType::DOUBLE_BTN, [&] {
    ++ok;
    EXPECT_NE(panel(), nullptr) << "ok runs before the panel is hidden";
  });
  ASSERT_TRUE(LoadingObserver::Click(Button::Sure));
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(panel(), nullptr) << "HIDE_LOADING_TIP_PANEL made the mediator forget it";
  EXPECT_FALSE(LoadingObserver::CurrentPrompt().has_value());
  EXPECT_FALSE(engine::Application::isQuitting());
  // The mediator forgets the panel at once, but its object is looked for only after a frame has
  // run, when the removal has been carried out.
  engine::Application::RunFrame();
  EXPECT_EQ(engine::GameObject::Find("LoadingTipPanel(Clone)"), nullptr);
  EXPECT_FALSE(LoadingObserver::Click(Button::Sure)) << "no prompt: nothing to click";
}

TEST_F(LoadingTipPanelTest, CancelHidesFirstThenCallsCancel) {
  int cancel = 0;
  // The order is the reverse of the sure button, where the callback still finds the panel. A
  // cancel callback can therefore open a new prompt without having it hidden afterwards.
  Open(LoadingTipType::DOUBLE_BTN, {}, [&] {
    ++cancel;
    EXPECT_EQ(panel(), nullptr) << "the panel is hidden before cancel runs";
  });
  ASSERT_TRUE(LoadingObserver::Click(Button::Cancel));
  EXPECT_EQ(cancel, 1);
  EXPECT_FALSE(engine::Application::isQuitting());
}

TEST_F(LoadingTipPanelTest, WithoutCallbacksTheButtonsQuit) {
  struct Case {
    LoadingTipType type;
    Button button;
  };
  const Case cases[] = {{LoadingTipType::SINGLE_BTN, Button::Sure},
                        {LoadingTipType::DOUBLE_BTN, Button::Sure},
                        {LoadingTipType::DOUBLE_BTN, Button::Cancel}};
  for (const Case& c : cases) {
    // A new engine for each case: the quit flag of the case before would otherwise make the next
    // one pass without a click.
    Restart();
    Open(c.type);
    ASSERT_TRUE(LoadingObserver::Click(c.button));
    EXPECT_TRUE(engine::Application::isQuitting()) << static_cast<int>(c.type);
    EXPECT_TRUE(engine::Application::openedURLs().empty());
  }
}

TEST_F(LoadingTipPanelTest, HiddenCancelCannotBeClicked) {
  Open(LoadingTipType::SINGLE_BTN);
  EXPECT_FALSE(LoadingObserver::Click(Button::Cancel));
  EXPECT_NE(panel(), nullptr);
  // Without a callback a cancel click would quit, so this shows that the handler was not run for
  // the hidden button.
  EXPECT_FALSE(engine::Application::isQuitting());
}

TEST_F(LoadingTipPanelTest, LabelsGetTheFallbackFontUnlessTheyHaveOne) {
  // Set after the set-up, which empties the list, and before the prompt opens, because the
  // fallback font is built once and then kept.
  engine::DynamicFont::SetOSInstalledFontNames({"DejaVu Sans", "Noto Sans Coptic", "Liberation"});
  Open(LoadingTipType::DOUBLE_BTN);
  for (engine::UILabel* l : {panel()->cancelBtnLabel.get(), panel()->sureBtnLabel.get(), panel()->descLabel.get()}) {
    auto f = LoadingUI::osDefaultFont();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(l->font, f);
    EXPECT_EQ(f->name, "Noto Sans Coptic");
    EXPECT_EQ(f->size, 16);
  }
  // Three labels and the calls in the loop give one log line: the font is built on first use and
  // shared.
  EXPECT_EQ(CountLogs(engine::LogType::Log, "defaultFonts"), 1);
}

// The install page of a forced update: only from a packaged or verified record.
class InstallPageTest : public LoadingTipPanelTest {
 protected:
  // Turns on both switches the install page depends on and puts the same record on disk and into
  // the update component. Call it after Restart, which resets the globals and creates a new
  // component, and before changing a switch for a case.
  void WithPackagedRecord(const std::string& packageUrl) {
    GameVars::isHotUpdate = true;
    GameVars::isUseSdkLogin = true;
    com::orbix::proto::AppVersion app;
    app.set_version(1);
    app.set_packageurl(packageUrl);
    WriteFile(appDir / "StreamingAssets" / UpdateAssetHelp::versionDataFileName, engine::proto::Encode(app));
    help->streamAssetData = std::make_shared<com::orbix::proto::AppVersion>(app);
  }
};

TEST_F(InstallPageTest, JoinsTheChannelsWithTheRightSeparatorAndEncodesThem) {
  struct Case {
    std::string page, main, sub, url;
  };
  // The four pages cover the joining: without a query "?" is added, after "id=7" it is "&", and a
  // page already ending in "?" gets neither. In the last one "#top" moves behind the parameters,
  // "a&b=c" is escaped to "a%26b%3Dc" so that it stays one value, and the Chinese character
  // becomes its three UTF-8 bytes.
  const Case cases[] = {
      {"https://get.example/app", "gm", "", "https://get.example/app?mainChannel=gm&subChannel="},
      {"https://get.example/app?id=7", "gm", "", "https://get.example/app?id=7&mainChannel=gm&subChannel="},
      {"https://get.example/app?", "gm", "x", "https://get.example/app?mainChannel=gm&subChannel=x"},
      {"https://get.example/app?id=7#top", "a&b=c", "渠", "https://get.example/app?id=7&mainChannel=a%26b%3Dc&subChannel=%E6%B8%A0#top"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LoadingTipPanel::InstallPageUrl(c.page, c.main, c.sub), c.url) << c.page;
}

TEST_F(InstallPageTest, SureOpensThePageAndKeepsThePromptCancelOpensItAndQuits) {
  WithPackagedRecord("https://get.example/app?id=7");
  Open(LoadingTipType::FORCE_UPDATE);
  ASSERT_TRUE(LoadingObserver::Click(Button::Sure));
  ASSERT_EQ(engine::Application::openedURLs().size(), 1u);
  EXPECT_EQ(engine::Application::openedURLs()[0], "https://get.example/app?id=7&mainChannel=gm&subChannel=");
  EXPECT_NE(panel(), nullptr) << "the reinstall prompt stays";
  EXPECT_FALSE(engine::Application::isQuitting());

  // Cancel of the same prompt (shown through its variant without a cancel button here: clicked
  // directly) opens the page and quits.
  panel()->OnCancelClick();
  // The second address comes from the cancel handler; the first is still the one from the sure
  // button.
  EXPECT_EQ(engine::Application::openedURLs().size(), 2u);
  EXPECT_TRUE(engine::Application::isQuitting());
}

TEST_F(InstallPageTest, WithoutAPageOrWithoutTheSwitchesTheButtonsQuit) {
  struct Case {
    std::string page;
    bool hotUpdate, sdkLogin;
  };
  // Each case takes away one of three conditions: the page, the hot update switch or the SDK login
  // switch. The record stays otherwise complete, so each of them alone is enough to turn the click
  // into a quit.
  const Case cases[] = {{"", true, true}, {"https://get.example/app", false, true}, {"https://get.example/app", true, false}};
  for (const Case& c : cases) {
    Restart();
    WithPackagedRecord(c.page);
    // Must follow WithPackagedRecord, which sets both switches to true.
    GameVars::isHotUpdate = c.hotUpdate;
    GameVars::isUseSdkLogin = c.sdkLogin;
    Open(LoadingTipType::FORCE_UPDATE);
    ASSERT_TRUE(LoadingObserver::Click(Button::Sure));
    EXPECT_TRUE(engine::Application::openedURLs().empty()) << c.page;
    EXPECT_TRUE(engine::Application::isQuitting()) << c.page;
  }
}

TEST_F(InstallPageTest, AnUnverifiedServerRecordNeverNamesThePage) {
  WithPackagedRecord("https://get.example/packaged");
  auto forged = std::make_shared<com::orbix::proto::AppVersion>();
  // The version is higher than the packaged 1, so a choice by version alone would take this
  // record; the verified flag below is what keeps it out.
  forged->set_version(9);
  forged->set_packageurl("https://evil.example/app");
  help->serverData = forged;
  help->serverDataVerified = false;
  Open(LoadingTipType::FORCE_UPDATE);
  ASSERT_TRUE(LoadingObserver::Click(Button::Sure));
  ASSERT_EQ(engine::Application::openedURLs().size(), 1u);
  // rfind from position 0 tests for a prefix. The "?" in it makes sure that the path ends after
  // "packaged" and only the channel parameters follow.
  EXPECT_EQ(engine::Application::openedURLs()[0].rfind("https://get.example/packaged?", 0), 0u);
}

// Uses the template whose component has a reference to the reinstall variant. In
// LoadingTipPanelTest that reference is absent, and a forced update appears in the ordinary panel.
class ReinstallVariantTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    SetUpLoading(true);
  }
};

TEST_F(ReinstallVariantTest, ForceUpdateShowsTheVariantAndOtherTypesTheOrdinaryPanel) {
  auto open = [&](LoadingTipType type) {
    auto data = std::make_shared<LoadingTipData>();
    data->tipType = type;
    data->label = "L";
    Send(NoticeConst::OPEN_LOADING_TIP_PANEL, data);
  };
  open(LoadingTipType::FORCE_UPDATE);
  ASSERT_NE(panel(), nullptr);
  EXPECT_TRUE(panel()->forceUpdatePanel->activeSelf());
  EXPECT_FALSE(panel()->otherPanel->activeSelf());
  // The first prompt is still open, so the same panel has to switch both variants over, not just
  // show the ordinary one.
  open(LoadingTipType::DOUBLE_BTN);
  EXPECT_FALSE(panel()->forceUpdatePanel->activeSelf());
  EXPECT_TRUE(panel()->otherPanel->activeSelf());
  // The buttons are children of the panel itself, not of a variant, so they do not depend on which
  // variant is active.
  EXPECT_TRUE(panel()->cancelBtn->activeSelf());
}

}  // namespace
}  // namespace loadingtest
