// The module manager as the scripts use it: the table, live modules, asset counts, made-and-hidden
// modules, the load callbacks they read and replace, and the open hook.
#include "tests/core/module/ModuleTestFixture.h"

namespace {

const char* kCarrier = "UI/ModuleUI/Carrier.tavno3d";
const char* kOther = "UI/ModuleUI/Other.tavno3d";
const char* kThird = "UI/ModuleUI/Third.tavno3d";

class ModuleManagerTest : public ModuleTest {
 public:
  void SetUp() override {
    ModuleTest::SetUp();
    // A view that carries its own window component already.
    Source(std::string(kCarrier) + "/CarrierView.prefab",
           ViewTemplate("CarrierView", R"({"type": "UIWindow", "fields": {"_canDrag": true}}, {"type": "UIDragPanel"})"));
    Source(std::string(kOther) + "/OtherView.prefab", ViewTemplate("OtherView"));
    Source(std::string(kThird) + "/ThirdView.prefab", ViewTemplate("ThirdView"));
    PackAndLoad();
    SetTable({
        {"Carrier", "UIWindow", "", kCarrier, "CarrierView", {kCarrier}, {kCarrier}},
        {"Kept", "", "KeptMod", kOther, "OtherView", {kOther, kCarrier}, {kOther}, "UIBaseView2"},
        {"Third", "UIWindow", "", kThird, "ThirdView", {kThird}, {kThird}},
    });
    Run(R"LUA(
KeptMod = class("KeptMod", LuaModule)
function KeptMod:TriggerModuleAwake() self.moduleIns.isCache = true Note("awake") end
)LUA");
  }
};

TEST_F(ModuleManagerTest, TheScriptsDriveTheManager) {
  Run(R"LUA(
local mm = ModuleManager.instance
Started, Done = {}, 0
local keep = mm.onModuleLoadStart
mm.onModuleLoadStart = function(p) Started[#Started + 1] = p.moduleName if keep then keep(p) end end
mm:LoadModuleHandler({ "Kept" }, nil, function() Done = Done + 1 end, nil, nil, nil)
)LUA");
  ASSERT_TRUE(RunUntil([&] { return Lua<int>("Done") == 1; }));
  EXPECT_TRUE(Lua<bool>("ModuleManager.instance:IsLoadedModule('Kept')"));
  EXPECT_EQ(Lua<std::string>("ModuleManager.instance:GetModuleInfoContainer('Kept')"), "UIBaseView2");
  EXPECT_EQ(Lua<std::string>("table.concat(ModuleManager.instance:GetModuleLoadUrls('Kept'), ';')"),
            std::string(kOther) + ";" + kCarrier);

  // Made and hidden: no notification, awake run, the counts locked.
  Run("ModuleManager.instance:CreateModuleAndHide('Kept')");
  EXPECT_EQ(Heard(), "");
  EXPECT_EQ(LogText(), "awake");
  Module* kept = ModuleManager::instance()->GetModule("Kept");
  EXPECT_FALSE(kept->GetView()->activeSelf());
  EXPECT_EQ(ModuleManager::instance()->dicUnUseAsset["ui/moduleui/carrier.tavno3d"], 1);

  // The open hook the main view set can be read and replaced by the scripts.
  Run(R"LUA(
local mainHook = ModuleUtil.HandlerModuleOpenFun
ModuleUtil.HandlerModuleOpenFun = function(m) Note("hook:" .. m.moduleName) mainHook(m) end
ModuleUtil.instance:HandlerModule(ModuleParams("Kept", ModuleParams.act_Open, "d", false))
)LUA");
  EXPECT_EQ(LogText(), "awake,hook:Kept,Show:KeptMod:d") << "the same instance, no new awake";
  EXPECT_EQ(kept->transform()->parent()->gameObject(), mainView->GetViewContainer("UIBaseView2"));
  EXPECT_TRUE(Lua<bool>("ModuleManager.instance:GetModule('Kept') == ModuleManager.instance:GetModule('Kept')"));
  EXPECT_EQ(Lua<std::string>("ModuleManager.instance:GetModule('Kept'):GetLuaModuleIns().__cname"), "KeptMod");
  EXPECT_TRUE(Lua<bool>("ModuleManager.instance:GetModule('Kept').isLuaCode"));

  // Cached: a close hides it; it stays among the open modules.
  Run("UIHelpsCS.CloseWindow('Kept')");
  EXPECT_FALSE(kept->GetView()->activeSelf());
  EXPECT_EQ(Lua<std::string>("table.concat(ModuleManager.instance:GetAllOpenModuleName(), ';')"), "Kept");
  EXPECT_EQ(Lua<std::string>("table.concat(Started, ';')"), "");

  // A request that needs a load starts it through the scripts' callback.
  Run("UIHelpsCS.OpenWindow('Third', nil, false)");
  ASSERT_TRUE(RunUntil([&] { return ModuleManager::instance()->HasModule("Third"); }));
  EXPECT_EQ(Lua<std::string>("table.concat(Started, ';')"), "Third");
}

TEST_F(ModuleManagerTest, AViewThatCarriesItsComponentReusesIt) {
  UIHelpsCS::OpenWindow("Carrier");
  ASSERT_TRUE(RunUntil([&] { return ModuleManager::instance()->HasModule("Carrier"); }));
  engine::GameObject* view = ModuleManager::instance()->GetModule("Carrier")->GetView();
  EXPECT_EQ(view->GetComponents<UIWindow>().size(), 1u);
  auto* w = view->GetComponent<UIWindow>();
  EXPECT_EQ(w->winId, "Carrier");
  // The drag switch from the template applies when the window starts; writes apply at once.
  engine::Application::RunFrame();
  UIDragPanel* drag = view->GetComponent<UIDragPanel>();
  EXPECT_TRUE(drag->enabled());
  Run("PopUpCenter.GetWinByName('Carrier').canDrag = false");
  EXPECT_FALSE(drag->enabled());
  EXPECT_EQ(Lua<int>("PopUpCenter.GetWinByName('Carrier').depth"), 3901);
}

TEST_F(ModuleManagerTest, AssetCountsAndTheReleaseOfUnusedBundles) {
  ModuleManager* mm = ModuleManager::instance();
  bool loaded = false;
  mm->LoadModule("Kept", [&] { loaded = true; });
  ASSERT_TRUE(RunUntil([&] { return loaded; }));
  // Never locked, freed: 0, and the release drops those urls from the loader.
  Run("ModuleManager.instance:FreeModuleAsset('Kept')");
  EXPECT_EQ(mm->dicUnUseAsset["ui/moduleui/other.tavno3d"], 0);
  mm->LockModuleAsset("Carrier");
  mm->LockModuleAsset("Carrier");
  Run("ModuleManager.instance:ClearAllUnUseAssets()");
  EXPECT_FALSE(loader->IsLoadedData(kOther));
  EXPECT_TRUE(loader->IsLoadedData(kCarrier)) << "still counted above 0";
  EXPECT_EQ(mm->dicUnUseAsset.count("ui/moduleui/other.tavno3d"), 0u);
  EXPECT_EQ(mm->dicUnUseAsset["ui/moduleui/carrier.tavno3d"], 2);
  EXPECT_THROW(mm->FreeModuleAsset("Nope"), std::out_of_range);
}

}  // namespace
