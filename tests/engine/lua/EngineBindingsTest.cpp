// The engine's scene and toolkit classes as the scripts see them, and the binding pieces the
// system's classes build on: multicast callbacks, boxed objects, delegates and the property
// registry. Every case runs real Lua.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/lua/BoxedValue.h"
#include "engine/lua/Delegates.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/Lua.h"
#include "engine/lua/Multicast.h"
#include "engine/lua/PropertyRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/UILabel.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using namespace engine::lua;

namespace {

// Drives the bindings from both sides: native code makes objects and hands them over as globals, a
// chunk works on them, and the outcome is read back from the native objects or from script
// globals. The fixture gives each case its own State with the engine bindings, on top of the base
// engine fixture, and Run, Global and SetGlobal all work on that one state. An assert that fails
// inside a chunk comes out of Run as an exception, so it fails the case. The later cases use the
// plain structs to test boxing and the property registry.
struct Item {
  int id = 0;
  std::string name;
};
// One field for each kind of conversion the registry case covers. The initialisers matter: a field
// the Lua table does not name keeps them.
struct Row {
  int id = 0;
  float rate = 0;
  std::string title;
  bool open = false;
  std::vector<int> costs;
  std::vector<std::string> tags;
};

class EngineBindingsTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    state = std::make_unique<State>();
    RegisterEngineBindings(*state);
  }
  void TearDown() override {
    // The state goes first, so whatever the scripts still hold is released while the engine
    // fixture is up.
    state.reset();
    EngineTest::TearDown();
  }
  void Run(const std::string& chunk) { state->DoString(chunk, "test"); }
  // Converts the value before popping it, so the stack ends at the height it had. It sees globals
  // only: a chunk must leave a result without "local" for this to find it.
  template <class T>
  T Global(const char* name) {
    lua_State* L = state->L();
    lua_getglobal(L, name);
    T v = Stack<T>::Get(L, -1);
    lua_pop(L, 1);
    return v;
  }
  // Push leaves one value and lua_setglobal takes it off, so the stack stays balanced.
  template <class T>
  void SetGlobal(const char* name, T* obj) {
    Push(state->L(), obj);
    lua_setglobal(state->L(), name);
  }
  std::unique_ptr<State> state;
};

}  // namespace

TEST_F(EngineBindingsTest, ScriptsMakeAndArrangeSceneObjects) {
  Run(R"(
    root = GameObject("root")
    root.layer = 8
    local child = GameObject.New("child")
    child.transform:SetParent(root.transform, false)
    child.transform.localPosition = Vector3(1, 2, 3)
    child.transform.localScale = Vector3(2, 2, 2)
    child.transform.localEulerAngles = Vector3(0, 0, 90)
    child.name = "renamed"
    assert(root.transform.childCount == 1)
    assert(root.transform:GetChild(0).gameObject == child, "one userdata per object")
    assert(root.transform:Find("renamed") == child.transform)
    assert(child.transform.parent == root.transform)
    local p = child.transform.localPosition
    pos = p.x + p.y * 10 + p.z * 100
    angle = child.transform.localEulerAngles.z
    child:SetActive(false)
    childActive = child.activeSelf
  )");
  GameObject* root = GameObject::Find("root");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->layer, 8);
  Transform* child = root->transform()->GetChild(0);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->gameObject()->name, "renamed");
  EXPECT_EQ(child->localPosition, Vector3(1, 2, 3));
  EXPECT_EQ(child->localScale, Vector3(2, 2, 2));
  // Each axis has its own decimal place, 1 + 2 * 10 + 3 * 100 = 321, so swapped or lost
  // coordinates would give another number.
  EXPECT_FLOAT_EQ(Global<float>("pos"), 321.0f);
  EXPECT_NEAR(Global<float>("angle"), 90.0f, 1e-3f);
  EXPECT_FALSE(Global<bool>("childActive"));
  EXPECT_FALSE(child->gameObject()->activeInHierarchy());
}

