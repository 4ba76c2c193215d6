// The progressive cycle list with real Lua entries: the window's size and end, restriction while
// everything fits, the scroll steps that recycle one object per move through per-type pools, the
// cross-axis positions, appends, clearing, failures, and a list kept by a script after it is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/LuaMainState.h"
#include "core/base/LuaPort.h"
#include "core/module/LuaModuleProxy.h"
#include "core/module/LuaBehaviourProxy.h"
#include "core/startup/LuaBindings.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/Application.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIToolkit.h"
#include "engine/ui/UIWidget.h"
#include "tests/core/CoreTestFixture.h"
#include "ui/lists/UIListView_DragScrollView.h"
#include "ui/lists/UIProgressiveCycleListView.h"

using namespace engine;

namespace {

// Runs the list over entries that are real Lua objects and checks the window of data indices it
// keeps alive. The script gives each created object a ChatItem, which logs its calls so that the
// tests can see what was built and filled. The fixture supplies two templates, one per entry type,
// and a holder for each type's parked objects. InitData builds the window, and each panel move may
// then shift it by one entry. The Lua state must exist before the entries are made and must
// outlive them.
const char* kEntryScripts = R"LUA(
Calls = {}
ChatItem = { __cname = "ChatItem" }
ChatItem.__index = ChatItem
function AddLuaComponent(go, name)
  local o = setmetatable({ gameObject = go }, ChatItem)
  LuaBehaviourProxy.AddLuaBehavior(go, o)
  return o
end
function ChatItem:InitWidget() Calls[#Calls + 1] = "init" end
function ChatItem:SetInfo(info, t) Calls[#Calls + 1] = info.text .. ":" .. t end
function CallText() return table.concat(Calls, ",") end
-- n entries "e0".."e(n-1)"; types from a pattern.
function Entries(n, typeOf)
  local infos, types = {}, {}
  for i = 1, n do
    infos[i] = { text = "e" .. (i - 1) }
    types[i] = typeOf and typeOf(i - 1) or 0
  end
  return infos, types
end
)LUA";

class UIProgressiveCycleListViewTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The script functions cached by name belong to an earlier test's state.
    LuaPort::ResetForTest();
    // This cached function is released before the new state is created, so that no call in this
    // test goes through the old one.
    LuaModuleProxy::addLuaComponet.Dispose();
    lua = std::make_unique<LuaMainState>();
    LuaBindings::Bind(*lua);
    lua->DoString(kEntryScripts, "=entries");
    // A vertical scroll view clipping 720 x 1280 below its origin.
    GameObject* svGo = GameObject::Create("sv");
    panel = svGo->AddComponent<UIPanel>();
    panel->clipping = UIPanel::Clipping::SoftClip;
    // Centre (360, -640) with size 720 x 1280 spans x 0 .. 720 and y 0 .. -1280, so an entry at
    // the origin starts at the view's top edge.
    panel->baseClipRegion = {360, -640, 720, 1280};
    sv = svGo->AddComponent<UIScrollView>();
    sv->movement = UIScrollView::Movement::Vertical;
    GameObject* listGo = UIToolkit::AddChild(svGo);
    listGo->name = "list";
    list = listGo->AddComponent<UIProgressiveCycleListView>();
    // The position in the lists is the entry type: type 0 is 100 high and type 1 is 60 high.
    // Templates and holders are added in pairs because both are looked up by the same type index.
    for (int h : {100, 60}) {
      GameObject* t = GameObject::Create("template" + std::to_string(h));
      t->SetActive(false);
      auto* w = t->AddComponent<UIWidget>();
      w->pivot = UIWidget::Pivot::TopLeft;
      w->width = 700;
      w->height = h;
      t->AddComponent<UIListView_DragScrollView>();
      // The class name must be set on the template, since the clones take it from there when their
      // script object is created.
      t->AddComponent<LuaBehaviourProxy>()->luaClass = "ChatItem";
      list->modelObjLists.emplace_back(t);
      GameObject* holder = GameObject::Create("cache" + std::to_string(h));
      list->cacheLists.emplace_back(holder);
    }
    linked = GameObject::Create("linked");
    linked->AddComponent<UIListView_DragScrollView>();
    Global("list", list);
    Global("linked", linked);
  }
  // The scene is reset while the Lua state still exists, because the entries hold script objects
  // that belong to it.
  void TearDown() override {
    Application::Reset();
    lua.reset();
    CoreTest::TearDown();
  }
  template <class T>
  void Global(const char* name, T v) {
    lua::Push(lua->L(), v);
    lua_setglobal(lua->L(), name);
  }
  // Data indices of the window, top to bottom.
  std::vector<int> Window() const {
    std::vector<int> out;
    for (auto& o : list->mItemList) out.push_back(o ? std::stoi(o->name) : -1);
    return out;
  }
  static std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
  }
  // The expression is stored in the global Tmp and read back through the globals table, so a
  // second call overwrites the first one's value.
  std::string Str(const char* expr) {
    lua->DoString(std::string("Tmp = ") + expr);
    return lua->GetTable("_G").Get<std::string>("Tmp");
  }
  int Int(const char* expr) {
    lua->DoString(std::string("Tmp = ") + expr);
    return lua->GetTable("_G").Get<int>("Tmp");
  }

  std::unique_ptr<LuaMainState> lua;
  UIPanel* panel = nullptr;
  UIScrollView* sv = nullptr;
  UIProgressiveCycleListView* list = nullptr;
  GameObject* linked = nullptr;
};

