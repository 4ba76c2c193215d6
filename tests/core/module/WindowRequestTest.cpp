// "HANDLE_MODULE" from end to end: bundles loaded in two batches, modules made from their rows,
// shown in their stack or container, closed, cached or disposed, and the pairing of
// "WINDOW_OPEN_OR_CLOSE_START" with "WINDOW_OPEN_OR_CLOSE_FINISH".
#include "tests/core/module/ModuleTestFixture.h"
#include "ui/UITools.h"

namespace {

// Each url is also the folder of its prefab in SetUp. Common and Late stand in the load lists of
// both pop-ups, which gives a joint load something to share.
const char* kPopUrl = "UI/ModuleUI/PopA.tavno3d";
const char* kPopBUrl = "UI/ModuleUI/PopB.tavno3d";
const char* kCommonUrl = "UI/Common.tavno3d";
const char* kLateUrl = "UI/ModuleUI/Late.bundle.tavno3d";
const char* kPlainUrl = "UI/ModuleUI/Plain.tavno3d";

// Fixture for whole window requests. It packs small bundles, describes modules in a table and
// defines their script classes; tests then send open and close requests, run frames until the
// loader is idle, and compare two records: Heard for the notifications and LogText for what the
// script modules saw.
class WindowRequestTest : public ModuleTest {
 public:
  void SetUp() override {
    ModuleTest::SetUp();
    // Every source has to be registered before PackAndLoad. Plain's template has layer 0, so a
    // later layer 8 can only come from the container.
    Source(std::string(kPopUrl) + "/PopA.prefab", ViewTemplate("PopA"));
    Source(std::string(kPopBUrl) + "/PopB.prefab", ViewTemplate("PopB"));
    Source(std::string(kCommonUrl) + "/Common.prefab", ViewTemplate("Common"));
    Source(std::string(kLateUrl) + "/Late.prefab", ViewTemplate("Late"));
    Source(std::string(kPlainUrl) + "/Plain.prefab", R"({"name": "Plain", "layer": 0})");
    PackAndLoad();
    // A row gives the module name, its script class, the view's bundle and asset, and the urls to
    // load; the last field names the container. PlainEmpty and PlainUnknown cover an empty and an
    // unknown container name. PlainLate lists its view bundle before the late one, which opens a
    // gap that a case below uses.
    SetTable({
        {"PopA", "", "PopAWin", kPopUrl, "PopA", {kPopUrl, kCommonUrl, kLateUrl}, {kPopUrl, kLateUrl}},
        {"PopB", "", "PopBWin", kPopBUrl, "PopB", {kPopBUrl, kCommonUrl, kLateUrl}, {kPopBUrl}},
        {"Plain", "Module", "", kPlainUrl, "Plain", {kPlainUrl}, {kPlainUrl}, "UIBaseView2"},
        {"PlainEmpty", "Module", "", "", "", {}, {}, ""},
        {"PlainUnknown", "Module", "", "", "", {}, {}, "Nowhere"},
        {"PlainTop", "Module", "", "", "", {}, {}, "UITopView"},
        {"PlainLate", "", "PlainMod", kPlainUrl, "Plain", {kPlainUrl, kLateUrl}, {kLateUrl}},
    });
    // The awake hook notes values from moduleIns, so it would fail if that were set any later.
    // KeepPopA is nil unless a test sets it, so PopA is not cached by default.
    Run(R"LUA(
PopAWin = class("PopAWin", LuaWindowModule)
function PopAWin:TriggerModuleAwake()
  Note("awake:" .. self.moduleIns.winId .. ":" .. self.moduleIns.MediatorName)
  if KeepPopA then self.moduleIns.isCache = true end
end
PopBWin = class("PopBWin", LuaWindowModule)
PlainMod = class("PlainMod", LuaModule)
)LUA");
  }