TEST_F(EngineBindingsTest, ParentAssignmentKeepsTheWorldPositionAndPositionsReadBackInWorldSpace) {
  GameObject* parent = GameObject::Create("parent");
  // Neither object has a parent yet, so these local positions are also the world positions, 10 and
  // 15.
  parent->transform()->localPosition = {10, 0, 0};
  GameObject* obj = GameObject::Create("obj");
  obj->transform()->localPosition = {15, 0, 0};
  SetGlobal("parent", parent);
  SetGlobal("obj", obj);
  Run(R"(
    obj.transform.parent = parent.transform
    local p = obj.transform.position
    worldX = p.x
    localX = obj.transform.localPosition.x
    obj.transform.parent = nil
    topLevel = obj.transform.parent == nil
  )");
  EXPECT_FLOAT_EQ(Global<float>("worldX"), 15.0f);
  // The world x stays 15 under a parent at 10, which leaves 15 - 10 = 5 as the local x. Had the
  // assignment kept the local value, this would read 15 and worldX 25.
  EXPECT_FLOAT_EQ(Global<float>("localX"), 5.0f);
  EXPECT_TRUE(Global<bool>("topLevel"));
}

TEST_F(EngineBindingsTest, ADestroyedObjectIsDeadForTheScripts) {
  GameObject* go = GameObject::Create("gone");
  SetGlobal("go", go);
  // The global still holds the userdata after this, so the read below must raise a script error
  // instead of reaching the destroyed object.
  DestroyImmediate(go);
  EXPECT_THROW(Run("local n = go.name"), LuaException);
}

TEST_F(EngineBindingsTest, ListenerHandlersAreReadWrappedAndReplacedByScripts) {
  GameObject* go = GameObject::Create("btn");
  std::vector<std::string> calls;
  UIEventListener* l = UIEventListener::Get(go);
  // Added before the chunk runs, so that the script's "old" is a native handler and calling it
  // crosses back into C++.
  l->onClick.Add([&](GameObject* g) { calls.push_back("native:" + g->name); });
  SetGlobal("go", go);
  Run(R"(
    local l = UIEventListener.Get(go)
    emptyBefore = l.onPress == nil
    local old = l.onClick
    l.onClick = function(g) old(g); clicked = g.name end
    l.onPress = function(g, pressed) lastPress = pressed end
    l.onDrag = function(g, d) dragX = d.x end
  )");
  EXPECT_TRUE(Global<bool>("emptyBefore"));
  // Assignment replaces the whole handler list and does not append. The native handler lives on
  // only because the script function calls it through "old".
  EXPECT_EQ(l->onClick.size(), 1u);  // replaced by the wrapper
  InputInjector::Press(go);
  InputInjector::Drag(go, {7, 0});
  InputInjector::Release();
  InputInjector::Click(go);
  // The press, drag, release and click together must reach the native handler once, through the
  // script's wrapper.
  EXPECT_EQ(calls, (std::vector<std::string>{"native:btn"}));
  EXPECT_EQ(Global<std::string>("clicked"), "btn");
  // The release comes after the press and calls onPress with false, so the last value stored is
  // false.
  EXPECT_FALSE(Global<bool>("lastPress"));
  EXPECT_FLOAT_EQ(Global<float>("dragX"), 7.0f);
  // Assigning nil empties the list, the wrapper included.
  Run("UIEventListener.Get(go).onClick = nil");
  EXPECT_TRUE(l->onClick.empty());
}

TEST_F(EngineBindingsTest, ToolkitNumbersReachTheScripts) {
  GameObject* go = GameObject::Create("label");
  auto* label = go->AddComponent<UILabel>();
  label->SetOverflowMethod(UILabel::Overflow::ResizeFreely);
  label->SetFontSize(10);
  auto* button = go->AddComponent<UIButton>();
  // The handler does nothing; it is there to be counted by onClick.Count.
  EventDelegate::Add(button->onClick, [] {});
  SetGlobal("label", label);
  SetGlobal("button", button);
  Run(R"(
    label.text = "hello"
    width = label.width
    printed = label.printedSize.x
    label.mMulLanguage = "UI_KEY"
    label.text = nil
    clickCount = button.onClick.Count
  )");
  // Five letters at font size 10 measure 50, and with ResizeFreely the width follows the text. The
  // chunk reads both sizes before it clears the text.
  EXPECT_EQ(Global<int>("width"), 50);
  EXPECT_FLOAT_EQ(Global<float>("printed"), 50.0f);
  EXPECT_EQ(label->mMulLanguage, "UI_KEY");
  // A nil assigned to a text property arrives as an empty string, not as an error.
  EXPECT_EQ(label->text(), "");
  EXPECT_EQ(Global<int>("clickCount"), 1);
}

