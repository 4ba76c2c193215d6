// A seeded script plays with a list scene (a list, a custom scroll view, a tree and chat labels
// with faces) while destroying random parts of it (renderers, tree nodes, labels, faces, the
// panels holding the lists, the lists themselves, alone or with their objects), keeping objects
// across frames and returning random ones to the face pool, at random frames and from inside the
// lists' own passes and events; the driver scrolls the panels and clicks and holds touches on
// entries, also on ones that outlived their list. Every seed must end without a native exception
// (and, in the asan stage, without a sanitizer report). DESTROYER_SEED=n plays seed n alone;
// DESTROYER_SEEDS=k plays seeds 1..k; DESTROYER_VERBOSE prints how often each action ran and its
// first script error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "com.nuvex.proto/com.nuvex.proto.pb.h"
#include "core/config/ConfigManager.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Template.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/UIFont.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIToolkit.h"
#include "tests/support/EngineFixture.h"
#include "ui/UiBindings.h"
#include "ui/lists/UICustomScrollView.h"
#include "ui/lists/UIItemRender.h"
#include "ui/lists/UIListView.h"
#include "ui/lists/UIListView_DragScrollView.h"
#include "ui/lists/UITreeNodeRender.h"
#include "ui/lists/UITreeView.h"
#include "ui/text/ChatUtil.h"
#include "ui/text/RichLabel.h"

using namespace engine;

