// The keyed tree: adding and laying out nodes, lazy leaves, selection rules, clicks, deleting
// and clearing, and the subclass whose trunks select their leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/lua/EngineBindings.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/UIToolkit.h"
#include "tests/support/EngineFixture.h"
#include "ui/UiBindings.h"
#include "ui/lists/UITreeNodeRenders.h"
#include "ui/lists/UITreeView.h"

using namespace engine;

namespace {

// Nodes made from two templates report each SetSelected call into a log that the tree's change
// event also writes to, so one string shows both what happened and in which order. This pointer
// leads the nodes to the running test's log and is null outside a test. Selection takes effect at
// the call, while positions are read after a frame has run the layout. The later tests drive the
// same tree from Lua, or change it from inside its own callbacks.
std::vector<std::string>* gCalls = nullptr;

// It logs its key with "+" or "-". A node whose key isn't set yet logs just the sign, which lets a
// test see calls made that early.
class NoteNode : public UITreeNodeRender {
 public:
  void SetSelected(bool v) override {
    selected = v;
    if (gCalls) gCalls->push_back(key + (v ? "+" : "-"));
  }
  bool selected = false;
};

class UITreeViewTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // SetUp runs for each test, but the component registry outlives them, so registration is done
    // once per process.
    static bool registered = false;
    if (!registered) {
      RegisterUiComponents();
      ComponentRegistry::Register<NoteNode>("NoteNode");
      registered = true;
    }
    gCalls = &calls;
    GameObject* holder = GameObject::Create("templates");
    // The templates sit under an inactive parent, so they take no part in the running scene
    // themselves.
    holder->SetActive(false);
    // The heights 30 for a leaf and 50 for a trunk are what the expected positions below are made
    // of.
    leaf = Template(holder, 30);
    trunk = Template(holder, 50);
    GameObject* root = UIToolkit::AddChild(GameObject::Create("UI Root"));
    tree = MakeTree<UITreeView>(root);
  }
  void TearDown() override {
    gCalls = nullptr;
    EngineTest::TearDown();
  }
  GameObject* Template(GameObject* holder, int height) {
    GameObject* t = UIToolkit::AddChild(holder);
    auto* w = t->AddComponent<UIWidget>();
    w->pivot = UIWidget::Pivot::TopLeft;
    w->width = 100;
    w->height = height;
    t->AddComponent<NoteNode>();
    return t;
  }
  template <class T>
  T* MakeTree(GameObject* parent) {
    auto* t = UIToolkit::AddChild(parent)->AddComponent<T>();
    t->prefabLeafNode = Ref<GameObject>(leaf);
    t->prefabTrunkNode = Ref<GameObject>(trunk);
    // UITreeView::current is set while the event runs; without a selection the entry would be a
    // bare "change:".
    EventDelegate::Add(t->onChange, [this] { calls.push_back("change:" + UITreeView::current->selectedNodeKey().value_or("")); });
    return t;
  }
  // Leaves hang in their trunk's container, so their local positions aren't comparable. Measuring
  // in the root's space puts all nodes on one scale.
  float Top(const std::string& key) {
    return tree->rootNode()->transform()->InverseTransformPoint(tree->Node(key)->transform()->position()).y;
  }
  float Left(const std::string& key) {
    return tree->rootNode()->transform()->InverseTransformPoint(tree->Node(key)->transform()->position()).x;
  }
  // Reading the log also empties it, so each check covers just what happened since the previous
  // one.
  std::string Calls() {
    std::string s;
    for (auto& c : calls) s += (s.empty() ? "" : ",") + c;
    calls.clear();
    return s;
  }
  std::vector<std::string> calls;
  GameObject* leaf = nullptr;
  GameObject* trunk = nullptr;
  UITreeView* tree = nullptr;
};

}  // namespace