TEST_F(EngineBindingsTest, BoxedObjectsReachTheScriptsAsTheirOneUserdataAndComeBack) {
  GameObject* go = GameObject::Create("boxed");
  std::any body = Box(go);
  lua_State* L = state->L();
  PushAny(L, body);
  lua_setglobal(L, "fromBox");
  SetGlobal("direct", go);
  Run("same = fromBox == direct; name = fromBox.name");
  // Lua compares userdata by identity, so this holds only if the boxed and the direct push give
  // the same userdata.
  EXPECT_TRUE(Global<bool>("same"));
  EXPECT_EQ(Global<std::string>("name"), "boxed");
  EXPECT_EQ(Unbox<GameObject>(body), go);
  EXPECT_EQ(Unbox<Object>(body), go);  // as a base
  // Asking for a type the object is not gives null and does not throw.
  EXPECT_EQ(Unbox<Transform>(body), nullptr);

  // What a script hands over: a LuaValue holding the userdata, or BoxFromLua's box.
  lua_getglobal(L, "direct");
  // Both forms are taken while the userdata is still on the stack, since index -1 means another
  // slot after the pop.
  std::any fromScript = std::any(LuaValue(L, -1));
  std::any boxed = BoxFromLua(L, -1);
  lua_pop(L, 1);
  EXPECT_EQ(Unbox<GameObject>(fromScript), go);
  EXPECT_EQ(Unbox<GameObject>(boxed), go);

  auto shared = std::make_shared<Item>();
  // A box made from a shared_ptr gives back the address of the shared object itself, not of a
  // copy.
  EXPECT_EQ(Unbox<Item>(Box(shared)), shared.get());
  DestroyImmediate(go);
  // The box does not keep a scene object alive: the same box that gave the object above now gives
  // null.
  EXPECT_EQ(Unbox<GameObject>(body), nullptr);
  PushAny(L, body);  // a destroyed object reaches the scripts as nil
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
}

TEST_F(EngineBindingsTest, BoxFromLuaKeepsPlainValuesPlain) {
  lua_State* L = state->L();
  Run("t = {1, 2}");
  lua_pushnil(L);
  lua_pushboolean(L, 1);
  lua_pushnumber(L, 2.5);
  lua_pushliteral(L, "text");
  lua_getglobal(L, "t");
  // Five values are on the stack in push order, so -5 is the nil and -1 the table. A nil becomes
  // an empty any.
  EXPECT_FALSE(BoxFromLua(L, -5).has_value());
  EXPECT_EQ(std::any_cast<bool>(BoxFromLua(L, -4)), true);
  // A Lua number is boxed as a double, so a cast to int or float would throw bad_any_cast.
  EXPECT_EQ(std::any_cast<double>(BoxFromLua(L, -3)), 2.5);
  EXPECT_EQ(std::any_cast<std::string>(BoxFromLua(L, -2)), "text");
  // A table has no plain C++ counterpart here and stays a reference to the Lua value.
  EXPECT_EQ(BoxFromLua(L, -1).type(), typeid(LuaValue));
  lua_settop(L, 0);
}

TEST_F(EngineBindingsTest, DelegatesCallScriptMethodsWithTheirSelf) {
  Run(R"(
    obj = {seen = {}}
    function obj:OnMove(x, y) table.insert(self.seen, x + y) end
    function plain(v) plainSeen = v end
  )");
  // The colon in the script's definition adds a hidden first parameter, self. The table given here
  // fills it, so the call with (2, 3) stores 5 in obj.seen[1].
  auto withSelf = MakeDelegate<void(int, int)>(state->GetFunction("obj.OnMove"), state->GetTable("obj"));
  auto noSelf = MakeDelegate<void(bool)>(state->GetFunction("plain"));
  withSelf(2, 3);
  noSelf(true);
  EXPECT_EQ(state->GetTable("obj").Get<LuaTable>("seen").Get<int>(1), 5);
  EXPECT_TRUE(Global<bool>("plainSeen"));
  // A function that does not exist gives an empty delegate, which callers can test before they
  // call.
  EXPECT_FALSE(MakeDelegate<void()>(state->GetFunction("missing")));
  state->Dispose();
  EXPECT_NO_THROW(withSelf(1, 1));  // a disposed state: the call does nothing
}

