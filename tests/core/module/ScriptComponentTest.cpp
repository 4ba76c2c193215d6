// Script-backed components: the Lua object of a proxy, click listeners that call script
// functions, renderers whose steps are script functions, and the references they release.
#include "core/module/LuaBehaviourProxy.h"
#include "core/module/LuaUIEventListener.h"
#include "core/module/LuaUIItemRender.h"
#include "core/module/LuaUITreeNodeRender.h"
#include "engine/physics/Collider.h"
#include "engine/ui/UIButton.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIToolkit.h"
#include "ui/lists/UIListView.h"
#include "ui/lists/UITreeView.h"
#include "ui/lists/UIDragRefresh.h"
#include "ui/lists/UICustomScrollView.h"
#include "ui/UIClickSound.h"
#include "ui/lists/UIProgressiveListView.h"
#include "ui/lists/UIRollerNumber.h"
#include "engine/ui/UILabel.h"
#include "tests/core/module/ModuleTestFixture.h"

namespace {

// Fixture for components whose behaviour lives in Lua. SetUp defines script classes whose methods
// write to one shared log through Note; a test then builds objects, drives them from C++ or from
// script, and compares LogText with one comma-joined string. Notifications go into the same log,
// so an expected string also fixes the order between notifications and handlers. ClearRecords
// starts a new section; without it, later expectations include what was logged before.
class ScriptComponentTest : public ModuleTest {
 public:
  void SetUp() override {
    ModuleTest::SetUp();
    // The classes differ on purpose. FullItem has every function a renderer looks up, BareItem has
    // a SetData that is a string and no other member, and FullNode inherits FullItem and adds
    // SetOpen. The base SetUp must come first, because this chunk already needs the Lua state,
    // class and Note.
    Run(R"LUA(
-- Every notification and every call in one sequence.
LuaFacade.fnNotification = function(name, body) Note(name .. "(" .. tostring(body) .. ")") end
Behaviour = class("Behaviour")
FullItem = class("FullItem")
function FullItem:SetData(d) Note("SetData:" .. tostring(d)) end
function FullItem:SetSelected(v) Note("SetSelected:" .. tostring(v)) end
function FullItem:UpdateUI() Note("UpdateUI") end
BareItem = class("BareItem")
BareItem.SetData = "not a function"
FullNode = class("FullNode", FullItem)
function FullNode:SetOpen(v) Note("SetOpen:" .. tostring(v)) end
)LUA");
  }

  // Builds an object from a template node, as a bundle's template would.
  engine::GameObject* Build(const nlohmann::json& node) { return engine::SceneLoader::Build(node, nullptr, "test"); }

