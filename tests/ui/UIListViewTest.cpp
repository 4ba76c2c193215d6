// The virtualised list: the visible range, recycling, markers, data operations, selection,
// grids and a list destroyed while its panel keeps scrolling.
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
#include "ui/lists/UICustomScrollView.h"
#include "ui/lists/UIListView.h"
#include "ui/lists/UIListView_DragScrollView.h"

using namespace engine;

namespace {

// Builds a panel that clips a column of 100-high entries, fills the list under it, and checks
// which renderer stands for which data index. The item renderers act as probes: one records what
// the list hands it, the other changes the data while the list is still showing it. Tests run a
// frame after changing data, whereas a panel move is checked right after MoveBy, because the list
// follows the clip move within that call. The script fixture adds a Lua state that sees the same
// list object, so both sides work on one set of data.
class RecordingRender : public UIItemRender {
 public:
  std::vector<int> shown;  // data values set, in order
  bool selected = false;
  // The base stores the value first, so GetData and data keep working. The pointer form of
  // any_cast yields null for another type, so a value that is not an int is stored but not
  // recorded.
  void SetData(std::any v) override {
    UIItemRender::SetData(v);
    if (auto* i = std::any_cast<int>(&v)) shown.push_back(*i);
  }
  void SetSelected(bool v) override { selected = v; }
};

// Shrinks its list's data to `keep` entries when it is given the value `at`.
class ShrinkingRender : public UIItemRender {
 public:
  // Static because the list makes the renderers itself by cloning the prefab, so a test has no
  // instance to configure beforehand. The values outlive a test, and a null list switches the
  // shrinking off.
  static inline UIListView* list = nullptr;
  static inline int at = -1;
  static inline size_t keep = 0;
  // Removing from the end leaves the indices below keep untouched. With at 3 and keep 5, ten
  // entries become 0 .. 4 during the call for entry 3; a later call with 3 finds five entries and
  // removes nothing.
  void SetData(std::any v) override {
    UIItemRender::SetData(v);
    if (auto* i = std::any_cast<int>(&v); i && *i == at && list)
      while (list->dataList.size() > keep) list->RemoveDataAt(static_cast<int>(list->dataList.size()) - 1);
  }
};

class UIListViewTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The component registry outlives a single test, so the static flag limits the registration to
    // the first SetUp in the process.
    static bool registered = false;
    if (!registered) {
      RegisterUiComponents();
      ComponentRegistry::Register<RecordingRender>("RecordingRender");
      ComponentRegistry::Register<ShrinkingRender>("ShrinkingRender");
      registered = true;
    }
    // The prefab hangs under an inactive holder, so the template itself is never active in the
    // scene while the list clones it.
    GameObject* holder = GameObject::Create("templates");
    holder->SetActive(false);
    prefab = UIToolkit::AddChild(holder);
    auto* w = prefab->AddComponent<UIWidget>();
    // With the pivot at the top left, entry k at y = -100k covers -100k down to -100(k + 1); the
    // expected ranges in the tests are worked out from this.
    w->pivot = UIWidget::Pivot::TopLeft;
    w->width = 200;
    w->height = 100;
    prefab->AddComponent<RecordingRender>();
    GameObject* root = GameObject::Create("UI Root");
    GameObject* p = UIToolkit::AddChild(root);
    panel = p->AddComponent<UIPanel>();
    panel->clipping = UIPanel::Clipping::SoftClip;
    // The region is centre x, centre y, width and height: -450 plus and minus half of 400 gives
    // the two edges. Entries 2 .. 6 overlap that span.
    panel->baseClipRegion = {100, -450, 200, 400};  // content y -250 .. -650
    sv = p->AddComponent<UIScrollView>();
    sv->movement = UIScrollView::Movement::Vertical;
    GameObject* c = UIToolkit::AddChild(p);
    list = c->AddComponent<UIListView>();
    list->itemPrefab = Ref<GameObject>(prefab);
  }
  // Each value equals its index when the list starts empty, so a test can compare a renderer's
  // data directly with its key.
  void Fill(int n) {
    for (int i = 0; i < n; ++i) list->AddData(i);
  }
  // Returns the keys in the map's own iteration order. The comparisons with Range therefore also
  // need that order to be ascending.
  std::vector<int> Shown() const {
    std::vector<int> out;
    for (auto& [k, r] : list->dirCurItems) out.push_back(k);
    return out;
  }
  // Both ends are included, and a > b gives an empty vector.
  static std::vector<int> Range(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
  }
  GameObject* prefab = nullptr;
  UIPanel* panel = nullptr;
  UIScrollView* sv = nullptr;
  UIListView* list = nullptr;
};

}  // namespace