TEST_F(UIProgressiveCycleListViewTest, TheWindowHoldsAllThatFitsOrTheEndItStartsAt) {
  struct Case {
    int count;
    bool front;
    std::vector<int> window;
    // The expected window and flags belong together: restriction is on when the window holds all
    // the entries, while the drag is disabled for fitting content only when there are fewer
    // entries than the window could take, so 20 of 20 sets the first flag but not the second.
    bool restrict_, dragIfFits;
  } cases[] = {
      {15, false, Range(0, 14), true, true},    // everything fits a window of 20
      {100, false, Range(80, 99), false, false},
      {100, true, Range(0, 19), false, false},
      {20, true, Range(0, 19), true, false},
  };
  for (const Case& c : cases) {
    // The cases share one list, so it is emptied before the direction changes and the next
    // InitData decides anew where to start.
    list->ClearAll();
    list->direction = c.front;
    Global("count", c.count);
    lua->DoString(R"(
      Calls = {}
      local infos, types = Entries(count)
      list:InitData({ infos, linked, types, true })
    )");
    // 1280 / 500 is 2.56; adding 4 gives 6.56, which rounds up to 7, and 13 more make 20.
    EXPECT_EQ(list->mFitNumb, 20) << "ceil(1280 / 500 + 4) + 13";
    EXPECT_EQ(Window(), c.window) << c.count;
    EXPECT_EQ(list->Count(), static_cast<int>(c.window.size()));
    EXPECT_EQ(sv->restrictWithinPanel, c.restrict_) << c.count;
    EXPECT_EQ(sv->disableDragIfFits, c.dragIfFits) << c.count;
    EXPECT_TRUE(panel->cullWhileDragging);
    EXPECT_EQ(list->height(), 100.0f * c.window.size());
    EXPECT_EQ(list->width(), 700);
    // Stacked top to bottom, each filled once: InitWidget, then SetInfo.
    for (size_t k = 0; k < c.window.size(); ++k)
      EXPECT_EQ(list->mItemList[k]->transform()->localPosition, Vector3(0, -100.0f * k, 0)) << k;
    EXPECT_EQ(Str("Calls[1] .. ',' .. Calls[2]"), "init,e" + std::to_string(c.window.front()) + ":0");
    // Two calls per object show that nothing outside the window was created or filled.
    EXPECT_EQ(Int("#Calls"), 2 * static_cast<int>(c.window.size()));
    // The entries' drag components scroll the list's scroll view.
    EXPECT_EQ(list->mItemList.front()->GetComponent<UIListView_DragScrollView>()->scrollView.get(), sv);
    // The panel keeps one handler after repeated InitData calls; a second one would move the
    // window twice per step.
    EXPECT_EQ(panel->onClipMove.size(), 1u);
  }
}

