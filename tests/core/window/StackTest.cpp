// The two window stacks: depth bands, modal masks, order by press, closing all but a few, made ids,
// disposal of cached windows, and the top stack's differences.
#include "core/window/TopUpCenter.h"
#include "engine/ui/UIEventListener.h"
#include "tests/core/module/ModuleTestFixture.h"

namespace {

const char* kCommon = "UI/Common.tavno3d";

// Gives each test seven pop-up ids and three top ids, which share two prefabs in one bundle, so
// the tests can open windows freely by id alone.
class StackTest : public ModuleTest {
 public:
  void SetUp() override {
    ModuleTest::SetUp();
    Source(std::string(kCommon) + "/Win.prefab", ViewTemplate("Win"));
    Source(std::string(kCommon) + "/Top.prefab", ViewTemplate("Top"));
    PackAndLoad();
    std::vector<Row> rows;
    // All seven rows use the same prefab and bundle and differ only in id, so any difference
    // between the windows comes from the stack.
    for (int i = 1; i <= 7; ++i) rows.push_back({"W" + std::to_string(i), "UIWindow", "", kCommon, "Win", {kCommon}});
    rows.push_back({"T1", "UITopWindow", "", kCommon, "Top", {kCommon}});
    rows.push_back({"T2", "UITopWindow", "", kCommon, "Top", {kCommon}});
    rows.push_back({"TipRegular", "UITopWindow", "", kCommon, "Top", {kCommon}});
    SetTable(rows);
    bool loaded = false;
    // Loading W1 once brings in the bundle that all rows share. The tests below depend on this:
    // they read a window straight after opening it, with no frame in between.
    ModuleManager::instance()->LoadModule("W1", [&] { loaded = true; });
    ASSERT_TRUE(RunUntil([&] { return loaded; }));
  }
  UIWindow* Win(const std::string& id) { return PopUpCenter::GetWinByName(id); }
  // Reports -1 for an id that is not in the stack, so a missing window shows up in the comparison
  // instead of crashing the test.
  std::vector<int> Depths(const std::vector<std::string>& ids) {
    std::vector<int> out;
    for (const auto& id : ids) out.push_back(Win(id) ? Win(id)->depth() : -1);
    return out;
  }
  // False covers three cases: no such window, a window without a mask, and a mask that is switched
  // off. Tests that need to tell them apart look at winMask directly.
  std::vector<bool> MasksActive(const std::vector<std::string>& ids) {
    std::vector<bool> out;
    for (const auto& id : ids) out.push_back(Win(id) && Win(id)->winMask && Win(id)->winMask->activeSelf());
    return out;
  }
};

TEST_F(StackTest, DepthBandsMasksAndOrderByPress) {
  for (const char* id : {"W1", "W2", "W3"}) UIHelpsCS::OpenWindow(id, {}, true);
  // Windows lie 100 apart, starting at 3901. The mask of W2 sits at 4000, one below its window at
  // 4001 and above W1 at 3901, so it covers everything beneath W2.
  EXPECT_EQ(Depths({"W1", "W2", "W3"}), (std::vector<int>{3901, 4001, 4101}));
  EXPECT_EQ(Win("W2")->winMask->GetComponent<engine::UIPanel>()->depth, 4000);
  EXPECT_EQ(MasksActive({"W1", "W2", "W3"}), (std::vector<bool>{false, false, true})) << "only the highest mask";

  // A press on the first brings it to the top.
  engine::InputInjector::Press(Win("W1")->gameObject());
  engine::InputInjector::Release();
  // The whole stack is numbered again after the press: W2 and W3 each move down by 100 and W1
  // takes 4101, so no gap is left. The active mask moves along with the top window.
  EXPECT_EQ(Depths({"W2", "W3", "W1"}), (std::vector<int>{3901, 4001, 4101}));
  EXPECT_EQ(MasksActive({"W1", "W2", "W3"}), (std::vector<bool>{true, false, false}));

  // Without automatic depth a press changes nothing.
  PopUpCenter::autoDepth = false;
  engine::InputInjector::Click(Win("W2")->gameObject());
  EXPECT_EQ(Depths({"W2", "W3", "W1"}), (std::vector<int>{3901, 4001, 4101}));
  PopUpCenter::autoDepth = true;

  // Closing the highest masked window shows the mask below it.
  UIHelpsCS::CloseWindow("W1");
  // A frame runs first, so that the closed window is really gone before the remaining depths are
  // read.
  engine::Application::RunFrame();
  EXPECT_EQ(Depths({"W2", "W3"}), (std::vector<int>{3901, 4001}));
  EXPECT_EQ(MasksActive({"W2", "W3"}), (std::vector<bool>{false, true}));

  // Shown again while shown: one entry, one close hook, to the top, mask from the new request.
  UIHelpsCS::OpenWindow("W2", {}, false);
  EXPECT_EQ(Depths({"W3", "W2"}), (std::vector<int>{3901, 4001}));
  EXPECT_EQ(Win("W2")->onClose.size(), 1u);
  EXPECT_FALSE(Win("W2")->winMask);
}

TEST_F(StackTest, TheStackHasNoCap) {
  for (int i = 1; i <= 7; ++i) UIHelpsCS::OpenWindow("W" + std::to_string(i));
  // The sixth window is at 3901 + 5 * 100 = 4401 and the seventh at 4501. From there on pop-ups
  // share depth numbers with top windows.
  EXPECT_EQ(Win("W6")->depth(), 4401);
  EXPECT_EQ(Win("W7")->depth(), 4501) << "the first depth of the top band";
}

TEST_F(StackTest, CloseAllWindowWithoutSparesTheListedIds) {
  for (const char* id : {"W1", "W2", "W3"}) UIHelpsCS::OpenWindow(id);
  // The pointer is taken while the window is still in the stack, because a lookup by id no longer
  // finds it after the close. It stays valid since a cached window is hidden and not destroyed.
  Win("W3")->SetIsCache(true);
  UIWindow* cached = Win("W3");
  Run("PopUpCenter.Lua_CloseAllWindowWithout({ 'W2' })");
  EXPECT_FALSE(PopUpCenter::ContainsWin("W1"));
  EXPECT_TRUE(PopUpCenter::ContainsWin("W2"));
  EXPECT_FALSE(PopUpCenter::ContainsWin("W3"));
  EXPECT_FALSE(ModuleManager::instance()->HasModule("W1"));
  EXPECT_TRUE(ModuleManager::instance()->HasModule("W3")) << "a cached window stays a live module";
  EXPECT_FALSE(cached->gameObject()->activeSelf());
  // With no list at all nothing is spared, so W2 closes as well.
  PopUpCenter::CloseAllWindowWithout(std::nullopt);
  EXPECT_EQ(PopUpCenter::winDic.size(), 0u);

  // Disposal destroys a cached window.
  ModuleUtil::instance()->DisposeModule("W3");
  EXPECT_FALSE(ModuleManager::instance()->HasModule("W3"));
  engine::Application::RunFrame();
  // The search is told to include inactive objects; without that a hidden cached window would be
  // missed and the check would prove nothing.
  EXPECT_FALSE(engine::GameObject::Find("W3", true));
}

TEST_F(StackTest, CustomWindowsGetMadeIds) {
  // Creating a window gives it no id. The id is made when it is added to the stack, so the numbers
  // follow the order of adding, not of creating.
  UIWindow* a = PopUpCenter::CreateCustomWin("Win", "UIWindow");
  UIWindow* b = PopUpCenter::CreateCustomWin("Win", "UIWindow", std::string(kCommon));
  EXPECT_TRUE(a->winId.empty());
  PopUpCenter::AddPopUp(a, true, {});
  PopUpCenter::AddPopUp(b, false, {});
  EXPECT_EQ(a->winId, "Win_2");
  EXPECT_EQ(b->winId, "Win_3");
  EXPECT_EQ(a->gameObject()->name, "Win_2");
  EXPECT_TRUE(a->mediatorKey.empty()) << "no module name: not registered";
  // Win_2 is free again at this point, yet the next window becomes Win_4, because the counter only
  // moves forward.
  PopUpCenter::RemovePopUp("Win_2");
  PopUpCenter::AddPopUp(PopUpCenter::CreateCustomWin("Win", "UIWindow"), false, {});
  EXPECT_TRUE(PopUpCenter::ContainsWin("Win_4")) << "ids are never reused";
  EXPECT_THROW(PopUpCenter::CreateCustomWin("Win", "UITopWindow"), std::runtime_error) << "not a pop-up window class";
  EXPECT_THROW(PopUpCenter::CreateCustomWin("Nope", "UIWindow"), std::runtime_error);

  // Compare by depth, then by instance id.
  EXPECT_EQ(PopUpCenter::CompareFunc(b, b), 0);
  // Win_4 was added after b and lies deeper in number, so b sorts first with -1, and swapping the
  // arguments turns the sign round.
  EXPECT_EQ(PopUpCenter::CompareFunc(b, PopUpCenter::GetWinByName("Win_4")), -1);
  EXPECT_EQ(PopUpCenter::CompareFunc(PopUpCenter::GetWinByName("Win_4"), b), 1);
}

TEST_F(StackTest, TopWindowsHaveTheirOwnBandAndNoMask) {
  // T1 asks for a mask and must still get none, as the winMask check below shows.
  UIHelpsCS::OpenWindow("T1", {}, true);
  UIHelpsCS::OpenWindow("T2");
  UIHelpsCS::OpenWindow("TipRegular");
  UITopWindow* t1 = TopUpCenter::GetWinByName("T1");
  EXPECT_EQ(t1->depth(), 4501);
  // Top windows are 50 apart, half the step of the pop-up stack: 4501, then 4551.
  EXPECT_EQ(TopUpCenter::GetWinByName("T2")->depth(), 4551);
  EXPECT_FALSE(t1->winMask);
  EXPECT_EQ(t1->transform()->parent()->gameObject(), mainView->GetViewContainer("UITopView"));
  EXPECT_EQ(Heard(), "START(open : T1),FINISH(open : T1),START(open : T2),FINISH(open : T2),"
                     "START(open : TipRegular),FINISH(open : TipRegular)")
      << "no UI_WINDOW_SHOW for top windows";

  TopUpCenter::HideSomeTopWindow();
  // Hiding moves the window to layer 31 and leaves the object in place, and CheckUIIsShow reads
  // that as not shown. TipRegular is spared and stays on layer 8.
  EXPECT_EQ(t1->gameObject()->layer, 31);
  EXPECT_EQ(TopUpCenter::GetWinByName("TipRegular")->gameObject()->layer, 8);
  EXPECT_FALSE(mainView->CheckUIIsShow("T1"));
  EXPECT_TRUE(mainView->CheckUIIsShow("TipRegular"));
  // The top stack has its own prefix and counter. The three windows above came with ids from the
  // table, so they used up no number.
  EXPECT_EQ(TopUpCenter::NewId(), "TopWin_2");
}

TEST_F(StackTest, ModalMaskTwiceKeepsOneAndTheDebugSwitchLogsDisposal) {
  UIHelpsCS::OpenWindow("W1", {}, true);
  UIWindow* w = Win("W1");
  engine::GameObject* mask = w->winMask.get();
  // Asking for a mask again must keep the same object. The pointer is compared, since a second
  // mask would otherwise look just like the first.
  w->SetModel(true);
  EXPECT_EQ(w->winMask.get(), mask);
  w->SetModel(false);
  // Removing a mask that is already gone must do nothing.
  w->SetModel(false);
  EXPECT_FALSE(w->winMask);
  // The switch is set before the close, because the line is logged during disposal.
  GameDebug::isEnabled = true;
  UIHelpsCS::CloseWindow("W1");
  EXPECT_EQ(CountLogs(engine::LogType::Log, "Dispose window :W1"), 1);
}

TEST_F(StackTest, ScriptWindowsAndCloseButtonsFromTheScripts) {
  // The base and step are set before the window is added, since its depth is given at that moment.
  // With a base of 1000 the first window gets 1001, one above the base, which leaves 1000 for a
  // mask.
  Run(R"LUA(
ScriptWin = class("ScriptWin", LuaWindowModule)
function ScriptWin:TriggerModuleAwake() Note("awake:" .. tostring(self.moduleIns.moduleName)) end
PopUpCenter.windowBaseDepth = 1000
PopUpCenter.windowOffsetDepth = 10
win = PopUpCenter.CreateLuaWindow("ScriptWin", "Win", "UI/Common.tavno3d")
PopUpCenter.AddPopUp(win, false, "shown")
btn = GameObject("close")
win:RegisterCloseEvent(btn)
win:RegisterCloseEvent(btn)
TopUpCenter.notCloseList = { "A", "B" }
)LUA");
  // The awake hook runs before the show hook. The module name is empty at that time, as nothing
  // follows the colon.
  EXPECT_EQ(LogText(), "awake:,Show:ScriptWin:shown");
  UIWindow* w = Win("Win_2");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->depth(), 1001);
  // The script reads the same depth as C++, so the property is bound to the live window.
  EXPECT_EQ(Lua<int>("win.depth"), 1001);
  EXPECT_EQ(TopUpCenter::notCloseList, (std::vector<std::string>{"A", "B"}));
  engine::GameObject* btn = engine::GameObject::Find("close");
  EXPECT_EQ(btn->GetComponent<engine::UIEventListener>()->m_soundUrl, engine::UIEventListener::DefaultSoundUrl);
  // The button was registered twice with the same window; a second handler would try to close the
  // window twice on one click.
  EXPECT_EQ(btn->GetComponent<engine::UIEventListener>()->onClick.size(), 1u) << "hooked once";