TEST_F(UIListViewTest, ShowsTheEntriesInViewPlusOneOnEachSide) {
  Fill(10);
  Application::RunFrame();
  // Entries 2 .. 6 overlap the view, and one spare on each side makes 1 .. 7.
  EXPECT_EQ(Shown(), Range(1, 7));
  // Seven shown entries took seven renderers, numbered through itemId; later tests watch this
  // number to see whether more were made.
  EXPECT_EQ(list->itemId, 7);
  for (auto& [k, r] : list->dirCurItems) {
    EXPECT_EQ(r->__index, k);
    EXPECT_EQ(r->transform()->localPosition, Vector3(0, -100.0f * k, 0));
    // A vector of exactly one value proves that the renderer was filled once in the pass, not
    // merely that it ended with the right value.
    EXPECT_EQ(static_cast<RecordingRender*>(r.get())->shown, std::vector<int>{k});
  }
  // The markers span the whole data rather than the visible part: the top one stands at entry 0
  // and the bottom one at entry 9, which is -900, although neither entry has a renderer here.
  EXPECT_EQ(list->topWidget->transform()->localPosition, Vector3(0, 0, 0));
  EXPECT_EQ(list->bottomWidget->transform()->localPosition, Vector3(0, -900, 0));
  EXPECT_EQ(list->bottomWidget->height, 100);
}

TEST_F(UIListViewTest, ScrollingReusesTheFreeListFirstInFirstOutAndMakesNothingNew) {
  Fill(10);
  Application::RunFrame();
  // Entries 1 and 2 are the ones that will leave the range, so their renderers are remembered
  // before the move.
  auto* first = list->dirCurItems.at(1);
  auto* second = list->dirCurItems.at(2);
  panel->MoveBy({0, 200, 0});  // view -450 .. -850: entries 3 .. 9
  EXPECT_EQ(Shown(), Range(3, 9));
  // Entry 1's renderer was freed first and is taken first, for entry 8; entry 2's then goes to
  // entry 9. A last-in, first-out pool would swap the two.
  EXPECT_EQ(list->dirCurItems.at(8), first);
  EXPECT_EQ(list->dirCurItems.at(9), second);
  panel->MoveBy({0, -400, 0});  // view -50 .. -450: entries 0 .. 5
  // Entries 0 .. 4 overlap the view. The spare above would be -1 and is cut off at 0, so six
  // entries are shown instead of seven.
  EXPECT_EQ(Shown(), Range(0, 5));
  // Still seven renderers made in total: six are in use and the seventh waits in the free list,
  // deactivated.
  EXPECT_EQ(list->itemId, 7);
  EXPECT_EQ(list->unUseItems.size(), 1u);
  EXPECT_FALSE(list->unUseItems[0]->gameObject()->activeSelf());
}

TEST_F(UIListViewTest, AnEmptyListKeepsBothMarkersAtTheFirstCell) {
  Fill(3);
  Application::RunFrame();
  // A frame has run with three entries, so clearing must also take away renderers that are already
  // showing, not just the data.
  list->ClearAll();
  Application::RunFrame();
  EXPECT_TRUE(Shown().empty());
  // With no last entry there is no offset to compute, so the bottom marker falls back to the top
  // marker's place.
  EXPECT_EQ(list->bottomWidget->transform()->localPosition, list->topWidget->transform()->localPosition);
}