TEST_F(UIProgressiveCycleListViewTest, ScrollingUpRecyclesOneObjectPerMoveUntilTheHeadIsEntryZero) {
  // Starting at the end leaves 80 entries above the window, and moving the panel down brings them
  // in from the top.
  list->direction = false;
  lua->DoString(R"(
    local infos, types = Entries(100, function(i) return i % 2 end)
    list:InitData({ infos, linked, types, true })
  )");
  ASSERT_EQ(Window(), Range(80, 99));
  int moves = 0;
  // The limit of 200 ends the loop if the window stops moving, and the check after it then reports
  // the failure.
  while (Window().front() > 0 && moves < 200) {
    panel->MoveBy({0, -60, 0});
    ++moves;
    std::vector<int> w = Window();
    ASSERT_EQ(w.size(), 20u);
    // The window is checked after each step, since a skipped or doubled entry in the middle of the
    // way would not show at the end.
    for (size_t k = 1; k < w.size(); ++k) ASSERT_EQ(w[k], w[k - 1] + 1) << "a contiguous window";
  }
  ASSERT_EQ(Window(), Range(0, 19));
  // Reaching entry 0 does not switch the restriction on by itself; the move after it does.
  EXPECT_FALSE(sv->restrictWithinPanel);
  // Entries stand one above the other: each head above the next by its own height.
  for (size_t k = 0; k + 1 < list->mItemList.size(); ++k) {
    const GameObject* a = list->mItemList[k].get();
    const GameObject* b = list->mItemList[k + 1].get();
    // The types alternate between 100 and 60 high, so the distance to the next entry depends on
    // the upper one. A fixed step would fail at each second entry.
    EXPECT_EQ(a->transform()->localPosition.y, b->transform()->localPosition.y + a->GetComponent<UIWidget>()->height) << k;
  }
  // Nothing was instantiated past the window and the pools: objects only changed hands.
  int objects = 0;
  for (Transform* t : list->transform()->children()) objects += t->gameObject()->activeSelf() ? 1 : 0;
  EXPECT_EQ(objects, 20);
  int pooled = 0;
  for (auto& pool : list->cacheObjLists) pooled += static_cast<int>(pool.size());
  for (auto& pool : list->cacheObjLists)
    for (auto& o : pool) {
      EXPECT_FALSE(o->activeSelf());
      // A parked object keeps the name of the last entry it showed, and the type here is that
      // index modulo 2, so the name tells which holder it belongs under.
      EXPECT_EQ(o->transform()->parent(), list->cacheLists[std::stoi(o->name) % 2]->transform()) << "its type's holder";
    }
  EXPECT_LE(pooled, 2) << "one pool each way at most: objects are reused last in, first out";
  // At the head: the next move only switches restriction on.
  std::vector<Vector3> before;
  for (auto& o : list->mItemList) before.push_back(o->transform()->localPosition);
  for (int i = 0; i < 3; ++i) panel->MoveBy({0, -60, 0});
  EXPECT_EQ(Window(), Range(0, 19));
  EXPECT_TRUE(sv->restrictWithinPanel);
  // With no entry left above, further moves must not shift the objects inside the list, even
  // though the panel itself keeps moving.
  for (size_t k = 0; k < before.size(); ++k) EXPECT_EQ(list->mItemList[k]->transform()->localPosition, before[k]);
}