  // Idle means that nothing is being loaded and nothing is queued; checking only one of them could
  // end the wait between two items.
  bool LoaderIdle() { return loader->now_loadItems.empty() && loader->queue_LoadDataItem.empty(); }
  // A failed ASSERT leaves only this helper and not the calling test, which goes on with its own
  // checks.
  void RunUntilIdle() { ASSERT_TRUE(RunUntil([&] { return LoaderIdle(); })); }
  engine::GameObject* Container(const std::string& name) { return mainView->GetViewContainer(name); }
  // Uses find because operator[] would insert an empty entry for an absent module. The manager
  // keeps ownership, so the pointer is good only until the module is disposed.
  Module* Live(const std::string& name) {
    auto& d = ModuleManager::instance()->dicModules;
    auto it = d.find(name);
    return it == d.end() ? nullptr : it->second.get();
  }
};

TEST_F(WindowRequestTest, BundlesLoadInTwoBatchesAndSharedUrlsOnce) {
  std::vector<std::vector<std::string>> requests;
  bool done = false;
  // The handler gets the address of this list, and the callbacks capture locals by reference. All
  // of them stay in scope until RunUntil has seen the load finish.
  std::vector<std::string> more = {kCommonUrl};
  ModuleManager::instance()->LoadModuleHandler(
      {"PopA", "PopB"}, &more, [&] { done = true; }, nullptr,
      [&] { requests.push_back(GameVars::loader->nowLoadData->urlArr); }, nullptr);
  ASSERT_TRUE(RunUntil([&] { return done; }));
  // The container bundle comes last; the second request lists the first again. A url of the extra
  // list that also belongs to a module appears twice in the first batch.
  std::vector<std::string> first = {kPopUrl, kCommonUrl, kPopBUrl, kCommonUrl};
  std::vector<std::string> second = first;
  second.push_back(kLateUrl);
  EXPECT_EQ(requests, (std::vector<std::vector<std::string>>{first, second}));

  // Everything loaded: completes within the call.
  bool again = false;
  ModuleManager::instance()->LoadModuleHandler({"PopA"}, nullptr, [&] { again = true; });
  // No frame runs between the call and this check, so the completion callback must have been
  // called synchronously.
  EXPECT_TRUE(again);
}

TEST_F(WindowRequestTest, ALuaPopUpWindowFromOpenToDispose) {
  // The second argument is Lua source, hence the inner quotes around hello; the last one asks for
  // a mask.
  Open("PopA", "'hello'", true);
  EXPECT_EQ(Heard(), "START(open : PopA)") << "the bundles load first";
  RunUntilIdle();
  EXPECT_EQ(Heard(), "START(open : PopA),UI_WINDOW_SHOW(PopA),FINISH(open : PopA)");
  EXPECT_EQ(LogText(), "awake:PopA:Mediator___PopA10,Show:PopAWin:hello") << "moduleIns is set before the awake";

  auto* w = dynamic_cast<UIWindow*>(Live("PopA"));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->gameObject()->name, "PopA");
  EXPECT_EQ(w->transform()->parent()->gameObject(), Container("UIPopupView"));
  EXPECT_EQ(w->gameObject()->layer, 8) << "the container's layer";
  // The mask takes depth 3900 and the window 3901, so the mask lies directly beneath it. The inner
  // panel moves along to 3903 and stays above the window's own panel.
  EXPECT_EQ(w->depth(), 3901);
  EXPECT_EQ(w->transform()->Find("inner")->GetComponent<engine::UIPanel>()->depth, 3903) << "panels re-based";
  ASSERT_TRUE(w->winMask);
  EXPECT_EQ(w->winMask->GetComponent<engine::UIPanel>()->depth, 3900);
  EXPECT_TRUE(w->winMask->activeSelf());
  EXPECT_EQ(w->winMask->transform()->parent(), w->transform()->parent()) << "the mask is a sibling";
  const std::string key = w->mediatorKey;
  EXPECT_FALSE(AppFacade::instance()->HasMediator(key)) << "the window lists no interests";

  // A second open shows the same instance again with its own data.
  ClearRecords();
  // The bundles are loaded by now, so the whole open runs within the call and no frames are needed
  // before the checks.
  Open("PopA", "'again'");
  EXPECT_EQ(Heard(), "START(open : PopA),UI_WINDOW_SHOW(PopA),FINISH(open : PopA)");
  EXPECT_EQ(LogText(), "Show:PopAWin:again");
  EXPECT_EQ(Live("PopA"), w);
  EXPECT_FALSE(w->winMask) << "no mask asked for";

  // Not cached: the close disposes it; the next open makes a new one with a new mediator name.
  ClearRecords();
  // The script sees Close before Dispose, and the module has left the manager when the call
  // returns. Its GameObject is looked for only after the next frame.
  Close("PopA");
  EXPECT_EQ(Heard(), "START(close : PopA),FINISH(close : PopA)");
  EXPECT_EQ(LogText(), "Close:PopAWin,Dispose:PopAWin");
  EXPECT_FALSE(ModuleManager::instance()->HasModule("PopA"));
  EXPECT_EQ(ModuleManager::instance()->dicUnUseAsset["ui/moduleui/popa.tavno3d"], 0);
  engine::Application::RunFrame();
  EXPECT_FALSE(engine::GameObject::Find("PopA", true));
  ClearRecords();
  Open("PopA");
  // The number at the end of the mediator name rises from 10 to 11 with the new instance. Without
  // an argument the script receives nil.
  EXPECT_EQ(LogText(), "awake:PopA:Mediator___PopA11,Show:PopAWin:nil");
}