TEST_F(UIListViewTest, DataOperationsOutsideTheRangeChangeNothing) {
  Fill(3);
  // The arguments are value, then index. Three entries make 0 .. 2 the valid indices, so 3 is the
  // first one past the end for an update or a removal.
  list->UpdateDataAt(9, 3);
  list->RemoveDataAt(3);
  list->RemoveDataAt(-1);
  list->InsertData(7, 4);   // refused with a log line
  list->InsertData(8, -1);  // refused
  EXPECT_EQ(list->dataList.size(), 3u);
  EXPECT_TRUE(Logged(LogType::Error, "InsertData"));
  // Insertion accepts one index more than update and removal do: 3 equals the count and gives 0,
  // 1, 2, 5.
  list->InsertData(5, 3);  // at Count: appends
  // Overwriting index 0 gives 6, 1, 2, 5. RemoveData then looks for the value 1, not the index,
  // and leaves 6, 2, 5.
  list->UpdateDataAt(6, 0);
  list->RemoveData(std::any(1));
  std::vector<int> data;
  for (auto& d : list->dataList) data.push_back(std::any_cast<int>(d));
  EXPECT_EQ(data, (std::vector<int>{6, 2, 5}));
  // The comparison answers with a signed number, not a bool: negative puts a first. The data
  // becomes 2, 5, 6, so index 1 holds 5.
  list->SortData([](const std::any& a, const std::any& b) { return std::any_cast<int>(a) - std::any_cast<int>(b); });
  Application::RunFrame();
  EXPECT_EQ(std::any_cast<int>(list->dirCurItems.at(1)->data), 5);
}

TEST_F(UIListViewTest, SelectionFiresOnlyForNewValidIndices) {
  Fill(10);
  Application::RunFrame();
  int fired = 0;
  // The handler checks current while it runs; the last line of the test checks that it is null
  // again once the call is over.
  EventDelegate::Add(list->onChange, [&] {
    ++fired;
    EXPECT_EQ(UIListView::current, list);
  });
  struct Step {
    int set;
    int index, fired;
  };
  // In order: a new index fires; the same index is silent; 10 is past the last index 9 and leaves
  // 2 selected; -1 clears the selection silently; 3 fires again. The fired column is a running
  // total.
  const Step steps[] = {{2, 2, 1}, {2, 2, 1}, {10, 2, 1}, {-1, -1, 1}, {3, 3, 2}};
  for (const Step& s : steps) {
    list->SetSelectedIndex(s.set);
    EXPECT_EQ(list->selectedIndex(), s.index) << s.set;
    EXPECT_EQ(fired, s.fired) << s.set;
  }
  EXPECT_TRUE(static_cast<RecordingRender*>(list->dirCurItems.at(3))->selected);
  EXPECT_EQ(std::any_cast<int>(list->selectedData()), 3);
  // From here on, choosing the index that is already selected fires too, which takes the total
  // from 2 to 3.
  list->OpenRepeatSelect();
  list->SetSelectedIndex(3);
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(UIListView::current, nullptr);
}

TEST_F(UIListViewTest, ClicksSelectOnlyOnceTheSelectionWasTouched) {
  // The entries go straight into dataList, so no list method has run except Invalidate, which asks
  // for the pass that AddData would otherwise bring about.
  for (int i = 0; i < 10; ++i) list->dataList.push_back(i);
  list->Invalidate();
  Application::RunFrame();
  InputInjector::Click(list->dirCurItems.at(2)->gameObject());
  // The field is read directly because the getter has an effect of its own: calling it here would
  // make the next click select.
  EXPECT_EQ(list->_selectedIndex, -1);
  // The result is dropped on purpose. Calling the getter is what makes the list start listening to
  // clicks, and the same click that did nothing before now selects entry 2.
  list->selectedIndex();
  InputInjector::Click(list->dirCurItems.at(2)->gameObject());
  EXPECT_EQ(list->_selectedIndex, 2);
}

TEST_F(UIListViewTest, GridByColumnsPlacesEntriesDownEachColumn) {
  list->layout = UIListViewLayout::Grid;
  list->isCol = true;
  list->colMax = 3;
  // The wider region spans x -100 .. 300 and y 0 .. -300, which takes in the three columns of
  // three cells at a pitch of 100.
  panel->baseClipRegion = {100, -150, 400, 300};
  Fill(9);
  Application::RunFrame();
  ASSERT_TRUE(list->dirCurItems.count(4));
  // Entries run down a column first: 4 / 3 gives column 1 and 4 % 3 gives row 1, hence x 100 and y
  // -100.
  EXPECT_EQ(list->dirCurItems.at(4)->transform()->localPosition, Vector3(100, -100, 0));
  // The last entry, 8, is in column 8 / 3 = 2. The bottom marker takes that column's x but stays
  // on the top row.
  EXPECT_EQ(list->bottomWidget->transform()->localPosition, Vector3(200, 0, 0));
}