TEST_F(UITreeViewTest, LaysOutShownNodesTopToBottomWithGapsAndIndents) {
  tree->vGap = 5;
  for (const char* k : {"a", "b", "c"}) tree->AddNode("", k, std::string(k), true);
  Application::RunFrame();
  EXPECT_EQ(tree->rootNode()->gameObject()->name, "RootNode");
  EXPECT_EQ(tree->rootNode()->key, "__UITreeView_Root");
  EXPECT_EQ(tree->rootNode()->childContainer->name, "Container");
  // The first step is 40, a leaf of 30 and two gaps of 5; the next is 35, giving -75.
  struct Case {
    const char* key;
    float top;
  } cases[] = {{"a", 0}, {"b", -40}, {"c", -75}};
  for (auto& c : cases) EXPECT_EQ(Top(c.key), c.top) << c.key;
  EXPECT_EQ(tree->offsetLeaf, Vector3(0, 0, 30));

  // A trunk under them with one leaf, opened: the leaf is one level further right.
  tree->AddNode("", "g", std::string("g"), false);
  EXPECT_TRUE(tree->Node("g")->isOpen()) << "a new trunk starts open";
  tree->AddNode("g", "g1", std::string("g1"), true);
  EXPECT_FALSE(tree->Node("g")->isOpen()) << "its first child closes it";
  EXPECT_EQ(tree->Node("g1")->depth, 2);
  Application::RunFrame();
  EXPECT_FALSE(tree->Node("g")->childContainer->activeSelf());
  tree->SetNodeOpen("g", true);
  int layouts = 0;
  EventDelegate::Add(tree->onLayout, [&] { ++layouts; });
  tree->SetNodeOpen("a", true);  // a leaf never opens
  Application::RunFrame();
  // Opening the trunk and trying to open the leaf lead to one layout in the frame, not one for
  // each call.
  EXPECT_EQ(layouts, 1);
  EXPECT_EQ(Top("g"), -110);
  // The leaf lies below its trunk's height and one gap: -110 - 50 - 5 = -165.
  EXPECT_EQ(Top("g1"), -165);
  EXPECT_EQ(Left("g1"), 20);
  EXPECT_TRUE(tree->Node("g")->childContainer->activeSelf());
}

TEST_F(UITreeViewTest, SelectionFollowsTheTrunkAndLeafRules) {
  tree->AddNode("", "g", 1, false);
  tree->AddNode("g", "x", 2, true);
  tree->AddNode("g", "y", 3, true);
  // Adding nodes may already have logged calls, so the log is emptied before the part under test.
  calls.clear();
  tree->SetSelectedNode(std::string("g"));
  EXPECT_EQ(Calls(), "g+,change:g");
  // Selecting a closed trunk also opens it.
  EXPECT_TRUE(tree->Node("g")->isOpen());
  // A leaf while a trunk is selected: the trunk keeps its look (it has children).
  tree->SetSelectedNode(std::string("x"));
  EXPECT_EQ(Calls(), "g+,x+,change:x");
  EXPECT_EQ(tree->selectedNodeKey(), "x");
  EXPECT_EQ(std::any_cast<int>(tree->selectedData()), 2);

  // The selected node clicked again: toggled, no event unless forced.
  InputInjector::Click(tree->Node("x")->gameObject());
  EXPECT_EQ(Calls(), "");
  tree->isForceNotify = true;
  InputInjector::Click(tree->Node("x")->gameObject());
  EXPECT_EQ(Calls(), "change:x");

  // Deleting the selected node: no selection, no event.
  tree->DeleteNode("x", true);
  EXPECT_EQ(tree->selectedNode(), nullptr);
  EXPECT_FALSE(tree->selectedNodeKey().has_value());
  // The integer form has no empty value: 0 stands for no selection too, so use selectedNodeKey()
  // where the difference matters.
  EXPECT_EQ(tree->selectedNodeIntKey(), 0);
  EXPECT_EQ(Calls(), "");
  EXPECT_EQ(tree->Node("x"), nullptr);
  EXPECT_EQ(tree->Node("g")->childNodes.size(), 1u);
  tree->DeleteNode("y", true);
  EXPECT_FALSE(tree->Node("g")->isOpen()) << "a trunk left without children closes";
}