TEST_F(UIProgressiveCycleListViewTest, TheCrossAxisPositionFollowsTheTypesSlotOrStays) {
  // Slots are indexed by type, so a single slot serves type 0. Type 1 keeps the x of 0, and the
  // loop checks x alone.
  list->changePos = {Vector2(30, 999)};  // type 1 has no slot
  lua->DoString(R"(
    local infos, types = Entries(6, function(i) return i % 2 end)
    list:InitData({ infos, linked, types, true })
  )");
  for (auto& o : list->mItemList) {
    int i = std::stoi(o->name);
    EXPECT_EQ(o->transform()->localPosition.x, i % 2 == 0 ? 30 : 0) << i;
  }
  EXPECT_EQ(list->height(), 3 * 100 + 3 * 60);
  // The scripts set the slots too.
  lua->DoString("list.changePos = { Vector2(5, 0), Vector2(7, 0) }  N = #list.changePos");
  EXPECT_EQ(Int("N"), 2);
  EXPECT_EQ(list->changePos[1], Vector2(7, 0));
}

TEST_F(UIProgressiveCycleListViewTest, TheTwentyFirstEntryComesInWhenScrolledToAndPooledObjectsComeBack) {
  lua->DoString(R"(
    local infos, types = Entries(20)
    list:InitData({ infos, linked, types, true })
    Calls = {}
    list:AddChatItemToLast({ text = "late" }, 0)
    Len = #Calls
  )");
  // The window of 20 is full, so the append only raises the total and leaves the window and the
  // objects alone.
  EXPECT_EQ(Int("Len"), 0) << "no object for the 21st entry";
  EXPECT_EQ(list->mMaxCount, 21);
  EXPECT_EQ(Window(), Range(0, 19));
  GameObject* first = list->mItemList.front().get();
  panel->MoveBy({0, 800, 0});  // the tail comes into view, the head leaves it
  // The view now spans -800 .. -2080. Entry 19 at -1900 is in it, so entry 20 is attached below,
  // while entry 0, which ends at -100, is out of sight and gets parked.
  EXPECT_EQ(Window(), Range(1, 20));
  // Calls was emptied before the append, so the first call is the new object's InitWidget and the
  // second its SetInfo.
  EXPECT_EQ(Str("Calls[2]"), "late:0");
  EXPECT_FALSE(first->activeSelf());
  // Entry 20 follows twenty entries of 100 each, so it stands at -2000 although the window now
  // begins with entry 1.
  EXPECT_EQ(list->mItemList.back()->transform()->localPosition.y, -2000);
  panel->MoveBy({0, -900, 0});  // back up: entry 0 again, from the pool
  EXPECT_EQ(Window(), Range(0, 19));
  // Comparing the pointers tells reuse from a fresh clone, which would carry the same name and
  // position.
  EXPECT_EQ(list->mItemList.front().get(), first) << "the pooled object is reused";
  EXPECT_TRUE(first->activeSelf()) << "and shown again";
  EXPECT_EQ(first->name, "0");
}

TEST_F(UIProgressiveCycleListViewTest, AppendingToAnEmptyListSizesItFirst) {
  lua->DoString(R"(
    list:InitData({ {}, linked, {}, true })
    list:AddChatItemToLast({ text = "a" }, 1)
    list:AddChatItemToLast({ text = "b" }, 0)
  )");
  // An empty InitData leaves nothing to lay out, so the first append has to do the sizing before
  // it can add its object.
  EXPECT_TRUE(list->isInit);
  EXPECT_EQ(Window(), (std::vector<int>{0, 1}));
  // The first entry is of type 1 and 60 high, so the second one starts at -60.
  EXPECT_EQ(list->mItemList[1]->transform()->localPosition.y, -60);
  EXPECT_EQ(Str("CallText()"), "init,a:1,init,b:0");
}