TEST_F(UIListViewTest, HeldEntryRecycledDuringADragEndsThePress) {
  // Without restriction or a drag effect, nothing pulls the content back or keeps it moving, so
  // the panel's position comes from the drags alone.
  sv->restrictWithinPanel = false;
  sv->dragEffect = UIScrollView::DragEffect::None;
  // The drag component must be on the prefab before the first pass, because the renderers are
  // cloned from it then.
  prefab->AddComponent<UIListView_DragScrollView>();
  Fill(10);
  Application::RunFrame();
  GameObject* held = list->dirCurItems.at(1)->gameObject();
  InputInjector::Press(held);
  // A small drag first: entry 1 is still in the range, so the list can record the held object and
  // the drag state.
  InputInjector::Drag(held, {0, 10});
  EXPECT_TRUE(list->isDraging);
  EXPECT_EQ(list->pressObj.get(), held);
  InputInjector::Drag(held, {0, 200});  // entry 1 leaves the range
  // The press has to end with the recycling. Otherwise the scroll view would go on following an
  // object that now waits in the pool or shows another entry.
  EXPECT_FALSE(sv->isPressed());
  EXPECT_EQ(list->pressObj.get(), nullptr);
  InputInjector::Release();
}

TEST_F(UIListViewTest, ADestroyedListLeavesThePanelScrollingSafely) {
  Fill(10);
  Application::RunFrame();
  // Destroy takes effect during the next frame, so the checks come after RunFrame.
  Destroy(list->gameObject());
  Application::RunFrame();
  EXPECT_TRUE(panel->onClipMove.empty());
  EXPECT_TRUE(sv->onDragStarted.empty());
  // The move would call a handler left behind by the dead list; getting through it is the test.
  panel->MoveBy({0, 300, 0});
}

TEST_F(UIListViewTest, HandlersOfAListThatIsGoneCallNothing) {
  // Renderers that outlive their list (the component destroyed alone) click and press into nothing.
  prefab->AddComponent<UIListView_DragScrollView>();
  Fill(10);
  Application::RunFrame();
  // The Ref shows whether the object still exists, which the test needs to know before it sends
  // input to it.
  Ref<GameObject> shown(list->dirCurItems.at(1)->gameObject());
  Destroy(list);
  Application::RunFrame();
  ASSERT_TRUE(shown);
  InputInjector::Press(shown.get());
  InputInjector::Release();
  // A list that never woke (its object inactive) but was set up by a call: its panel moves safely.
  GameObject* asleep = UIToolkit::AddChild(panel->gameObject());
  asleep->SetActive(false);
  auto* idle = asleep->AddComponent<UIListView>();
  // An inactive object never wakes, so calling Init is what hooks this list to the panel. The size
  // of 1 also proves that the destroyed list's handler is gone.
  idle->Init();
  EXPECT_EQ(panel->onClipMove.size(), 1u);
  Destroy(asleep);
  Application::RunFrame();
  panel->MoveBy({0, 100, 0});
}

// The list as the scripts see it: a Lua state with the bindings and the list as `list`.
class UIListViewScriptTest : public UIListViewTest {
 protected:
  // The base SetUp has to come first, since it creates the list that is pushed here. The bindings
  // must be registered before the push so that the object reaches Lua with its type.
  void SetUp() override {
    UIListViewTest::SetUp();
    lua::RegisterEngineBindings(state);
    RegisterUiBindings(state);
    lua::Push(state.L(), list);
    lua_setglobal(state.L(), "list");
  }
  // Numbers that come from Lua may be held as int or double, so both are accepted. Anything else
  // becomes -1000, which no entry of these tests equals, so it shows up as a mismatch.
  std::vector<int> Data() const {
    std::vector<int> out;
    for (auto& d : list->dataList) {
      if (auto* i = std::any_cast<int>(&d)) out.push_back(*i);
      else if (auto* x = std::any_cast<double>(&d)) out.push_back(static_cast<int>(*x));
      else out.push_back(-1000);
    }
    return out;
  }
  lua::State state;
};