TEST_F(UITreeViewTest, WaitingLeavesAreMadeWhenTheirKeyIsSelected) {
  // With this on, a leaf added under a trunk is kept as data and gets no node until it is needed,
  // so Node() finds nothing for it.
  tree->isCreateChildByOpen = true;
  tree->AddNode("", "g", 0, false);
  for (int i = 1; i <= 3; ++i) tree->AddNode("g", std::to_string(i), i * 10, true);
  EXPECT_EQ(tree->Node("1"), nullptr) << "leaves wait";
  EXPECT_FALSE(tree->Node("g")->childContainer->activeSelf());
  calls.clear();
  // Selecting one waiting leaf makes all three of its trunk's leaves. The trunk is selected first
  // with its own change event, and the leaf after it, so handlers see two changes.
  tree->SetSelectedNode(std::string("2"));
  EXPECT_EQ(tree->Node("g")->childNodes.size(), 3u);
  EXPECT_EQ(tree->selectedNodeIntKey(), 2);
  // The leaves are deselected before their keys are set.
  EXPECT_EQ(Calls(), "-,-,-,g+,change:g,g+,2+,change:2");

  // A waiting key under a parent that already has children: its leaf is made and selected.
  tree->AddNode("", "h", 0, false);
  // The switch is turned off for one add so that h0 becomes a real child at once, then on again so
  // that h1 waits beside it.
  tree->isCreateChildByOpen = false;
  tree->AddNode("h", "h0", 0, true);
  tree->isCreateChildByOpen = true;
  tree->AddNode("h", "h1", 5, true);
  tree->SetSelectedNode(std::string("h1"));
  ASSERT_NE(tree->Node("h1"), nullptr);
  EXPECT_EQ(tree->selectedNodeKey(), "h1");
  EXPECT_EQ(tree->Node("h")->childNodes.size(), 2u);
  tree->SetSelectedNode(std::string("nobody"));  // waits nowhere: nothing
  EXPECT_EQ(tree->selectedNodeKey(), "h1");

  // ClearAll keeps a leaf directly under the root and forgets the waiting leaves.
  tree->isCreateChildByOpen = false;
  tree->AddNode("", "loose", 0, true);
  tree->ClearAll();
  // The trunks g and h and their leaves are gone; "loose" is one of the two entries left.
  EXPECT_EQ(tree->dicNodes.size(), 2u);
  EXPECT_NE(tree->Node("loose"), nullptr);
  EXPECT_TRUE(tree->childDicNode.empty());
  EXPECT_EQ(tree->selectedNode(), nullptr);
}

TEST_F(UITreeViewTest, SortsChildrenByDataAndRelaysOut) {
  for (int v : {3, 1, 2}) tree->AddNode("", "k" + std::to_string(v), v, true);
  // No parent key means the root's children. The comparison returns a negative, zero or positive
  // number, here the difference, which sorts upwards.
  tree->SortAllChildNode(std::nullopt, [](const std::any& a, const std::any& b) { return std::any_cast<int>(a) - std::any_cast<int>(b); });
  Application::RunFrame();
  EXPECT_EQ(Top("k1"), 0);
  EXPECT_EQ(Top("k2"), -30);
  EXPECT_EQ(Top("k3"), -60);
}

