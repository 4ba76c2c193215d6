// The main view: its containers and their layers, the close-all and hide-all operations for the
// scripts, and the back key.
#include "engine/scene/SceneLoader.h"
#include "platform/bridge/BridgeControl.h"
#include "tests/core/module/ModuleTestFixture.h"

namespace {

// Replaces the script side of the confirm window with a stub that records each question, so the
// tests can read what was asked without a real window.
class MainViewTest : public ModuleTest {
 public:
  void SetUp() override {
    ModuleTest::SetUp();
    // The stub joins its five arguments with bars. A bar at the very end, as in "1|Notice|Quit the
    // game?|0|", means that the last argument came as an empty string.
    Run(R"LUA(
Asked = {}
UIText = { UI_TEXT_XITONG_TISHI = "Notice", UI_TEXT_EXIT_GAME_CONFIRM_STR = "Quit the game?" }
function LuaPort_Get_UIText(key) return UIText[key] end
function LuaPort_ShowTipConfirmUI(kind, title, text, cost, check)
  Asked[#Asked + 1] = table.concat({ kind, title, text, cost, check }, "|")
end
)LUA");
  }
  int Asked() { return Lua<int>("#Asked"); }
};

TEST_F(MainViewTest, ContainersHangUnderTheUiRootAndSurviveSceneLoads) {
  ASSERT_EQ(MainView::ins, mainView);
  engine::GameObject* root = GameVars::uiRoot->gameObject();
  struct Case {
    std::string container;
    engine::GameObject* parent;
  };
  // The two base containers hang under a node of their own, while the pop-up, top and story
  // containers sit directly under the UI root.
  for (const Case& c : std::vector<Case>{{"UIPopupView", root},
                                         {"UIBaseView", mainView->containerBase.get()},
                                         {"UIBaseView2", mainView->containerBase.get()},
                                         {"UITopView", root},
                                         {"UIStoryTopView", root}}) {
    SCOPED_TRACE(c.container);
    engine::GameObject* g = mainView->GetViewContainer(c.container);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->transform()->parent()->gameObject(), c.parent);
    EXPECT_EQ(g->layer, 8);
  }
  engine::GameObject* scene = mainView->GetViewContainer("SceneView");
  // The scene view has no parent, so the root's survival would not cover it; it needs its own mark
  // to last through a scene load.
  EXPECT_EQ(scene->transform()->parent(), nullptr);
  EXPECT_TRUE(scene->dontDestroyOnLoad());
  EXPECT_TRUE(root->dontDestroyOnLoad());
  EXPECT_EQ(PopUpCenter::pRoot.get(), mainView->GetViewContainer("UIPopupView"));
  EXPECT_EQ(TopUpCenter::pRoot.get(), mainView->GetViewContainer("UITopView"));
  EXPECT_TRUE(AppFacade::instance()->HasMediator("MainView_Mediator"));
  EXPECT_TRUE(ModuleUtil::HandlerModuleOpenFun) << "set while registered";
  // Layers 0 and 1 of the game scene must point at the same objects as the two base containers.
  const auto& layers = GameScene::instance()->dicLayerContainer;
  EXPECT_EQ(layers.at(0).front().get(), mainView->GetViewContainer("UIBaseView"));
  EXPECT_EQ(layers.at(1).front().get(), mainView->GetViewContainer("UIBaseView2"));
  EXPECT_TRUE(MainView::dicIgnoreEscClose.count("SystemGotTip"));

  // The next scene has no objects at all, so whatever is found afterwards was carried over.
  engine::SceneManager::LoadScene({{"name", "Next"}, {"objects", nlohmann::json::array()}});
  EXPECT_TRUE(mainView->GetViewContainer("UITopView")) << "kept across the load";