TEST_F(UIListViewScriptTest, AnyScriptComparisonStaysWithinTheDataAndLosesNothing) {
  struct Case {
    const char* name;
    const char* compare;
    bool raises;
  };
  // The first two comparisons answer -1 for equal entries whichever way round they are asked, so
  // they are not a valid strict order. The third is valid but stops in the middle of the sort.
  const Case cases[] = {
      {"always less", "return -1", false},
      {"less or equal", "return a <= b and -1 or 1", false},
      {"raises at the fifth call", "calls = calls + 1 if calls == 5 then error('no order') end return a < b and -1 or 1", true},
  };
  for (const Case& c : cases) {
    list->ClearAll();
    // Many equal entries: an order that answers "less" both ways walks past the ends of an unguarded sort.
    state.DoString("calls = 0 for i = 1, 40 do list:AddData((i * 7) % 5) end");
    const std::vector<int> before = Data();
    const std::string script = std::string("list:SortData(function(a, b) ") + c.compare + " end)";
    if (c.raises) {
      EXPECT_THROW(state.DoString(script), lua::LuaException) << c.name;
      // The sort can only meet this if it works on something other than the live data until the
      // last comparison has returned.
      EXPECT_EQ(Data(), before) << c.name << ": a raising comparison leaves the data as it was";
      continue;
    }
    state.DoString(script);
    std::vector<int> after = Data(), sortedBefore = before;
    // Both sides are sorted here with a sound comparison, so the check is about lost or doubled
    // entries and not about order.
    std::sort(after.begin(), after.end());
    std::sort(sortedBefore.begin(), sortedBefore.end());
    EXPECT_EQ(after, sortedBefore) << c.name << ": the same entries";
    const std::vector<int> now = Data();
    // "Less or equal" still separates different values correctly, so its result must be ascending.
    // "Always less" defines no order, and only the set of entries can be checked.
    if (std::string(c.name) == "less or equal") {
      EXPECT_TRUE(std::is_sorted(now.begin(), now.end())) << c.name;
    }
  }
  Application::RunFrame();
}

TEST_F(UIListViewScriptTest, AComparisonThatChangesTheDataLeavesWhatItMade) {
  // The sorted copy was about the entries before the change: the change stands, unsorted.
  GameObject* c = UIToolkit::AddChild(panel->gameObject());
  auto* custom = c->AddComponent<UICustomScrollView>();
  lua::Push(state.L(), custom);
  lua_setglobal(state.L(), "custom");
  struct Case {
    const char* name;
    const char* target;
    const char* change;
    std::vector<int> after;
  };
  // Setting three new entries keeps the count at three, so a comparison of sizes alone would miss
  // the change and write the old entries back over 7, 8, 9.
  const Case cases[] = {
      {"list cleared", "list", "list:ClearAll()", {}},
      {"custom scroll view cleared", "custom", "custom:ClearAll()", {}},
      {"same-size data set", "list", "list.dataList = {7, 8, 9}", {7, 8, 9}},
      {"custom data set", "custom", "custom.dataList = {7, 8, 9}", {7, 8, 9}},
      {"entry added", "list", "list:AddData(5)", {3, 1, 2, 5}},
  };
  for (const Case& k : cases) {
    UIListView* target = std::string(k.target) == "list" ? list : custom;
    target->ClearAll();
    for (int v : {3, 1, 2}) target->AddData(v);
    // The done flag limits the change to the first comparison. Without it, a case such as the
    // added entry could repeat its change at later comparisons.
    state.DoString(std::string("done = false ") + k.target +
                   ":SortData(function(a, b) if not done then done = true " + k.change + " end return a - b end)");
    std::vector<int> now;
    for (auto& d : target->dataList) {
      if (auto* i = std::any_cast<int>(&d)) now.push_back(*i);
      else if (auto* x = std::any_cast<double>(&d)) now.push_back(static_cast<int>(*x));
    }
    EXPECT_EQ(now, k.after) << k.name;
  }
  Application::RunFrame();
}

TEST_F(UIListViewScriptTest, CurrentComesBackAfterAnErrorInOnChangeAndIsNilOnceTheListIsGone) {
  Fill(10);
  Application::RunFrame();
  // The pcall catches the handler's error inside the script, so the script can look at current
  // after the C++ call has been unwound by that error.
  state.DoString(R"(
    EventDelegate.Add(list.onChange, function()
      seen = UIListView.current
      error("handler fails")
    end)
    ok = pcall(function() list.selectedIndex = 2 end)
    assert(not ok, "the handler's error reaches the caller")
    assert(seen == list, "current is the list inside the handler")
    assert(UIListView.current == nil, "current is restored after the error")
  )");
  EXPECT_EQ(UIListView::current, nullptr);
  // A list destroyed while it is current is nobody's current afterwards.
  {
    // The scope makes the list current as the event call does, and the list is destroyed while the
    // scope is still open. Closing it must not bring the dead pointer back.
    CurrentScope<UIListView> scope(UIListView::current, list);
    DestroyImmediate(list->gameObject());
    state.DoString("assert(UIListView.current == nil)");
  }
  Application::RunFrame();  // the list's memory is released
  state.DoString("assert(UIListView.current == nil)");
  EXPECT_EQ(UIListView::current, nullptr);
}