  // Lua's full collection runs before the state's own, so script objects that became unreachable
  // are already finalized when the state cleans up. Reference counts are comparable only after
  // both steps.
  void CollectScripts() {
    lua_gc(state->L(), LUA_GCCOLLECT, 0);
    state->Collect();
  }
};

// The script keeps btn as a global, so later Run calls in this test reach the same object and add
// to the same listener.
TEST_F(ScriptComponentTest, ClickListenersCallTheirScriptFunctions) {
  Run(R"LUA(
btn = GameObject("btn")
LuaUIEventListener.AddEvent_OnClick(btn, function(src) Note("click:" .. src.name) end)
LuaUIEventListener.AddEvent_OnPress(btn, function(src, down) Note("press1:" .. tostring(down)) end)
LuaUIEventListener.AddEvent_OnPress(btn, function(src, down) Note("press2:" .. tostring(down)) end)
)LUA");
  engine::GameObject* btn = engine::GameObject::Find("btn");
  ASSERT_TRUE(btn);
  // The script only created a bare GameObject, so the collider must have come from adding the
  // events; without one the object could not be hit by input.
  EXPECT_TRUE(btn->GetComponent<engine::BoxCollider>()) << "a click target";
  auto* listener = btn->GetComponent<LuaUIEventListener>();
  ASSERT_TRUE(listener);
  EXPECT_EQ(listener->m_soundUrl, engine::UIEventListener::DefaultSoundUrl);

  engine::InputInjector::Click(btn);
  // One click is a press, a release and then the click. Press handlers run in the order they were
  // added, first with true and then with false, and the notification goes out before the script's
  // click handler.
  EXPECT_EQ(LogText(), "press1:true,press2:true,press1:false,press2:false,ON_BUTTON_CLICK(btn),click:btn");

  // SetEvent_OnClick replaces every click handler; no notification any more.
  ClearRecords();
  // Only the click handlers are replaced: both press handlers still show up in the next log. The
  // last argument becomes the listener's sound url.
  Run(R"LUA(LuaUIEventListener.SetEvent_OnClick(btn, function(src) Note("only:" .. src.name) end, "ui/click2"))LUA");
  engine::InputInjector::Click(btn);
  EXPECT_EQ(LogText(), "press1:true,press2:true,press1:false,press2:false,only:btn");
  EXPECT_EQ(listener->m_soundUrl, "ui/click2");

  // A cool-down of 0 keeps the one set; a positive one replaces it.
  listener->m_cdTime = 2;
  // The cool-down argument 0 leaves the 2 set above in place, while the url "s" from the same call
  // is still taken over.
  Run(R"LUA(LuaUIEventListener.AddEvent_OnCdClick(btn, function() end, 0, false, "s"))LUA");
  EXPECT_EQ(listener->m_cdTime, 2);
  EXPECT_EQ(listener->m_soundUrl, "s");
  Run(R"LUA(LuaUIEventListener.AddEvent_OnCdClick(btn, function() end, 5))LUA");
  EXPECT_EQ(listener->m_cdTime, 5);
}

TEST_F(ScriptComponentTest, EventListsAndTheOtherEventsReachTheScripts) {
  // The button is handed over as a component and the object is looked up by name, because
  // AddEvent_EventDelegate is called below with each of the two as its first argument.
  SetGlobal("b", engine::GameObject::Create("target")->AddComponent<engine::UIButton>());
  engine::GameObject::Create("dropped");
  Run(R"LUA(
go = GameObject.Find("target")
LuaUIEventListener.AddEvent_EventDelegate(b, b.onClick, function() Note("list") end)
LuaUIEventListener.AddEvent_EventDelegate(go, b.onClick, function() Note("once") end, true)
LuaUIEventListener.AddEvent_OnDrag(go, function(src, d) Note("drag:" .. d.x .. ":" .. d.y) end)
LuaUIEventListener.AddEvent_OnDrop(go, function(src, o) Note("drop:" .. o.name) end)
LuaUIEventListener.AddEvent_OnScroll(go, function(src, d) Note("scroll:" .. d) end)
LuaUIEventListener.AddEvent_OnKey(go, function(src, k) Note("key:" .. k) end)
)LUA");
  engine::GameObject* go = engine::GameObject::Find("target");
  ASSERT_TRUE(go);
  auto* button = go->GetComponent<engine::UIButton>();
  ASSERT_TRUE(button);
  // Two clicks separate the lasting callback from the one added with true: the first click logs
  // "list,once", the second only "list".
  button->OnClick();
  button->OnClick();
  engine::InputInjector::Drag(go, {3, -4});
  // Ends the drag before the drop is injected. The release itself adds no entry, since no press
  // handler is registered here.
  engine::InputInjector::Release();
  engine::InputInjector::Drop(go, engine::GameObject::Find("dropped"));
  engine::InputInjector::Scroll(go, 0.5f);
  engine::InputInjector::Key(go, 27);
  EXPECT_EQ(LogText(), "list,once,list,drag:3:-4,drop:dropped,scroll:0.5,key:27");
}

// A renderer looks up its script functions by name and calls only those that are functions. A
// class may therefore leave some out, and the C++ side of the renderer still has to work.
TEST_F(ScriptComponentTest, RenderersSkipAbsentScriptFunctions) {
  Build({{"name", "bare"}, {"components", {{{"type", "LuaUIItemRender"}, {"fields", {{"luaClassName", "BareItem"}}}}}}});
  Build({{"name", "full"}, {"components", {{{"type", "LuaUIItemRender"}, {"fields", {{"luaClassName", "FullItem"}}}}}}});
  Build({{"name", "node"}, {"components", {{{"type", "LuaUITreeNodeRender"}, {"fields", {{"luaClassName", "FullNode"}}}}}}});
  auto* bare = engine::GameObject::Find("bare")->GetComponent<LuaUIItemRender>();
  auto* full = engine::GameObject::Find("full")->GetComponent<LuaUIItemRender>();
  auto* node = engine::GameObject::Find("node")->GetComponent<LuaUITreeNodeRender>();
  ASSERT_TRUE(bare && full && node);
  EXPECT_TRUE(bare->luaObj.IsAlive());
  // The lookup checks the type and not just presence: BareItem.SetData exists but is a string, so
  // the stored reference stays dead and SetData below does not try to call it.
  EXPECT_FALSE(bare->fnSetData.IsAlive()) << "a member that is not a function";

  // None of the three calls has a script function behind it. They must neither raise an error nor
  // log anything.
  bare->SetData(std::string("x"));
  bare->SetSelected(true);
  bare->UpdateUI();
  EXPECT_EQ(std::any_cast<std::string>(bare->GetData()), "x") << "the base still stores it";
  EXPECT_EQ(LogText(), "");

  full->SetData(std::string("y"));
  full->SetSelected(false);
  full->UpdateUI();
  // SetIsOpen has two effects, the state that isOpen returns and the call of the script's SetOpen,
  // and both are checked. FullNode gets its other functions from FullItem.
  node->SetIsOpen(true);
  EXPECT_TRUE(node->isOpen());
  EXPECT_EQ(LogText(), "SetData:y,SetSelected:false,UpdateUI,SetOpen:true");
  // getDataByName reads a field of the Lua object, here the class name, and wraps it as a LuaValue
  // inside a std::any. The cast must name exactly that type or it throws.
  EXPECT_EQ(engine::lua::ToText(std::any_cast<engine::lua::LuaValue>(full->getDataByName("__cname"))).value_or(""),
            "FullItem");
}

TEST_F(ScriptComponentTest, AProxyForwardsTheLifeCycleAndATemplateWithoutClassMakesNoObject) {
  // AddLuaComponent is wrapped before anything is built, so Made counts each object created
  // through it. The original is kept in a local, since calling the global from inside the wrapper
  // would recurse. Hook runs once the object exists, because it needs self.gameObject to attach
  // the proxy, and it sets the callbacks early enough for the first enable to be heard.
  Run(R"LUA(
function Behaviour:Hook()
  local p = LuaBehaviourProxy.AddLuaBehavior(self.gameObject, self)
  p.fnStart = function() Note("start") end
  p.fnEnable = function() Note("enable") end
  p.fnDisable = function() Note("disable") end
  p.fnDestroy = function() Note("destroy") end
end
Made = 0
local add = AddLuaComponent
function AddLuaComponent(go, name) Made = Made + 1; local o = add(go, name); if o.Hook then o:Hook() end; return o end
)LUA");
  engine::GameObject* withClass =
      Build({{"name", "b"}, {"components", {{{"type", "LuaBehaviourProxy"}, {"fields", {{"luaClass", "Behaviour"}}}}}}});
  // A proxy with no luaClass field: it must stay without a Lua object and must not raise Made,
  // which the next two checks confirm.
  engine::GameObject* without = Build({{"name", "n"}, {"components", {{{"type", "LuaBehaviourProxy"}}}}});
  EXPECT_EQ(Lua<int>("Made"), 1) << "only the proxy with a class name makes its object at creation";
  EXPECT_FALSE(without->GetComponent<LuaBehaviourProxy>()->luaObj().IsAlive());
  auto* proxy = withClass->GetComponent<LuaBehaviourProxy>();
  EXPECT_EQ(proxy->luaClass, "Behaviour");
  EXPECT_TRUE(proxy->luaObj().IsAlive());
  // This frame lets the start callback run. Switching the object off and on afterwards adds
  // "disable,enable" but no second start, and destroying it adds a last disable before destroy.
  engine::Application::RunFrame();
  withClass->SetActive(false);
  withClass->SetActive(true);
  engine::Destroy(withClass);
  engine::Application::RunFrame();
  EXPECT_EQ(LogText(), "enable,start,disable,enable,disable,destroy");

  // A class whose object attaches no proxy: CreateLuaProxy gives none.
  Run("Plain = class('Plain') Plain.detached = true");
  EXPECT_EQ(LuaBehaviourProxy::CreateLuaProxy(engine::GameObject::Create("p"), "Plain"), nullptr);
}

TEST_F(ScriptComponentTest, DestroyedComponentsReleaseEveryReference) {
  // Collecting before the baseline is taken keeps garbage left by SetUp out of the count.
  // Otherwise the final comparison could differ for reasons that have nothing to do with the
  // components.
  CollectScripts();
  const int before = state->objects().count();
  SetGlobal("b", engine::GameObject::Create("lst")->AddComponent<engine::UIButton>());
  // The object and the listener are locals and b is set to nil at the end, so no global keeps them
  // alive. The remaining references are those held by the components and by the closures, one of
  // which captures go.
  Run(R"LUA(
local go = GameObject.Find("lst")
LuaUIEventListener.AddEvent_OnClick(go, function(src) Note(src.name) end)
local listener = LuaUIEventListener.GetListener(go)
listener.fnDestroy = function() Note("listener destroyed") end
LuaUIEventListener.AddEvent_EventDelegate(b, b.onClick, function() Note("list:" .. go.name) end)
b = nil
)LUA");
  // Both kinds of renderer are built, one with live function references and one without, since
  // each has to give back whatever it took.
  for (const char* cls : {"FullItem", "BareItem"})
    Build({{"name", std::string("item_") + cls},
           {"components", {{{"type", "LuaUIItemRender"}, {"fields", {{"luaClassName", cls}}}}}}});
  Build({{"name", "node"}, {"components", {{{"type", "LuaUITreeNodeRender"}, {"fields", {{"luaClassName", "FullNode"}}}}}}});
  engine::GameObject* lst = engine::GameObject::Find("lst");
  engine::UIButton* button = lst->GetComponent<engine::UIButton>();
  // A button elsewhere keeps the callback; the released function no longer runs.
  std::vector<engine::EventDelegate> kept = button->onClick;

  for (const char* name : {"lst", "item_FullItem", "item_BareItem", "node"}) engine::Destroy(engine::GameObject::Find(name));
  engine::Application::RunFrame();
  // Only fnDestroy has logged so far. Executing the kept delegates must leave this text unchanged;
  // a callback that still ran would add "list:" or fail on the destroyed object.
  EXPECT_EQ(LogText(), "listener destroyed");
  engine::EventDelegate::Execute(kept);
  EXPECT_EQ(LogText(), "listener destroyed");
  CollectScripts();
  EXPECT_EQ(state->objects().count(), before);
}

}  // namespace