TEST_F(UITreeViewTest, TrunksSelectTheirLeavesInTheSubclass) {
  Destroy(tree->gameObject());
  GameObject* root = UIToolkit::AddChild(GameObject::Create("UI Root 2"));
  auto* t = MakeTree<UITreeViewTrunkLeafSelect>(root);
  // Top, Left and the other helpers read this member, so it must point at the new tree.
  tree = t;
  t->AddNode("", "g", 0, false);
  t->AddNode("g", "a", 1, true);
  t->AddNode("g", "b", 2, true);
  calls.clear();
  InputInjector::Click(t->Node("g")->gameObject());
  EXPECT_EQ(t->selectedNodeKey(), "a");
  // A click on the trunk selects its first leaf. Both light up, but there is a single change
  // event, and it names the leaf.
  EXPECT_EQ(Calls(), "a+,g+,change:a");
  InputInjector::Click(t->Node("b")->gameObject());
  // The trunk is switched off and on again even though both leaves belong to it.
  EXPECT_EQ(Calls(), "a-,g-,b+,g+,change:b");
  InputInjector::Click(t->Node("g")->gameObject());  // the selection is one of its children: kept
  EXPECT_EQ(t->selectedNodeKey(), "b");
  EXPECT_EQ(Calls(), "");
}

TEST_F(UITreeViewTest, StockTrunkShowsItsTips) {
  GameObject* go = GameObject::Create("trunk");
  auto* r = go->AddComponent<UITreeNodeTrunkRender>();
  r->openTips = Ref<GameObject>(GameObject::Create("open"));
  r->closeTips = Ref<GameObject>(GameObject::Create("close"));
  r->selectObj = Ref<GameObject>(GameObject::Create("sel"));
  r->SetIsOpen(true);
  EXPECT_TRUE(r->openTips->activeSelf());
  EXPECT_FALSE(r->closeTips->activeSelf());
  // Hiding the tips wins over the open state: both go off although the node is still open.
  r->SetIsHideTips(true);
  EXPECT_FALSE(r->openTips->activeSelf());
  EXPECT_FALSE(r->closeTips->activeSelf());
  r->SetSelected(false);
  EXPECT_FALSE(r->selectObj->activeSelf());
  r->SetData(12);
  EXPECT_EQ(TreeDataText(r->GetData()), "12");
}

// The tree as the scripts see it.
class UITreeViewScriptTest : public UITreeViewTest {
 protected:
  // The base set-up has to come first, as it makes the tree that is handed to the script here.
  void SetUp() override {
    UITreeViewTest::SetUp();
    lua::RegisterEngineBindings(state);
    RegisterUiBindings(state);
    lua::Push(state.L(), tree);
    lua_setglobal(state.L(), "tree");
  }
  // As a member of the fixture, the state is destroyed after TearDown has run.
  lua::State state;
};

TEST_F(UITreeViewScriptTest, SortingAfterAScriptDestroyedAChildDropsItAndKeepsTheRest) {
  for (int v : {3, 1, 2, 5, 4}) tree->AddNode("", "k" + std::to_string(v), v, true);
  Application::RunFrame();
  lua::Push(state.L(), tree->Node("k2"));
  lua_setglobal(state.L(), "node2");
  state.DoString("GameObject.Destroy(node2.gameObject)");
  Application::RunFrame();  // the node's memory is released; the root still lists it
  struct Case {
    const char* compare;
    bool raises;
  };
  // The first two comparisons contradict themselves for equal or swapped values, and the third
  // raises in the middle of the sort. In all three cases the children must come through complete.
  const Case cases[] = {{"return -1", false}, {"return a <= b and -1 or 1", false}, {"error('no order')", true}};
  for (const Case& c : cases) {
    const std::string script = std::string("tree:SortAllChildNode(nil, function(a, b) ") + c.compare + " end)";
    if (c.raises)
      EXPECT_THROW(state.DoString(script), lua::LuaException) << c.compare;
    else
      state.DoString(script);
    std::vector<int> kept;
    for (auto& n : tree->rootNode()->childNodes) {
      // An empty Ref here would mean that the destroyed k2 is still listed.
      ASSERT_TRUE(n) << c.compare;
      kept.push_back(std::any_cast<int>(n->data));
    }
    // These comparisons promise no order, so a sorted copy is compared: it shows a lost or doubled
    // child whatever the order.
    std::vector<int> sorted = kept;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 3, 4, 5})) << c.compare;
    Application::RunFrame();
  }
  state.DoString("tree:SortAllChildNode(nil, function(a, b) return a - b end)");
  Application::RunFrame();
  EXPECT_EQ(Top("k1"), 0);
  // k5 is the fourth of the four leaves left, so 3 * 30 = 90 lies above it.
  EXPECT_EQ(Top("k5"), -90);
}