TEST_F(UIListViewScriptTest, ScriptsAddToTheListsChangeEventsAsToTheOtherEventLists) {
  Fill(10);
  Application::RunFrame();
  state.DoString(R"(
    changes = 0
    assert(list.onChange.Count == 0)
    EventDelegate.Add(list.onChange, function() changes = changes + 1 end)
    assert(list.onChange.Count == 1)
    list.selectedIndex = 3
    assert(changes == 1, changes)
  )");
  // The custom scroll view's list is its base's.
  GameObject* c = UIToolkit::AddChild(panel->gameObject());
  auto* custom = c->AddComponent<UICustomScrollView>();
  lua::Push(state.L(), custom);
  lua_setglobal(state.L(), "custom");
  // Two entries make index 1 valid. No frame has run for this list, so the selection event does
  // not depend on a renderer being shown.
  custom->AddData(1);
  custom->AddData(2);
  state.DoString(R"(
    EventDelegate.Add(custom.onChange, function() customCurrent = UICustomScrollView.current end)
    custom.selectedIndex = 1
    assert(customCurrent == custom)
  )");
}

TEST_F(UIListViewScriptTest, RenderersDestroyedByAScriptAreDroppedAndReplaced) {
  Fill(20);
  Application::RunFrame();
  ASSERT_TRUE(list->dirCurItems.count(2));
  // Destroy a shown renderer, then scroll so that another is recycled and destroy that one in the pool.
  lua::Push(state.L(), list->dirCurItems.at(2));
  lua_setglobal(state.L(), "shown");
  // The script destroys the object behind the list's back, so the list still has an entry for
  // index 2 whose renderer is gone.
  state.DoString("GameObject.Destroy(shown.gameObject)");
  Application::RunFrame();
  // Fewer entries: the renderers past them go to the pool; destroy one there.
  while (list->dataList.size() > 2) list->RemoveDataAt(static_cast<int>(list->dataList.size()) - 1);
  Application::RunFrame();
  ASSERT_FALSE(list->unUseItems.empty());
  lua::Push(state.L(), list->unUseItems.front().get());
  lua_setglobal(state.L(), "parked");
  state.DoString("GameObject.Destroy(parked.gameObject)");
  Application::RunFrame();
  // Every pass walks over the gone renderers without touching them.
  list->UpdateDataList();
  // Selecting visits the renderers to pass on their state, which is another way to reach a
  // destroyed one.
  list->SetSelectedIndex(1);
  // Two entries are left, so 18 more bring the count back to 20 and fill the view again.
  Fill(18);
  Application::RunFrame();
  const std::vector<int> shown = Shown();
  // The minimum keeps the range check meaningful, because front and back need entries and a single
  // one would always count as whole.
  ASSERT_GE(shown.size(), 6u);
  EXPECT_EQ(shown, Range(shown.front(), shown.back())) << "a whole range again";
  for (auto& [k, r] : list->dirCurItems) {
    ASSERT_TRUE(r) << k;
    EXPECT_EQ(r->__index, k);
    EXPECT_TRUE(r->gameObject()->activeSelf());
  }
  // A destroyed renderer may stay in the pool as an empty reference; a living one must be
  // inactive.
  for (auto& r : list->unUseItems) EXPECT_TRUE(!r || !r->gameObject()->activeSelf());
}

TEST_F(UIListViewTest, AGridWithNoColumnsIsRefusedAndLaidOutAsOneColumn) {
  list->layout = UIListViewLayout::Grid;
  // Zero cannot serve as a divisor for rows and columns. The expected layout is that of a single
  // column: entry 2 at -200, and the last of nine entries 800 below the top marker.
  list->colMax = 0;
  Fill(9);
  Application::RunFrame();
  EXPECT_TRUE(Logged(LogType::Warning, "colMax 0"));
  EXPECT_EQ(Count(LogType::Warning), 1) << "one warning, not one per pass";
  ASSERT_TRUE(list->dirCurItems.count(2));
  EXPECT_EQ(list->dirCurItems.at(2)->transform()->localPosition, Vector3(0, -200, 0));
  EXPECT_EQ(list->bottomWidget->transform()->localPosition.y, list->topWidget->transform()->localPosition.y - 800);
}