  engine::Destroy(root);
  // Destruction is checked after a frame has run, since it is not expected to be complete inside
  // the call.
  engine::Application::RunFrame();
  EXPECT_EQ(MainView::ins, nullptr);
  EXPECT_FALSE(ModuleUtil::HandlerModuleOpenFun) << "cleared when removed";
}

TEST_F(MainViewTest, ModulesInContainersAreClosedAndHiddenForTheScripts) {
  // Two pop-up windows, one plain module placed in the top container, and one plain module that
  // names no container. The different homes show which operation reaches which module.
  SetTable({{"TaskPopUI", "UIWindow"}, {"Other", "UIWindow"}, {"GuideTipUI", "Module", "", "", "", {}, {}, "UITopView"},
            {"Base", "Module"}});
  for (const char* id : {"TaskPopUI", "Other", "GuideTipUI", "Base"}) UIHelpsCS::OpenWindow(id);
  // Windows are hidden by switching their objects off; they stay in the stack, which is why they
  // can still be looked up and recovered.
  Run("MainView.ins:HideAllPopWindow_Except_TaskPopUI()");
  EXPECT_TRUE(PopUpCenter::GetWinByName("TaskPopUI")->gameObject()->activeSelf());
  EXPECT_FALSE(PopUpCenter::GetWinByName("Other")->gameObject()->activeSelf());
  Run("MainView.ins:RecoverAllPopWindow()");
  EXPECT_TRUE(PopUpCenter::GetWinByName("Other")->gameObject()->activeSelf());
  Run("MainView.ins:SetGuideWindowActive(false)");
  EXPECT_FALSE(mainView->CheckUIIsShow("GuideTipUI"));
  Run("MainView.ins:SetGuideWindowActive(true)");
  EXPECT_TRUE(mainView->CheckUIIsShow("GuideTipUI"));
  // An id that was never opened counts as not shown instead of raising an error.
  EXPECT_FALSE(mainView->CheckUIIsShow("Nobody"));

  // The close-all of a container sends a close request per module in it.
  ClearRecords();
  // Only Base is reported, so the guide module in the top container and the two pop-ups are
  // outside the reach of index 1.
  Run("MainView.ins:CloseAllChildWindow_UIMountNodes(1)");
  EXPECT_EQ(Heard(), "START(close : Base),FINISH(close : Base)");
  // The pop-up close-all closes through the stack: no request, so nothing for the scripts.
  ClearRecords();
  Run("MainView.ins:CloseAllPopWindow()");
  EXPECT_EQ(Heard(), "");
  EXPECT_EQ(PopUpCenter::winDic.size(), 0u);
}

TEST_F(MainViewTest, TheBackKeyAsksOncePerPressAndItsOkQuits) {
  GameScene::instance()->_isBusy = true;
  mainView->SuccessivelyToCloseTopOrPopModule();
  EXPECT_EQ(Asked(), 0) << "nothing during a scene switch";
  GameScene::instance()->_isBusy = false;

  // Calling twice gives two questions: an unanswered question does not hold back the next one.
  Run("MainView.ins:SuccessivelyToCloseTopOrPopModule()");
  Run("MainView.ins:SuccessivelyToCloseTopOrPopModule()");
  EXPECT_EQ(Asked(), 2);
  EXPECT_EQ(Lua<std::string>("Asked[1]"), "1|Notice|Quit the game?|0|");
  EXPECT_FALSE(engine::Application::isQuitting());
  Run("PopUpCenter.TipConfirmUICancelFunc()");
  EXPECT_FALSE(engine::Application::isQuitting()) << "no cancel callback";
  // Quitting does not depend on the flag, as an OK with false is enough.
  Run("PopUpCenter.TipConfirmUIOkFunc(false)");
  EXPECT_TRUE(engine::Application::isQuitting());
}

TEST_F(MainViewTest, ConfirmCallbacksAreClearedAfterTheirAnswer) {
  // The callback adds 10 for true and 1 for false, so a final 10 proves exactly one call and that
  // it carried true; a second call would have made 20.
  int ok = 0, cancel = 0;
  PopUpCenter::ShowTipComfirmUI(PopUpCenter::UIConfirmTip_Type::DOUBLE_MULTI_COST, "t", "x", 7, "c",
                                [&](bool v) { ok += v ? 10 : 1; }, [&] { ++cancel; });
  EXPECT_EQ(Lua<std::string>("Asked[1]"), "3|t|x|7|c");
  PopUpCenter::TipConfirmUIOkFunc(true);
  PopUpCenter::TipConfirmUIOkFunc(true);
  EXPECT_EQ(ok, 10);
  EXPECT_TRUE(PopUpCenter::tipFnCancel) << "each answer clears only its own callback";
  PopUpCenter::TipConfirmUICancelFunc();
  // The second cancel finds no callback and must do nothing, which keeps the count at 1.
  PopUpCenter::TipConfirmUICancelFunc();
  EXPECT_EQ(cancel, 1);
}

}  // namespace