// Children a script's comparison adds during the sort stay, after the sorted ones, and are laid out.
TEST_F(UITreeViewScriptTest, ChildrenTheComparisonAddsStayAfterTheSortedOnes) {
  for (int v : {3, 1, 2}) tree->AddNode("", "k" + std::to_string(v), v, true);
  Application::RunFrame();
  // The comparison changes the very list being sorted. The counter stops it after two nodes, and a
  // nil parent puts them under the root.
  state.DoString(R"(
    added = 0
    tree:SortAllChildNode(nil, function(a, b)
      if added < 2 then
        added = added + 1
        tree:AddNode(nil, "new" .. added, 10 + added, true)
      end
      return a - b
    end)
  )");
  std::vector<std::string> keys;
  for (auto& n : tree->rootNode()->childNodes) {
    ASSERT_TRUE(n);
    keys.push_back(n->key);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"k1", "k2", "k3", "new1", "new2"}));
  Application::RunFrame();
  EXPECT_EQ(Top("k1"), 0);
  // new2 is fifth, below four leaves of 30.
  EXPECT_EQ(Top("new2"), -120);
}

TEST_F(UITreeViewScriptTest, ScriptsAddToTheTreesChangeAndLayoutLists) {
  state.DoString(R"(
    changes, layouts = 0, 0
    EventDelegate.Add(tree.onChange, function() changes = changes + 1 seen = UITreeView.current end)
    EventDelegate.Add(tree.onLayout, function() layouts = layouts + 1 end)
    tree:AddNode(nil, "a", 1, true)
  )");
  Application::RunFrame();
  // One frame has passed, so one layout was counted. The current tree is set during the event and
  // is nil again after it.
  state.DoString(R"(
    assert(layouts == 1, layouts)
    tree:SetSelectedNode("a")
    assert(changes == 1, changes)
    assert(seen == tree)
    assert(UITreeView.current == nil)
  )");
}

TEST_F(UITreeViewTest, WaitingLeavesSurviveAHandlerThatClearsTheTree) {
  tree->isCreateChildByOpen = true;
  tree->AddNode("", "t", std::any(), false);
  for (int i = 0; i < 4; ++i) tree->AddNode("t", "leaf" + std::to_string(i), i, true);
  // A leaf's data setter clears the tree in the middle of making the waiting leaves.
  int cleared = 0;
  EventDelegate::Add(tree->onChange, [&] {
    // The clear comes from the change handler and only on its first call, so the later changes
    // find the tree usable.
    if (cleared++ == 0) tree->ClearAll();
  });
  tree->SetSelectedNode("leaf2");
  Application::RunFrame();
  // Adding and finding a new node shows that the tree still works after being cleared in the
  // middle of a selection.
  tree->AddNode("", "again", 1, true);
  Application::RunFrame();
  EXPECT_NE(tree->Node("again"), nullptr);
}

TEST_F(UITreeViewTest, ANodeThatOutlivesItsTreeClicksIntoNothing) {
  // The second "a" takes the key: the first node is no longer the tree's to clean up.
  tree->AddNode("", "a", 1, true);
  // The Ref is taken before the second add, because Node("a") finds the newer node from then on.
  Ref<GameObject> first(tree->Node("a")->gameObject());
  tree->AddNode("", "a", 2, true);
  Destroy(tree);  // the component alone: its nodes stay
  Application::RunFrame();
  ASSERT_TRUE(first);
  calls.clear();
  // The click reaches a node whose tree is already released: it must neither select anything nor
  // raise a change event.
  InputInjector::Click(first.get());
  EXPECT_EQ(Calls(), "");
}