// A renderer's SetData shrinks the data in the middle of a pass: the pass shows no index past the
// new end (and reads none), in the same frame and after it; the list twin does the same.
TEST_F(UIListViewTest, ARendererThatShrinksTheDataMidPassShowsNothingPastTheNewEnd) {
  for (bool custom : {false, true}) {
    SCOPED_TRACE(custom ? "custom scroll view" : "list view");
    GameObject* holder = GameObject::Create("shrinking templates");
    holder->SetActive(false);
    GameObject* tmpl = UIToolkit::AddChild(holder);
    auto* w = tmpl->AddComponent<UIWidget>();
    w->pivot = UIWidget::Pivot::TopLeft;
    w->width = 200;
    w->height = 100;
    tmpl->AddComponent<ShrinkingRender>();
    // The first round removes the fixture's list and the second removes the first round's, so one
    // list at a time follows the panel. The frame completes the destruction.
    Destroy(list->gameObject());
    Application::RunFrame();
    GameObject* c = UIToolkit::AddChild(panel->gameObject());
    UIListView* l = custom ? c->AddComponent<UICustomScrollView>() : c->AddComponent<UIListView>();
    l->itemPrefab = Ref<GameObject>(tmpl);
    // Fill and Shown work through this member, so it has to point to the new list before they are
    // used.
    list = l;
    ShrinkingRender::list = l;
    // Values equal indices here, so entry 3 is reached after 1 and 2 have been filled, with 4 .. 7
    // still to come in an ascending pass.
    ShrinkingRender::at = 3;  // the view shows 1 .. 7; entry 3's renderer leaves 0 .. 4
    ShrinkingRender::keep = 5;
    Fill(10);
    Application::RunFrame();
    ASSERT_EQ(l->dataList.size(), 5u);
    auto check = [&](const char* when) {
      const std::vector<int> shown = Shown();
      ASSERT_FALSE(shown.empty()) << when;
      EXPECT_LE(shown.back(), 4) << when;
      EXPECT_EQ(shown, Range(shown.front(), shown.back())) << when;
      for (auto& [k, r] : l->dirCurItems) {
        EXPECT_EQ(r->__index, k) << when;
        // A renderer shown for an index that had just been removed would have no value to return.
        EXPECT_TRUE(r->GetData().has_value()) << when << ": " << k;
      }
    };
    check("in the frame of the pass");
    // No entry has the value -1, so the next pass runs without another change and shows the
    // settled state.
    ShrinkingRender::at = -1;
    Application::RunFrame();
    check("after the next pass");
  }
  // The static pointer would otherwise outlast the list and reach a later test.
  ShrinkingRender::list = nullptr;
}

// Entries a script's comparison finds equal keep their order, in the list and its twin.
TEST_F(UIListViewScriptTest, ASortKeepsTheOrderOfEntriesThatCompareEqual) {
  GameObject* c = UIToolkit::AddChild(panel->gameObject());
  auto* custom = c->AddComponent<UICustomScrollView>();
  lua::Push(state.L(), custom);
  lua_setglobal(state.L(), "custom");
  for (const char* target : {"list", "custom"}) {
    SCOPED_TRACE(target);
    // The keys repeat 1, 2, 0 while id counts up in insertion order, so each key has at least
    // twelve entries. Between neighbours, either the key rises or the id does. Count is used from
    // zero here, while dataList arrives as a Lua table that starts at 1, hence i + 1.
    state.DoString(std::string("target = ") + target + R"(
      target:ClearAll()
      for i = 1, 37 do target:AddData({ key = (i * 7) % 3, id = i }) end
      target:SortData(function(a, b) return a.key - b.key end)
      local last
      for i = 0, target.Count - 1 do
        local e = target.dataList[i + 1]
        if last then
          assert(last.key <= e.key, "sorted by key at " .. i)
          assert(last.key < e.key or last.id < e.id, "equal keys keep their order at " .. i)
        end
        last = e
      end
    )");
  }
  Application::RunFrame();
}