  ClearRecords();
  engine::InputInjector::Click(btn);
  EXPECT_EQ(LogText(), "Close:ScriptWin,Dispose:ScriptWin");
  EXPECT_EQ(Heard(), "") << "a close button sends no request";
  EXPECT_FALSE(PopUpCenter::ContainsWin("Win_2"));
  // The last argument asks for a top window class. The failure in C++ must come back through the
  // script as a script exception.
  EXPECT_THROW(Run("PopUpCenter.CreateLuaWindow('ScriptWin', 'Win', 'UI/Common.tavno3d', 'UITopWindow')"),
               engine::lua::LuaException)
      << "a script window of the pop-up stack is a UIWindow";
}

// Enabled again, a window re-bases its panels on the root panel's current depth, also when the
// panel starts at a render queue of its own.
TEST_F(StackTest, AnEnabledWindowWritesItsPanelsCurrentDepth) {
  engine::GameObject* root = engine::GameObject::Create("StartAtWin");
  auto* panel = root->AddComponent<engine::UIPanel>();
  engine::GameObject* child = engine::GameObject::Create("inner");
  child->transform()->SetParent(root->transform());
  auto* inner = child->AddComponent<engine::UIPanel>();
  panel->depth = 7;
  inner->depth = 9;
  // The root is switched off before the window component is added, so the window is enabled for
  // the first time by the SetActive(true) below, after the panel values are in place.
  root->SetActive(false);
  auto* w = root->AddComponent<UIWindow>();
  panel->renderQueue = engine::UIPanel::RenderQueue::StartAt;
  panel->startingRenderQueue = 3100;
  root->SetActive(true);
  EXPECT_EQ(panel->depth, 7);
  // The start queue of 3100 is replaced by the depth of 7. The inner panel gets 9 in the same way,
  // although its own queue mode was never set, and its distance of 2 from the root is kept.
  EXPECT_EQ(panel->startingRenderQueue, 7);
  EXPECT_EQ(inner->depth, 9);
  EXPECT_EQ(inner->startingRenderQueue, 9);
  EXPECT_EQ(w->depth(), 7);
}

}  // namespace