// Covers the list as scripts use it: data added and sorted before the first frame, renderers made
// on demand, selection, removal, and access after destruction.
TEST_F(ScriptComponentTest, AListShowsScriptRenderersAndTheScriptsDriveIt) {
  using namespace engine;
  Run(R"LUA(
NumItem = class("NumItem")
function NumItem:SetData(d) Note("set" .. tostring(d)) end
function NumItem:SetSelected(v) if v then Note("sel") end end
)LUA");
  // The template sits under an inactive parent, so it is not active itself while the list uses it
  // as its itemPrefab.
  GameObject* holder = GameObject::Create("templates");
  holder->SetActive(false);
  GameObject* item = Build({{"name", "item"},
                            {"components",
                             {{{"type", "UIWidget"}, {"fields", {{"width", 200}, {"height", 100}, {"pivot", 0}}}},
                              {{"type", "LuaUIItemRender"}, {"fields", {{"luaClassName", "NumItem"}}}}}}});
  item->transform()->SetParent(holder->transform(), false);
  GameObject* p = UIToolkit::AddChild(GameObject::Create("Root"));
  auto* panel = p->AddComponent<UIPanel>();
  panel->clipping = UIPanel::Clipping::SoftClip;
  // Centre (100, -100) and size 200 by 200 put the view between y 0 and -200, room for about two
  // rows of height 100. Four renderers are made all the same, as the log below shows.
  panel->baseClipRegion = {100, -100, 200, 200};  // entries 0 .. 3 (one spare below)
  auto* sv = p->AddComponent<UIScrollView>();
  sv->movement = UIScrollView::Movement::Vertical;
  auto* list = UIToolkit::AddChild(p)->AddComponent<UIListView>();
  // Each Push leaves one value on the Lua stack and lua_setglobal pops it again, so the stack
  // stays balanced through all three pairs.
  lua_State* L = state->L();
  lua::Stack<UIScrollView*>::Push(L, sv);
  lua_setglobal(L, "sv");
  lua::Stack<UIListView*>::Push(L, list);
  lua_setglobal(L, "list");
  lua::Stack<GameObject*>::Push(L, item);
  lua_setglobal(L, "item");
  // The comparator returns a number, and b - a sorts downwards: 10 to 50 becomes 50, 40, 30, 20,
  // 10. Nothing is rendered yet, so the unsorted order never reaches a renderer.
  Run(R"LUA(
list.itemPrefab = item
list.fnOnCreateItem = function(r) Note("made" .. r.gameObject.name) end
list:AddOnChange(function() Note("change" .. UIListView.current.selectedIndex) end)
for i = 1, 5 do list:AddData(i * 10) end
list:SortData(function(a, b) return b - a end)
)LUA");
  Application::RunFrame();
  // Each object is announced through fnOnCreateItem before it gets its data. The fifth entry, 10,
  // has no renderer because it lies beyond the spare row.
  EXPECT_EQ(LogText(), "made0,set50,made1,set40,made2,set30,made3,set20");
  ClearRecords();
  Run("list.selectedIndex = 1");
  // The renderer is told first and the change callback second. UIListView.current is set during
  // the callback, which is how the script reads the new index 1.
  EXPECT_EQ(LogText(), "sel,change1");
  Run("sv.autoScrollSize = false  Amount = ZulnExpand.GetDragAmount(sv)  assert(list.mScrollView == sv)");
  EXPECT_FALSE(sv->autoScrollSize);
  // Index 1 of the sorted data is 40, and removing it leaves four entries. Both numbers given to
  // InsertData exceed that count, so the call is out of range; this shows up as one error log and
  // not as a Lua error, or Run would throw.
  Run("assert(list.selectedData == 40) list:RemoveData(40) assert(list.Count == 4) list:InsertData(7, 9)");
  EXPECT_EQ(CountLogs(LogType::Error, "InsertData"), 1);
  Destroy(list->gameObject());
  Application::RunFrame();
  // The global still refers to the list, but its object is gone. The call must become a script
  // error, which Run passes on as an exception, and not reach the destroyed component.
  EXPECT_THROW(Run("list:AddData(1)"), std::exception) << "a kept list whose object is gone";
}