namespace {

// Builds a list scene in C++, publishes it to a Lua script as globals and changes it for 80 frames
// from two random streams: the script's generator picks the destroying actions, a C++ one picks
// touches and panel movements. The renderer overrides go through Hook into the script's onRender,
// so an action can run in the middle of a list's pass. gState is that link: RunSeed sets it just
// before loading the script and clears it after the scene is gone, and while it is null Hook does
// nothing. The outcome is read last, from the script's allErrors table and from the exceptions in
// the fixture's log.
lua::State* gState = nullptr;

// Hands a renderer's calls to the script's `onRender(self, what)`; its errors stay in the script.
template <class T>
void Hook(T* self, const char* what) {
  if (!gState) return;
  lua_State* L = gState->L();
  lua_getglobal(L, "onRender");
  // The function exists only once the script has been loaded. Until then lua_getglobal has pushed
  // a nil, which must be popped so that repeated calls do not grow the stack.
  if (!lua_isfunction(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  // The two arguments go on the stack in call order, above the function: the renderer first, then
  // the name of the call.
  lua::Push(L, self);
  lua_pushstring(L, what);
  // On success the call leaves nothing, as no results are asked for. On failure it leaves one
  // error message, and popping it keeps the stack as it was. The error goes no further, so the
  // native pass that called the renderer carries on.
  if (lua_pcall(L, 2, 0, 0) != 0) lua_pop(L, 1);
}

class DestroyerRender : public UIItemRender {
 public:
  void SetData(std::any v) override {
    // The base takes the value before the script hears of it, so an action started by the hook
    // meets a renderer that already has its data. The hook comes last because the script may
    // destroy this very renderer's object.
    UIItemRender::SetData(std::move(v));
    // Naming UIItemRender as the template argument pushes the pointer as the base type; deduction
    // from `this` would instantiate lua::Push for this test's own class.
    Hook<UIItemRender>(this, "data");
  }
  // The flag is dropped and the base is not called: selection serves here only as one more moment
  // at which the script can act.
  void SetSelected(bool) override { Hook<UIItemRender>(this, "select"); }
  void UpdateUI() override { Hook<UIItemRender>(this, "update"); }
};

class DestroyerNode : public UITreeNodeRender {
 public:
  void SetData(std::any v) override {
    // Same order as in DestroyerRender: the base stores the value, then the script may act on the
    // node or destroy it.
    UITreeNodeRender::SetData(std::move(v));
    Hook<UITreeNodeRender>(this, "data");
  }
  void SetSelected(bool) override { Hook<UITreeNodeRender>(this, "select"); }
  void UpdateUI() override { Hook<UITreeNodeRender>(this, "update"); }
};

// The script: a Park-Miller generator from the seed (the same numbers everywhere), actions on the
// scene, each in a protected call (a script error is the script's business, not a fault; the
// errors are gathered and checked to be the script's own).
constexpr const char* kScript = R"(
local seed = SEED
local function rnd(n)
  seed = (seed * 16807) % 2147483647
  if n < 1 then return 0 end  -- an empty choice picks index 0 (none)
  return seed % n + 1
end
local compares = {
  function(a, b) return -1 end,
  function(a, b) return a <= b and -1 or 1 end,
  function(a, b) if rnd(4) == 1 then error("no order") end return a < b and -1 or 1 end,
  function(a, b) GameObject.Destroy(list.content.transform:GetChild(rnd(4) - 1).gameObject) return 1 end,
}
local keys, nextKey = {}, 1
local kept = {}
-- Objects the script keeps across frames (renderers, nodes, faces), used and returned later.
local held = {}
local function hold(o) if o ~= nil then held[#held + 1] = o end end
local function anyHeld() return #held > 0 and held[rnd(#held)] or nil end
local texts = {"a/01b", "/01/02/01", "x[icon]coin|2000000000[/icon]/02", "plain", "/02[icon]y|3|4[/icon]",
  string.rep("/01", 60), "[ff0000]/02[-]\n/01"}
local function childOf(go) local t = go.transform return t:GetChild(rnd(t.childCount) - 1) end
local function anyKey() return #keys > 0 and keys[rnd(#keys)] or nil end
actions = {
  function() GameObject.Destroy(childOf(list.content).gameObject) end,
  function() local s = custom.currentShows GameObject.Destroy(s[rnd(#s)].gameObject) end,
  function() list:AddData(rnd(100)) custom:AddData(rnd(100)) end,
  function() list:RemoveDataAt(rnd(list.Count) - 1) end,
  function() list:InsertData(rnd(100), rnd(list.Count + 1) - 1) end,
  function() list:SortData(compares[rnd(#compares)]) end,
  function() custom:SortData(compares[rnd(#compares)]) end,
  function() list.selectedIndex = rnd(list.Count + 2) - 2 end,
  function() custom.selectedIndex = rnd(custom.Count + 2) - 2 end,
  function() list:UpdateDataList() list:Invalidate() list:UpdateNow() end,
  function() custom:updateView(rnd(10) - 1) custom:UpdateNow() end,
  function()
    local k = "k" .. nextKey nextKey = nextKey + 1
    tree:AddNode(anyKey(), k, rnd(50), rnd(2) == 1) keys[#keys + 1] = k
  end,
  function() tree:DeleteNode(anyKey(), rnd(2) == 1) end,
  function() tree:SetSelectedNode(anyKey()) end,
  function() tree:SetSelectedNode(anyKey()) GameObject.Destroy(tree.selectedNode.gameObject) end,
  function() tree:SortAllChildNode(rnd(2) == 1 and anyKey() or nil, compares[rnd(3)]) end,
  function() tree:SetNodeOpen(anyKey(), rnd(2) == 1) tree:UpdateDataList() tree:UpdateNow() end,
  function() if rnd(8) == 1 then tree:ClearAll() keys = {} end end,
  function() local l = labels[rnd(#labels)] l.text = texts[rnd(#texts)] end,
  function() local l = labels[rnd(#labels)] local f = l.face_show ChatUtil.RecoverFace(f[rnd(#f)]) end,
  function() local l = labels[rnd(#labels)] local f = l.face_show GameObject.Destroy(f[rnd(#f)].gameObject) end,
  function() local l = labels[rnd(#labels)] if rnd(2) == 1 then l:HideFace() else l:ShowFace() end end,
  function() kept[#kept + 1] = ChatUtil.GetFaceFormPool() end,
  function() if #kept > 0 then ChatUtil.RecoverFace(kept[rnd(#kept)]) end end,
  function() if rnd(6) == 1 then GameObject.Destroy(labels[rnd(#labels)].gameObject) end end,
  function() if rnd(20) == 1 then GameObject.Destroy(list.gameObject) end end,
  function() if rnd(20) == 1 then GameObject.Destroy(custom.gameObject) end end,
  function() if rnd(20) == 1 then GameObject.Destroy(tree.gameObject) end end,
  -- The component alone: its renderers and nodes stay in the scene.
  function() if rnd(30) == 1 then GameObject.Destroy(({list, custom, tree})[rnd(3)]) end end,
  function() if rnd(12) == 1 then GameObject.Destroy(childOf(root).gameObject) end end,
  function() GameObject.Destroy(childOf(tree).gameObject) end,
  function() if rnd(10) == 1 then GameObject.Destroy(list.transform.parent.gameObject) end end,
  function() local c = UIListView.current local t = UITreeView.current local s = UICustomScrollView.current end,
  function() local s = custom.currentShows hold(s[rnd(#s)]) end,
  function() hold(tree.selectedNode) end,
  function() local f = labels[rnd(#labels)].face_show hold(f[rnd(#f)]) end,
  function() local h = anyHeld() if h.SetSelected then h:SetSelected(rnd(2) == 1) h:UpdateUI() else h.localPosition = Vector3(1, 2, 0) end end,
  function() GameObject.Destroy(anyHeld().gameObject) end,
  -- Returns to the face pool: a held face again, a renderer or node that is no face at all.
  function() ChatUtil.RecoverFace(anyHeld().transform) end,
  function() ChatUtil.RecoverFace(childOf(list.content)) end,
  -- Hidden and shown again, moved to another parent.
  function() local o = ({list, custom, tree})[rnd(3)].gameObject o:SetActive(not o.activeSelf) end,
  function() local o = childOf(root).gameObject o:SetActive(not o.activeSelf) end,
  function() childOf(list.content):SetParent(({custom, tree, list})[rnd(3)].transform) end,
  function() childOf(tree):SetParent(list.content.transform) end,
}
local depth = 0
errors, ran, allErrors = {}, {}, {}
local function act()
  if depth > 2 then return end
  depth = depth + 1
  local i = rnd(#actions)
  ran[i] = (ran[i] or 0) + 1
  local ok, err = pcall(actions[i])
  if not ok then
    err = tostring(err)
    if not errors[i] then errors[i] = err end
    allErrors[err:gsub('^%[string "destroyer"%]:%d+: ', '')] = true
  end
  depth = depth - 1
end
function onRender(self, what)
  if rnd(30) == 1 then hold(self) end
  if rnd(6) == 1 then act() end
  if rnd(40) == 1 then pcall(GameObject.Destroy, self.gameObject) end
end
pcall(function()
  EventDelegate.Add(list.onChange, function() act() if rnd(3) == 1 then error("change fails") end end)
  EventDelegate.Add(custom.onChange, function() act() end)
  EventDelegate.Add(tree.onChange, function() act() end)
  EventDelegate.Add(tree.onLayout, function() if rnd(3) == 1 then act() end end)
  custom.renderCallBack = function() if rnd(3) == 1 then act() end end
  custom.onMove = function() if rnd(3) == 1 then act() end end
end)
function step() for i = 1, rnd(4) do act() end end
)";

// What the script's own mistakes and raised errors read as.
constexpr const char* kScriptErrors[] = {"has been destroyed", "attempt to ", "no order", "change fails"};

class ListDestroyerTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The flag is static, so the component types are registered by the first SetUp in the process
    // and not again by later ones.
    static bool registered = false;
    if (!registered) {
      RegisterUiComponents();
      ComponentRegistry::Register<DestroyerRender>("DestroyerRender");
      ComponentRegistry::Register<DestroyerNode>("DestroyerNode");
      registered = true;
    }
  }
  void TearDown() override {
    // The face pool and the configuration tables are static state, so they are reset here, while
    // the engine fixture is still up.
    ChatUtil::ResetForTest();
    ConfigManager::ResetForTest();
    EngineTest::TearDown();
  }

  static GameObject* Template(GameObject* holder, int w, int h, bool node) {
    GameObject* t = UIToolkit::AddChild(holder);
    auto* widget = t->AddComponent<UIWidget>();
    widget->pivot = UIWidget::Pivot::TopLeft;
    widget->width = w;
    widget->height = h;
    // Tree nodes get only their renderer. List items also get the drag component, which belongs to
    // the scroll panels that the lists stand in; the tree is put straight under the root, without
    // a panel.
    if (node) {
      t->AddComponent<DestroyerNode>();
    } else {
      t->AddComponent<DestroyerRender>();
      t->AddComponent<UIListView_DragScrollView>();
    }
    return t;
  }
  static std::pair<UIPanel*, GameObject*> ScrollPanel(GameObject* root, float y) {
    GameObject* p = UIToolkit::AddChild(root);
    auto* panel = p->AddComponent<UIPanel>();
    panel->clipping = UIPanel::Clipping::SoftClip;
    panel->baseClipRegion = {100, y, 200, 400};
    p->AddComponent<UIScrollView>()->movement = UIScrollView::Movement::Vertical;
    // The panel and the scroll view sit on the outer object, and the list goes on the inner one
    // returned here. The script relies on this nesting: destroying list.transform.parent takes
    // away the panel together with the list.
    return {panel, UIToolkit::AddChild(p)};
  }
  static void Faces() {
    com::nuvex::proto::FaceProto table;
    table.set_savetime("1");
    for (const char* key : {"/01", "/02"}) {
      auto* f = table.add_faces();
      f->set_face_key(key);
      // key + 1 steps over the leading slash, so "/01" is named "face01" and "/02" is named
      // "face02".
      f->set_face_name(std::string("face") + (key + 1));
      f->set_face_width(30);
      f->set_face_height(30);
    }
    const std::string bytes = table.SerializeAsString();
    // The table is stored as serialized bytes under its configuration name, and this has to happen
    // before the ChatUtil instance is requested below.
    ConfigManager::datas["FaceListInfo"] = ConfigManager::Bytes(bytes.begin(), bytes.end());
    ChatUtil::facePrefab = std::make_shared<engine::Template>(
        "ChatFace", nlohmann::json::parse(R"({"name": "ChatFace", "components": [{"type": "UISprite"}]})"));
    ChatUtil::instance();
  }

  // One seed: the scene, the script and a number of frames.
  void RunSeed(int seed) {
    // Printed first: a sanitizer report ends the program before any test message.
    std::cerr << "list destroyer seed " << seed << " (DESTROYER_SEED=" << seed << " replays it)\n";
    SCOPED_TRACE("replay with DESTROYER_SEED=" + std::to_string(seed));
    Application::Reset();
    Application::UseVirtualClock(0.1);
    ChatUtil::ResetForTest();
    ConfigManager::ResetForTest();
    // Runs after both resets because it fills the static state of the same two classes.
    Faces();
    {
      // The state lives in an inner block, so it is closed before the log is counted below; an
      // exception logged while it closes still belongs to this seed.
      lua::State state;
      lua::RegisterEngineBindings(state);
      RegisterUiBindings(state);
      GameObject* holder = GameObject::Create("templates");
      // The holder is inactive, so the templates beneath it are not active in the scene and serve
      // only as prefabs for the lists and the tree.
      holder->SetActive(false);
      GameObject* item = Template(holder, 200, 100, false);
      GameObject* leaf = Template(holder, 100, 30, true);
      GameObject* trunk = Template(holder, 100, 50, true);
      GameObject* root = GameObject::Create("UI Root");
      auto [listPanel, listContent] = ScrollPanel(root, -450);
      auto* list = listContent->AddComponent<UIListView>();
      list->itemPrefab = Ref<GameObject>(item);
      auto [customPanel, customContent] = ScrollPanel(root, -450);
      auto* custom = customContent->AddComponent<UICustomScrollView>();
      custom->itemPrefab = Ref<GameObject>(item);
      // This generator is separate from the script's, though both start from the same seed. Its
      // numbers are reduced with % and not with a standard distribution, whose results may differ
      // between libraries. Adding, removing or moving a draw changes what the existing seeds play.
      std::mt19937 rng(static_cast<unsigned>(seed));
      if (rng() % 2) {
        list->layout = UIListViewLayout::Grid;
        // Gives 0, 1 or 2. The draw is made only for a grid, so the two layouts also continue with
        // different random numbers.
        list->colMax = static_cast<int>(rng() % 3);  // 0 is refused and laid out as one column
      }
      auto* tree = UIToolkit::AddChild(root)->AddComponent<UITreeView>();
      tree->prefabLeafNode = Ref<GameObject>(leaf);
      tree->prefabTrunkNode = Ref<GameObject>(trunk);
      tree->isCreateChildByOpen = rng() % 2 == 0;
      // Both lists start with the values 0 to 11. gState is still null here, so a renderer called
      // during this filling does not reach the script.
      for (int i = 0; i < 12; ++i) list->AddData(i), custom->AddData(i);
      auto font = std::make_shared<engine::UIFont>();
      font->size = 20;
      font->advance = 20;
      // One narrow letter among letters of width 20 keeps text widths from all being multiples of
      // 20.
      font->advances[U'i'] = 5;
      lua::Push(state.L(), list);
      lua_setglobal(state.L(), "list");
      lua::Push(state.L(), custom);
      lua_setglobal(state.L(), "custom");
      lua::Push(state.L(), tree);
      lua_setglobal(state.L(), "tree");
      lua_newtable(state.L());
      for (int i = 0; i < 4; ++i) {
        GameObject* go = UIToolkit::AddChild(root);
        auto* label = go->AddComponent<UILabel>();
        label->font = font;
        label->width = i == 0 ? 0 : 300;  // a label with no width bounds nothing
        label->height = 100;
        label->SetFontSize(20);
        auto* rich = go->AddComponent<RichLabel>();
        rich->SetText(std::string("hello /01 and /02"));
        lua::Push(state.L(), rich);
        // The label is on top of the stack and the table just below it, hence -2. Lua counts from
        // 1, so i = 0 fills labels[1], the label without width.
        lua_rawseti(state.L(), -2, i + 1);
      }
      lua_setglobal(state.L(), "labels");
      lua::Push(state.L(), root);
      lua_setglobal(state.L(), "root");
      lua_pushinteger(state.L(), seed);
      // The globals must all be set before the script is loaded: its first line reads SEED, and it
      // attaches its handlers to list, custom and tree inside a pcall, which would hide a missing
      // one.
      lua_setglobal(state.L(), "SEED");
      gState = &state;
      // Defines onRender and step(). The script's rnd(n) advances its seed and returns seed % n +
      // 1: with SEED 1 the first value is 16807, so rnd(4) gives 16807 % 4 + 1 = 4. For n below 1
      // it still advances but returns 0, which picks nothing from an empty table.
      state.DoString(kScript, "destroyer");
      // From here on the script may destroy any of these objects, so the driver keeps Refs, whose
      // get() is checked for null before each use, and leaves the raw pointers alone.
      Ref<UIPanel> panels[] = {Ref<UIPanel>(listPanel), Ref<UIPanel>(customPanel)};
      Ref<UIListView> lists[] = {Ref<UIListView>(list), Ref<UIListView>(custom)};
      Ref<UITreeView> treeRef(tree);
      // A random renderer or node object shown now or earlier (it may have outlived its list), or none.
      std::vector<Ref<GameObject>> seen;
      auto shownObject = [&]() -> GameObject* {
        auto see = [&](Component* c) {
          if (c && std::find(seen.begin(), seen.end(), Ref<GameObject>(c->gameObject())) == seen.end())
            seen.emplace_back(c->gameObject());
        };
        // A list that is gone adds nothing more, but objects recorded from it earlier stay in
        // `seen`. That is how a touch can land on an entry that has outlived its list.
        for (auto& l : lists)
          if (UIListView* v = l.get())
            for (auto& [k, r] : v->dirCurItems) see(r.get());
        if (UITreeView* t = treeRef.get())
          for (auto& [k, n] : t->dicNodes) see(n.get());
        // Destroyed objects are dropped before the choice, so the pick below is either a live
        // object or null.
        std::erase_if(seen, [](const Ref<GameObject>& g) { return !g; });
        return seen.empty() ? nullptr : seen[rng() % seen.size()].get();
      };
      // At most one touch is held at a time: a press needs it false, while a drag or a release
      // needs it true.
      bool pressed = false;
      for (int frame = 0; frame < 80; ++frame) {
        // About one frame in three runs step(), which plays one to four actions. An action can
        // trigger events or renderer calls that start further actions; act() stops this at three
        // levels. Each action runs in its own pcall, so this call needs no try around it.
        if (rng() % 3 == 0) state.DoString("step()", "destroyer");
        // Clicks on shown entries, and touches held over frames while the scene changes.
        try {
        // The script's handlers run inside these input calls and may raise, as the list's onChange
        // does with "change fails". The catch below takes Lua errors only; an exception of another
        // type leaves RunSeed and fails the test.
        switch (rng() % 4) {
          case 0:
            if (GameObject* go = shownObject()) InputInjector::Click(go);
            break;
          case 1:
            if (GameObject* go = shownObject(); go && !pressed) InputInjector::Press(go), pressed = true;
            break;
          case 2:
            // The vertical movement is a whole number from -30 to 30, as rng() % 61 gives 0 to 60.
            if (pressed) InputInjector::Drag(nullptr, {0, static_cast<float>(rng() % 61) - 30.0f});
            break;
          default:
            if (pressed) InputInjector::Release(), pressed = false;
            break;
        }
        } catch (const lua::LuaException&) {
        }
        // Each panel that still exists moves in about half of the frames, by -150 to 150 units,
        // which makes its list change the entries it shows. A destroyed panel uses up no random
        // number.
        for (auto& p : panels)
          if (UIPanel* panel = p.get(); panel && rng() % 2) panel->MoveBy({0, static_cast<float>(rng() % 301) - 150.0f, 0});
        Application::RunFrame();
      }
      // A touch still held after the last frame is let go here, so that it does not reach into the
      // next seed. The release can run script handlers too, hence the try.
      if (pressed) {
        try {
          InputInjector::Release();
        } catch (const lua::LuaException&) {
        }
      }
      // The script's errors are its own mistakes (destroyed objects, nil values, its raised
      // errors); anything else is a native exception that reached the script.
      lua_State* L = state.L();
      lua_getglobal(L, "allErrors");
      // lua_next needs a nil as its first key. Each round leaves key and value on the stack; the
      // loop pops the value and keeps the key, from which lua_next finds the next entry. At the
      // end it has removed the key itself, so only the table remains to be popped.
      for (lua_pushnil(L); lua_next(L, -2) != 0; lua_pop(L, 1)) {
        // The message is the key, stored by act() without its chunk name and line number, so the
        // same mistake made by several actions is checked once.
        const std::string e = lua_tostring(L, -2);
        // A part of the message is enough: "attempt to index a nil value" passes through "attempt
        // to ".
        const bool scripts = std::any_of(std::begin(kScriptErrors), std::end(kScriptErrors),
                                         [&](const char* k) { return e.find(k) != std::string::npos; });
        EXPECT_TRUE(scripts) << "a native exception reached the script: " << e;
      }
      lua_pop(L, 1);
      if (std::getenv("DESTROYER_VERBOSE"))
        state.DoString("for i = 1, #actions do print('action ' .. i .. ' ran ' .. (ran[i] or 0) .. (errors[i] and ', first error: ' .. errors[i] or '')) end", "destroyer");
      // Whatever is left of the scene goes while the script's state still lives.
      ChatUtil::ResetForTest();
      Application::Reset();
      // Cleared only after the scene is gone, so renderers called during the reset can still reach
      // the script, and before the block ends, because it points to a local variable.
      gState = nullptr;
    }
    int exceptions = 0;
    for (const auto& l : logs)
      if (l.type == LogType::Exception) {
        ++exceptions;
        std::cerr << "exception: " << l.text << "\n";
      }
    // The log belongs to the fixture and is shared by all seeds of the run; without clearing it,
    // one seed's exceptions would be counted again for the next.
    logs.clear();
    EXPECT_EQ(exceptions, 0) << "seed " << seed << " failed";
  }
};

std::vector<int> Seeds() {
  // A single seed takes precedence over a count. With neither variable set, seeds 1 to 24 are
  // played; DESTROYER_SEEDS=3 gives 1, 2 and 3, and a count below 1 gives none.
  if (const char* one = std::getenv("DESTROYER_SEED")) return {std::atoi(one)};
  int count = 24;
  if (const char* k = std::getenv("DESTROYER_SEEDS")) count = std::atoi(k);
  std::vector<int> seeds;
  // Counting starts at 1 because a seed of 0 would stay 0 in the script's generator, and each
  // rnd(n) with n of at least 1 would return 1.
  for (int s = 1; s <= count; ++s) seeds.push_back(s);
  return seeds;
}

}  // namespace

TEST_F(ListDestroyerTest, SeededScriptsDestroyingTheListSceneEndWithoutANativeFault) {
  // RunSeed uses only non-fatal checks, so a seed that fails one does not keep the later seeds
  // from being played.
  for (int seed : Seeds()) RunSeed(seed);
}