TEST_F(WindowRequestTest, ACachedWindowIsOnlyHiddenByItsClose) {
  // Has to be set before the open, because the awake hook reads it while the instance is being
  // made.
  Run("KeepPopA = true");
  Open("PopA");
  RunUntilIdle();
  auto* w = dynamic_cast<UIWindow*>(Live("PopA"));
  ASSERT_TRUE(w && w->isCache());
  ClearRecords();
  Close("PopA");
  EXPECT_EQ(Heard(), "START(close : PopA),FINISH(close : PopA)");
  // No Dispose follows the Close: the instance stays in the manager, inactive and off the stack,
  // and the next open shows this same object.
  EXPECT_EQ(LogText(), "Close:PopAWin");
  EXPECT_FALSE(w->gameObject()->activeSelf());
  EXPECT_EQ(Live("PopA"), w);
  EXPECT_FALSE(PopUpCenter::ContainsWin("PopA")) << "off the stack";
  ClearRecords();
  Open("PopA", "2");
  EXPECT_EQ(LogText(), "Show:PopAWin:2") << "no new awake";
  EXPECT_TRUE(w->gameObject()->activeSelf());
  EXPECT_TRUE(PopUpCenter::ContainsWin("PopA"));
}

TEST_F(WindowRequestTest, PlainModulesGoIntoTheContainerTheirRowNames) {
  struct Case {
    std::string module;
    std::string container;
  };
  // An empty or unknown container name falls back to UIBaseView, while the two known names are
  // used as given.
  for (const Case& c : std::vector<Case>{{"Plain", "UIBaseView2"},
                                         {"PlainEmpty", "UIBaseView"},
                                         {"PlainUnknown", "UIBaseView"},
                                         {"PlainTop", "UITopView"}}) {
    SCOPED_TRACE(c.module);
    Open(c.module);
    RunUntilIdle();
    Module* m = Live(c.module);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetView()->name, c.module);
    EXPECT_EQ(m->transform()->parent()->gameObject(), Container(c.container));
    EXPECT_EQ(m->GetView()->layer, 8);
    EXPECT_TRUE(m->GetView()->activeSelf());
  }

  // Mount nodes 1, hidden: the base container moves to layer 31, a view opened into it later lands
  // on 31, one opened into "UITopView" on 8 (bit 8 is no longer mounted).
  Close("PlainEmpty");
  Close("PlainTop");
  // Lets the closed views go before the layers change, so that the next opens make new ones.
  engine::Application::RunFrame();
  mainView->SetUIMountNodesStatus(1, false);
  EXPECT_EQ(Container("UIBaseView")->layer, 31);
  EXPECT_EQ(Container("UIBaseView2")->layer, 8);
  Open("PlainEmpty");
  Open("PlainTop");
  EXPECT_EQ(Live("PlainEmpty")->GetView()->layer, 31);
  EXPECT_EQ(Live("PlainTop")->GetView()->layer, 8);
  // Whether a view counts as shown follows its layer here: 31 is hidden, 8 is visible.
  EXPECT_FALSE(mainView->CheckUIIsShow("PlainEmpty"));
  EXPECT_TRUE(mainView->CheckUIIsShow("PlainTop"));
}

