// Faults of module creation: each reaches the requesting script as its error, the request still
// gets its end, nothing half-built stays, and a working module opens afterwards.
#include "tests/core/module/ModuleTestFixture.h"

namespace {

// Names the bundle folder and serves as the view address in the table. The manager's asset counts
// use the same path in lower case.
const char* kViewUrl = "UI/ModuleUI/Good.tavno3d";

class ModuleFaultTest : public ModuleTest {
 public:
  // Prepares one loaded bundle shared by one good row and three broken ones, each broken in a
  // single field. "Missing" has no row on purpose.
  void SetUp() override {
    ModuleTest::SetUp();
    // Not named like its bundle: the bundle stays a bundle and gives its templates by name.
    Source(std::string(kViewUrl) + "/GoodView.prefab", ViewTemplate("GoodView"));
    PackAndLoad();
    SetTable({
        {"Good", "", "GoodWin", kViewUrl, "GoodView", {kViewUrl}, {kViewUrl}},
        {"NoView", "", "GoodWin", kViewUrl, "NoSuchView", {kViewUrl}, {kViewUrl}},
        {"NoClass", "", "NotAModule", kViewUrl, "GoodView", {kViewUrl}, {kViewUrl}},
        {"NoNative", "NoSuchClass", "", kViewUrl, "GoodView", {kViewUrl}, {kViewUrl}},
    });
    // pcall turns an exception from the native side into a string that the test can read. This
    // only works when the module is created inside SendNotification itself, so the bundle must
    // already be loaded.
    Run(R"LUA(
GoodWin = class("GoodWin", LuaWindowModule)
function TryOpen(name)
  local ok, err = pcall(function()
    AppFacade.instance:SendNotification('HANDLE_MODULE', ModuleParams(name, ModuleParams.act_Open, nil, false))
  end)
  return ok and "ok" or tostring(err)
end
)LUA");
    // The view bundle is loaded before the requests.
    bool loaded = false;
    // All rows use the same bundle, so loading it for "Good" serves the others as well.
    ModuleManager::instance()->LoadModule("Good", [&] { loaded = true; });
    ASSERT_TRUE(RunUntil([&] { return loaded; }));
  }
};

// Each case first provokes its fault, checks the traces it could have left, then opens and closes
// "Good", which shows that the manager still works and hands a clean start to the next case.
TEST_F(ModuleFaultTest, EachFaultReachesTheScriptAndLeavesNothingBehind) {
  struct Case {
    std::string module;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"Missing", "模块路径不存在,检查配置module.xml,Missing"},
      {"NoView", std::string("viewObj is null \t") + kViewUrl + "\tNoSuchView"},
      {"NoClass", "Lua模块类型错误:NotAModule\t\t需要继承自LuaModule或者LuaWindowModule,或者检查StartUpCommmand.lua是否有添加该界面"},
      {"NoNative", "No native module class named NoSuchClass"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    ClearRecords();
    std::string err = Lua<std::string>("TryOpen('" + c.module + "')");
    // Searches for the text instead of comparing it whole, so anything Lua puts around the message
    // does not matter.
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
    EXPECT_EQ(Heard(), "START(open : " + c.module + "),FINISH(open : " + c.module + ")");
    ModuleManager* mm = ModuleManager::instance();
    EXPECT_FALSE(mm->HasModule(c.module));
    EXPECT_TRUE(mm->dicLoadingInfo.empty());
    // "Missing" has no row and therefore no asset count to check.
    if (mm->dicModuleInfo.count(c.module)) {
      EXPECT_EQ(mm->dicUnUseAsset["ui/moduleui/good.tavno3d"], 0) << "counts freed";
    }
    // Lets deferred destructions happen before the scene is searched.
    engine::Application::RunFrame();
    EXPECT_FALSE(engine::GameObject::Find(c.module, true));
    EXPECT_FALSE(engine::GameObject::Find("GoodView", true)) << "the view made from the template is destroyed";

    // A fixed row opens a working module.
    ClearRecords();
    EXPECT_EQ(Lua<std::string>("TryOpen('Good')"), "ok");
    EXPECT_EQ(Heard(), "START(open : Good),UI_WINDOW_SHOW(Good),FINISH(open : Good)");
    ASSERT_TRUE(mm->HasModule("Good"));
    // Without this close "Good" would stay open, and the next case would not see a newly created
    // window.
    UIHelpsCS::CloseWindow("Good");
    EXPECT_FALSE(mm->HasModule("Good"));
  }
}

TEST_F(ModuleFaultTest, AFaultAfterAWaitedLoadIsLoggedAndEveryWaitingRequestEnds) {
  // Needs a second bundle that is not loaded yet, so the requests have to wait and the fault
  // arises after they have returned to the script.
  SetTable({{"LateNoView", "", "GoodWin", kViewUrl, "NoSuchView", {kViewUrl, "UI/ModuleUI/Late.bundle.tavno3d"},
             {"UI/ModuleUI/Late.bundle.tavno3d"}}});
  Source("UI/ModuleUI/Late.bundle.tavno3d/Late.prefab", ViewTemplate("Late"));
  PackAndLoad();
  // Both requests are made before a frame runs, so the second joins a load in progress. That gives
  // two STARTs followed by two FINISHes.
  Open("LateNoView");
  Open("LateNoView");
  // Waits for the loader to run dry, since HasModule never becomes true here.
  ASSERT_TRUE(RunUntil([&] { return loader->now_loadItems.empty() && loader->queue_LoadDataItem.empty(); }));
  EXPECT_EQ(Heard(), "START(open : LateNoView),START(open : LateNoView),FINISH(open : LateNoView),FINISH(open : LateNoView)");
  EXPECT_GE(CountLogs(engine::LogType::Exception, "viewObj is null"), 1) << "the loader's callback logs it";
  EXPECT_FALSE(ModuleManager::instance()->HasModule("LateNoView"));
}

// A native module that listens to "PING" and fails in its awake, after it registered.
class FailingListener : public Module {
 public:
  std::optional<std::vector<std::string>> GetListNotificationInterests() override { return std::vector<std::string>{"PING"}; }
  void HandleNotification(const engine::mvc::INotification&) override { ++heard; }
  void ModuleAwake() override { throw std::runtime_error("awake failed"); }
  // Static so that it can be read after the module is gone; it keeps its value between runs, hence
  // the reset in the test.
  static inline int heard = 0;
};

TEST_F(ModuleFaultTest, AModuleFailingItsAwakeOnAnInactiveViewLeavesTheFacade) {
  // The key must equal the class name in the table row, by which the manager finds the native
  // class.
  ModuleManager::RegisterModuleClass<FailingListener>("FailingListener");
  Source("UI/ModuleUI/Sleeping.tavno3d/SleepingView.prefab",
         R"({"name": "SleepingView", "active": false, "components": [{"type": "UIPanel", "fields": {"depth": 0}}]})");
  PackAndLoad();
  SetTable({{"Sleeping", "FailingListener", "", "UI/ModuleUI/Sleeping.tavno3d", "SleepingView",
             {"UI/ModuleUI/Sleeping.tavno3d"}, {"UI/ModuleUI/Sleeping.tavno3d"}}});
  bool loaded = false;
  // Loaded in advance so that the exception reaches TryOpen and not a loader callback.
  ModuleManager::instance()->LoadModule("Sleeping", [&] { loaded = true; });
  ASSERT_TRUE(RunUntil([&] { return loaded; }));

  FailingListener::heard = 0;
  std::string err = Lua<std::string>("TryOpen('Sleeping')");
  EXPECT_NE(err.find("awake failed"), std::string::npos) << err;
  EXPECT_FALSE(ModuleManager::instance()->HasModule("Sleeping"));
  engine::Application::RunFrame();
  // Sent after the frame that finishes the destruction; a registration left behind would raise
  // heard to 1.
  AppFacade::instance()->SendNotification("PING");
  EXPECT_EQ(FailingListener::heard, 0);
}

}  // namespace