TEST_F(EngineBindingsTest, PropertyRegistryFillsANewObjectFromATable) {
  // Registration names no Lua state: it ties property names to members of Row, and both the table
  // fill and the native reads below go by those names.
  PropertyRegistry::Register<Row>("Row")
      .Property("id", &Row::id)
      .Property("rate", &Row::rate)
      .Property("title", &Row::title)
      .Property("open", &Row::open)
      .List("costs", &Row::costs)
      .List("tags", &Row::tags);
  lua_State* L = state->L();
  Run(R"(row = {id = 3.9, rate = 0.5, title = "t", costs = {1.7, -2.2, 5, extra = 9}, tags = {}, unknown = 1})");
  lua_getglobal(L, "row");
  std::shared_ptr<Row> r = PropertyRegistry::CreateFromTable<Row>(L, -1);
  lua_pop(L, 1);
  EXPECT_EQ(r->id, 3);  // truncated toward zero
  EXPECT_FLOAT_EQ(r->rate, 0.5f);
  EXPECT_EQ(r->title, "t");
  EXPECT_FALSE(r->open);  // absent: as constructed
  // List elements are cut toward zero like single fields, so 1.7 gives 1 and -2.2 gives -2. Only
  // the array part is read: "extra" adds no element, and the key "unknown" in the row is ignored.
  EXPECT_EQ(r->costs, (std::vector<int>{1, -2, 5}));
  EXPECT_TRUE(r->tags.empty());
  EXPECT_EQ(lua_gettop(L), 0);

  // The any holds the field's own type, so the cast must name exactly int.
  EXPECT_EQ(std::any_cast<int>(PropertyRegistry::Get(*r, "id")), 3);
  std::vector<std::any> costs = PropertyRegistry::GetList(*r, "costs");
  ASSERT_EQ(costs.size(), 3u);
  EXPECT_EQ(std::any_cast<int>(costs[2]), 5);
  // A misspelt name throws, so it cannot pass for an empty value.
  EXPECT_THROW(PropertyRegistry::Get(*r, "nope"), std::runtime_error);

  Run(R"(bad = {id = "x"})");
  lua_getglobal(L, "bad");
  try {
    PropertyRegistry::CreateFromTable<Row>(L, -1);
    ADD_FAILURE() << "a text for an int must fail";
  } catch (const ScriptError& e) {
    // The message must name the type and the property, so that a bad row can be traced to its
    // field.
    EXPECT_NE(std::string(e.what()).find("Row.id"), std::string::npos) << e.what();
  }
  // Clears the "bad" table, which the throw left on the stack because no pop follows the call.
  lua_settop(L, 0);
}

TEST_F(EngineBindingsTest, PropertyRegistryListsOfRecordsGiveTheRecordsByPointer) {
  struct Table {
    std::vector<Item> dataList;
  };
  PropertyRegistry::Register<Item>("Item").Property("id", &Item::id).Property("name", &Item::name);
  PropertyRegistry::Register<Table>("ItemTable").List("dataList", &Table::dataList);
  Table t;
  t.dataList = {{7, "a"}, {9, "b"}};
  std::vector<std::any> rows = PropertyRegistry::GetList(t, "dataList");
  ASSERT_EQ(rows.size(), 2u);
  // Elements of a record list come as const pointers into the vector, not as copies. They hold
  // only as long as the vector does not reallocate or go away.
  const Item* second = std::any_cast<const Item*>(rows[1]);
  EXPECT_EQ(second, &t.dataList[1]);
  EXPECT_EQ(std::any_cast<int>(PropertyRegistry::Get(*second, "id")), 9);
  EXPECT_EQ(PropertyRegistry::Find("ItemTable")->Find("dataList")->isList, true);
}