// Item by item, the notifications the scripts hear for one course of requests.
TEST_F(WindowRequestTest, EveryStartGetsExactlyOneFinish) {
  // The run function gets the fixture as a parameter, so the table can be built without capturing
  // the test. Its own ClearRecords calls decide where the compared record begins.
  struct Case {
    std::string name;
    std::function<void(WindowRequestTest&)> run;
    std::string heard;
    std::string log;  // what the script module saw
  };
  const std::vector<Case> cases = {
      {"open, bundles loaded",
       [](WindowRequestTest& t) {
         t.Open("PopB");
         t.RunUntilIdle();
         t.ClearRecords();
         t.Close("PopB");
         t.ClearRecords();
         t.Open("PopB", "1");
       },
       "START(open : PopB),UI_WINDOW_SHOW(PopB),FINISH(open : PopB)", "Show:PopBWin:1"},
      {"close of a live instance",
       [](WindowRequestTest& t) {
         t.Open("PopB");
         t.RunUntilIdle();
         t.ClearRecords();
         t.Close("PopB");
       },
       "START(close : PopB),FINISH(close : PopB)", "Close:PopBWin,Dispose:PopBWin"},
      {"open, bundles not loaded: one START",
       [](WindowRequestTest& t) {
         t.Open("PopB", "1");
         t.RunUntilIdle();
       },
       "START(open : PopB),UI_WINDOW_SHOW(PopB),FINISH(open : PopB)", "Show:PopBWin:1"},
      {"open, then a close while loading",
       [](WindowRequestTest& t) {
         // The close arrives before there is anything to close. It sends no START of its own; its
         // FINISH answers the START of the open, and the script module is never shown.
         t.Open("PopB", "1");
         t.Close("PopB");
         t.RunUntilIdle();
       },
       "START(open : PopB),FINISH(close : PopB)", ""},
      {"open, close, and an instance made meanwhile",
       [](WindowRequestTest& t) {
         t.Open("PlainLate", "1");
         t.Close("PlainLate");
         // It counts as loaded only with its container bundle; its view bundle comes first.
         ASSERT_TRUE(t.RunUntil([&] { return t.loader->IsLoadedData(kPlainUrl); }));
         ASSERT_FALSE(ModuleManager::instance()->IsLoadedModule("PlainLate"));
         ModuleManager::instance()->GetModule("PlainLate");
         t.RunUntilIdle();
         EXPECT_FALSE(ModuleManager::instance()->HasModule("PlainLate"));
       },
       "START(open : PlainLate),FINISH(close : PlainLate)", "Close:PlainMod,Dispose:PlainMod"},
      {"another open joins the load; each is carried out in order",
       [](WindowRequestTest& t) {
         // Counts load starts: the second open must join the running load, yet both requests are
         // carried out, each with its own argument.
         int loads = 0;
         ModuleManager::instance()->onModuleLoadStart.Add([&](ModuleParamsPtr) { ++loads; });
         t.Open("PopB", "1");
         t.Open("PopB", "2");
         t.RunUntilIdle();
         EXPECT_EQ(loads, 1);
       },
       "START(open : PopB),START(open : PopB),UI_WINDOW_SHOW(PopB),FINISH(open : PopB),UI_WINDOW_SHOW(PopB),"
       "FINISH(open : PopB)",
       "Show:PopBWin:1,Show:PopBWin:2"},
      {"a close in between cancels only the opens before it",
       [](WindowRequestTest& t) {
         // The close cancels the first open only. Two STARTs are matched by two FINISHes, one for
         // the close and one for the second open.
         t.Open("PopB", "1");
         t.Close("PopB");
         t.Open("PopB", "2");
         t.RunUntilIdle();
       },
       "START(open : PopB),START(open : PopB),FINISH(close : PopB),UI_WINDOW_SHOW(PopB),FINISH(open : PopB)",
       "Show:PopBWin:2"},
      {"close without a live instance; dispose",
       [](WindowRequestTest& t) {
         // With no live instance, neither the close nor the dispose may begin a load. After the
         // real open, a direct dispose closes and disposes the script module but sends no window
         // notification.
         t.Close("PopB");
         t.Run("AppFacade.instance:SendNotification('DISPOSE_MODULE', 'PopB')");
         EXPECT_TRUE(ModuleManager::instance()->dicLoadingInfo.empty());
         t.Open("PopB");
         t.RunUntilIdle();
         t.ClearRecords();
         t.Run("AppFacade.instance:SendNotification('DISPOSE_MODULE', 'PopB')");
         EXPECT_FALSE(ModuleManager::instance()->HasModule("PopB"));
       },
       "", "Close:PopBWin,Dispose:PopBWin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new manager, loader and Lua state. The framework has already called SetUp
    // once and will call TearDown once more at the end, so tearing down first keeps the calls
    // paired.
    TearDown();
    SetUp();
    c.run(*this);
    EXPECT_EQ(Heard(), c.heard);
    EXPECT_EQ(LogText(), c.log);
    // An entry left here would mean that a request is still waiting, even if the notifications
    // looked right.
    EXPECT_TRUE(ModuleManager::instance()->dicLoadingInfo.empty());
  }
}

TEST_F(WindowRequestTest, AFailedLoadEndsEveryWaitingRequest) {
  // The second url was never packed, so the load must fail although PopB's own bundle is
  // available.
  SetTable({{"Broken", "", "PopBWin", kPopBUrl, "PopB", {kPopBUrl, "UI/Missing.tavno3d"}, {kPopBUrl}}});
  std::vector<std::string> failed;
  ModuleManager::instance()->onModuleLoadError.Add([&](ModuleParamsPtr, std::vector<std::string> urls) { failed = urls; });
  Open("Broken", "1");
  Open("Broken", "2");
  RunUntilIdle();
  // Both opens wait on the same load, and each gets its own FINISH without a UI_WINDOW_SHOW in
  // between. The error handler is given just the missing url, not the whole list.
  EXPECT_EQ(Heard(), "START(open : Broken),START(open : Broken),FINISH(open : Broken),FINISH(open : Broken)");
  EXPECT_EQ(LogText(), "") << "nothing shown";
  EXPECT_EQ(failed, std::vector<std::string>{"UI/Missing.tavno3d"});
  EXPECT_TRUE(ModuleManager::instance()->dicLoadingInfo.empty());
  EXPECT_FALSE(ModuleManager::instance()->HasModule("Broken"));
}

}  // namespace