TEST_F(UIProgressiveCycleListViewTest, ClearingEmptiesTheWindowUnhooksThePanelAndEmptiesThePoolsNextFrame) {
  lua->DoString(R"(
    local infos, types = Entries(100)
    list:InitData({ infos, linked, types, true })
  )");
  panel->MoveBy({0, -60, 0});
  // The move must really have parked one object; otherwise the checks on the pool below would
  // prove nothing.
  ASSERT_EQ(list->cacheObjLists[0].size(), 1u);
  GameObject* pooled = list->cacheObjLists[0].front().get();
  lua->DoString("list:ClearAll()");
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->height(), 0);
  EXPECT_TRUE(panel->onClipMove.empty());
  // Clearing takes effect in two stages: the window and the panel handler go at once, the pools
  // during the next frame.
  EXPECT_EQ(list->cacheObjLists[0].size(), 1u) << "until the next frame";
  Application::RunFrame();
  EXPECT_TRUE(list->cacheObjLists[0].empty());
  EXPECT_TRUE(pooled && !pooled->IsDestroyed()) << "the objects stay, hidden, under their holders";
  EXPECT_FALSE(pooled->activeSelf());
  // InitData again keeps the pools unless asked to renew them, and builds again.
  lua->DoString(R"(
    local infos, types = Entries(3)
    list:InitData({ infos, linked, types, false })
  )");
  // The window is complete even though the pools were emptied and not renewed, so the missing
  // objects are cloned from the templates again.
  EXPECT_EQ(Window(), Range(0, 2));
  EXPECT_EQ(panel->onClipMove.size(), 1u);
}

TEST_F(UIProgressiveCycleListViewTest, FailuresAreLoggedAndLeaveTheListWithoutAStepHandler) {
  // This runs before any InitData, so the call can only log and return.
  list->SetToDirectionInfo(true);
  EXPECT_EQ(CountLogs(LogType::Log, "没有初始化"), 1);
  GameObject* bare = GameObject::Create("bare");
  list->SetObjToLast(bare);
  EXPECT_EQ(CountLogs(LogType::Log, "The Item add to UIProgressiveCycleListView not contain UIWidget or UIWidget‘s successor"), 1);
  // A type without a template: one error line, the panel without the step handler.
  lua->DoString(R"(
    local infos, types = Entries(3, function(i) return i == 2 and 5 or 0 end)
    list:InitData({ infos, linked, types, true })
  )");
  // This count has to be taken before the orphan's error below, since that message contains the
  // same class name and would make it 2.
  EXPECT_EQ(CountLogs(LogType::Error, "UIProgressiveCycleListView"), 1);
  EXPECT_TRUE(panel->onClipMove.empty());
  // A list without a scroll view above it cannot link an entry's drag component.
  auto* orphan = GameObject::Create("orphan")->AddComponent<UIProgressiveCycleListView>();
  GameObject* entry = GameObject::Create("entry");
  entry->AddComponent<UIWidget>();
  entry->AddComponent<UIListView_DragScrollView>();
  // The entry has both a widget and a drag component, so the lack of a scroll view above the list
  // is the one thing wrong with it.
  orphan->addObjToLast(entry);
  EXPECT_EQ(CountLogs(LogType::Error,
                      "[UIProgressiveCycleListView::addObjToList()] Not find UIListView_DragScrollView form self and parent !"),
            1);
}

TEST_F(UIProgressiveCycleListViewTest, AGoneListLeavesThePanelAndIsAScriptErrorWhenKept) {
  // Kept is a second script reference, which stays in Lua after the C++ object has been destroyed.
  lua->DoString(R"(
    local infos, types = Entries(40)
    list:InitData({ infos, linked, types, true })
    Kept = list
  )");
  ASSERT_EQ(panel->onClipMove.size(), 1u);
  Destroy(list->gameObject());
  Application::RunFrame();
  EXPECT_TRUE(panel->onClipMove.empty());
  panel->MoveBy({0, -60, 0});
  // Reading a property of the dead list must raise an error that pcall can catch, rather than
  // return a value or bring the process down.
  lua->DoString("Failed = not pcall(function() return Kept.Count end)");
  EXPECT_TRUE(lua->GetTable("_G").Get<bool>("Failed"));
}

}  // namespace