TEST_F(ScriptComponentTest, ATreeOfScriptNodesIsDrivenFromTheScripts) {
  using namespace engine;
  Run(R"LUA(
TreeNode = class("TreeNode")
function TreeNode:SetData(d) Note("set" .. tostring(d)) end
function TreeNode:SetSelected(v) if v then Note("sel") end end
)LUA");
  GameObject* holder = GameObject::Create("templates");
  holder->SetActive(false);
  GameObject* made[2] = {};
  int n = 0;
  // Both templates have the same shape and script class and differ only in name. The order
  // matters: made[0] becomes the leaf and made[1] the trunk further down.
  for (const char* name : {"leafT", "trunkT"}) {
    GameObject* t = Build({{"name", name},
                           {"components",
                            {{{"type", "UIWidget"}, {"fields", {{"width", 100}, {"height", 30}, {"pivot", 0}}}},
                             {{"type", "LuaUITreeNodeRender"}, {"fields", {{"luaClassName", "TreeNode"}}}}}}});
    t->transform()->SetParent(holder->transform(), false);
    made[n++] = t;
  }
  auto* tree = UIToolkit::AddChild(GameObject::Create("Root"))->AddComponent<UITreeView>();
  lua_State* L = state->L();
  lua::Stack<UITreeView*>::Push(L, tree);
  lua_setglobal(L, "tree");
  lua::Stack<GameObject*>::Push(L, made[0]);
  lua_setglobal(L, "leafT");
  lua::Stack<GameObject*>::Push(L, made[1]);
  lua_setglobal(L, "trunkT");
  // AddNode takes the parent key, the node's own key, its data and whether it is a leaf; a nil
  // parent makes a root. Keys are strings, and selectedNodeIntKey gives "8" back as the number 8.
  // Sorting by b - a puts 80 before 70, so key "8" moves to the front.
  Run(R"LUA(
tree.prefabLeafNode = leafT
tree.prefabTrunkNode = trunkT
tree.isCreateChildByOpen = true
tree.vGap = 5
tree:AddOnChange(function() Note("change:" .. UITreeView.current.selectedNodeKey) end)
tree:AddNode(nil, "g", "G", false)
tree:AddNode("g", "7", 70, true)
tree:AddNode("g", "8", 80, true)
tree:SetSelectedNode("8")
assert(tree.selectedNodeIntKey == 8 and tree.selectedData == 80)
assert(tree.selectedNode.parent.key == "g" and #tree.selectedNode.parent.childNodes == 2)
tree:SortAllChildNode("g", function(a, b) return b - a end)
tree:UpdateNow()
)LUA");
  // Two changes are reported, for g and then for 8, so a script must not expect a single callback
  // from this course. Each data value is set only once, which shows that sorting moves the nodes
  // without setting their data again.
  EXPECT_EQ(LogText(), "setG,set70,set80,sel,change:g,sel,sel,change:8");
  auto* g = tree->Node("g");
  EXPECT_EQ(g->childNodes.front()->key, "8");
  // The selected leaf "8" is a child of g, so deleting the trunk takes the selection with it. Node
  // and key must both read as nil from script.
  Run("tree:DeleteNode('g', true) assert(tree.selectedNode == nil and tree.selectedNodeKey == nil)");
  Run("kept = tree");
  Destroy(tree->gameObject());
  Application::RunFrame();
  EXPECT_THROW(Run("kept:ClearAll()"), std::exception) << "a kept tree whose object is gone";
}

TEST_F(ScriptComponentTest, ThePullRefreshCallsItsScriptFunction) {
  using namespace engine;
  GameObject* p = UIToolkit::AddChild(GameObject::Create("Root"));
  p->AddComponent<UIPanel>();
  p->AddComponent<UIScrollView>();
  auto* refresh = p->AddComponent<UIDragRefresh>();
  lua::Stack<UIDragRefresh*>::Push(state->L(), refresh);
  lua_setglobal(state->L(), "refresh");
  // Bottom is the mode a new component starts with. The assignment to Top is checked from C++
  // below, so the enum has to convert in both directions.
  Run(R"LUA(
assert(refresh.dragMode == UIDragRefresh.DragMode.Bottom)
refresh.dragMode = UIDragRefresh.DragMode.Top
refresh.fnOnRefresh = function() Note("refresh") end
refresh:CallRefresh()
)LUA");
  EXPECT_EQ(refresh->dragMode, UIDragRefresh::DragMode::Top);
  EXPECT_EQ(LogText(), "refresh");
  // Setting the function to nil removes it, and a refresh without one does nothing. The log was
  // not cleared, so the single "refresh" still comes from the first call.
  Run("refresh.fnOnRefresh = nil refresh:CallRefresh()");
  EXPECT_EQ(LogText(), "refresh");
}

TEST_F(ScriptComponentTest, TheScriptsRollANumber) {
  using namespace engine;
  GameObject* go = UIToolkit::AddChild(GameObject::Create("Root"));
  go->AddComponent<UIPanel>();
  auto* roller = go->AddComponent<UIRollerNumber>();
  roller->movement = UIScrollView::Movement::Vertical;
  auto* wrap = UIToolkit::AddChild(go)->AddComponent<UIWrapContent>();
  GameObject* display = UIToolkit::AddChild(go);
  display->AddComponent<UILabel>();
  lua_State* L = state->L();
  lua::Stack<UIRollerNumber*>::Push(L, roller);
  lua_setglobal(L, "roller");
  lua::Stack<UIWrapContent*>::Push(L, wrap);
  lua_setglobal(L, "wrap");
  lua::Stack<GameObject*>::Push(L, display);
  lua_setglobal(L, "display");
  // The first ScrollToNumber comes before the prefab and wrap content are set and must only log an
  // error. ReInit needs those fields, so it follows them. The third argument of the later
  // ScrollToNumber sets the roll speed, here 5.
  Run(R"LUA(
roller:ScrollToNumber(1, 1)
roller.m_prefab = display
roller.m_wrapContent = wrap
roller.m_endNumber = 4
roller.TweenSpeed = false
roller:ReInit()
roller:ReInit()
roller:ScrollToNumber(3, 2, 5)
assert(roller.m_rollSpeed == 5)
)LUA");
  EXPECT_EQ(CountLogs(LogType::Error, "ScrollToNumber With not Init"), 1);
  // An end number of 4 gives the entries 0 to 4, which makes five. ReInit ran twice, so a size of
  // 5 also shows that the second run did not add to the first.
  EXPECT_EQ(roller->m_dicObj.size(), 5u);
  // No frame has run since the scroll was asked for, so the roller is still rolling, yet the
  // display label already shows the target 3.
  EXPECT_TRUE(roller->m_isRolling);
  EXPECT_EQ(display->GetComponent<UILabel>()->text(), "3");
  // SetInitShow takes effect at once, even right after a waiting scroll was requested, and accepts
  // 9 although the end number is 4.
  Run("roller:WaitScrollToNumber(1, 4, 1) roller:SetInitShow(9)");
  EXPECT_EQ(display->GetComponent<UILabel>()->text(), "9");
}

TEST_F(ScriptComponentTest, TheScriptsJumpACustomScrollView) {
  using namespace engine;
  Run(R"LUA(
RowItem = class("RowItem")
function RowItem:SetData(d) end
)LUA");
  GameObject* holder = GameObject::Create("templates");
  holder->SetActive(false);
  GameObject* item = Build({{"name", "row"},
                            {"components",
                             {{{"type", "UIWidget"}, {"fields", {{"width", 200}, {"height", 100}, {"pivot", 0}}}},
                              {{"type", "LuaUIItemRender"}, {"fields", {{"luaClassName", "RowItem"}}}}}}});
  item->transform()->SetParent(holder->transform(), false);
  GameObject* p = UIToolkit::AddChild(GameObject::Create("Root"));
  auto* panel = p->AddComponent<UIPanel>();
  panel->clipping = UIPanel::Clipping::SoftClip;
  // The view is 400 high, room for four rows of height 100. The seven shown objects checked below
  // include spares beyond those four.
  panel->baseClipRegion = {100, -200, 200, 400};
  p->AddComponent<UIScrollView>()->movement = UIScrollView::Movement::Vertical;
  auto* list = UIToolkit::AddChild(p)->AddComponent<UICustomScrollView>();
  lua_State* L = state->L();
  lua::Stack<UICustomScrollView*>::Push(L, list);
  lua_setglobal(L, "list");
  lua::Stack<GameObject*>::Push(L, item);
  lua_setglobal(L, "item");
  Run(R"LUA(
list.itemPrefab = item
passes = 0
list.renderCallBack = function() passes = passes + 1 end
list.onMove = function() Note("moved") end
for i = 1, 20 do list:AddData(i) end
)LUA");
  Application::RunFrame();  // the markers are measured by the first pass
  // The jump has to wait for the frame above, which supplies the measurements, and the next frame
  // brings the shown objects up to date.
  Run("list:updateView(3)");
  Application::RunFrame();
  // Jumping to 3 makes the shown range begin at 2, one row earlier. The second argument of each
  // assert is the actual value, so a failure reports what was found.
  Run("assert(passes >= 1) local s = list.currentShows assert(#s == 7, #s) assert(s[1].__index == 2, s[1].__index)");
  // UpdateDataList without arguments is expected to raise an error; pcall catches it so that Run
  // itself does not throw.
  Run("assert(not pcall(function() list:UpdateDataList() end))");
  panel->MoveBy({0, 10, 0});
  // The log was never cleared, so the earlier jump and this move together made exactly one onMove
  // call.
  EXPECT_EQ(LogText(), "moved");
}

TEST_F(ScriptComponentTest, TheScriptsStackObjects) {
  using namespace engine;
  auto* list = UIToolkit::AddChild(GameObject::Create("Root"))->AddComponent<UIProgressiveListView>();
  // Different heights make the sum telling: 60 + 80 = 140 holds only if the list adds no gap. The
  // names o60 and o80 are what the script looks up.
  for (int h : {60, 80}) {
    auto* w = GameObject::Create("o" + std::to_string(h))->AddComponent<UIWidget>();
    w->pivot = UIWidget::Pivot::TopLeft;
    w->height = h;
  }
  lua::Stack<UIProgressiveListView*>::Push(state->L(), list);
  lua_setglobal(state->L(), "list");
  // Removing 0 objects returns nil and not an empty table. Asking for 5 when only two are there
  // returns those two, in list order with o60 first.
  Run(R"LUA(
assert(list.cache_pool.name == "cache_pool")
list:addObjToLast(GameObject.Find("o60"))
list:addObjToLast(GameObject.Find("o80"))
assert(list.Count == 2 and list.height == 140)
assert(list:removeFromHead(0) == nil)
local parked = list:removeFromHead(5)
assert(#parked == 2 and parked[1].name == "o60")
list.auto_destroy = false
list:Reposition(false)
)LUA");
  EXPECT_FALSE(list->auto_destroy);
}

TEST_F(ScriptComponentTest, TheDefaultClickSoundFollowsItsName) {
  // The two names differ only in their first letter: defaultSoundUrl is the short sound name, and
  // DefaultSoundUrl is the path built from it with a fixed folder and extension. The true passed
  // to AddEvent_OnClick selects the default sound, which by then is the new one.
  Run(R"LUA(
assert(UIEventListener.defaultSoundUrl == "tongyongyinxiao")
assert(UIEventListener.DefaultSoundUrl == "Sound/Effect/tongyongyinxiao.tavno3d", UIEventListener.DefaultSoundUrl)
UIEventListener.defaultSoundUrl = "dianji"
assert(UIEventListener.DefaultSoundUrl == "Sound/Effect/dianji.tavno3d")
btn = GameObject("btn2")
LuaUIEventListener.AddEvent_OnClick(btn, function() end, true)
)LUA");
  auto* listener = engine::GameObject::Find("btn2")->GetComponent<LuaUIEventListener>();
  EXPECT_EQ(listener->m_soundUrl, "Sound/Effect/dianji.tavno3d");
  // The name is static and outlives this test, so it is put back for the tests that compare with
  // the default.
  UIClickSound::SetDefaultSoundUrl("tongyongyinxiao");
}
