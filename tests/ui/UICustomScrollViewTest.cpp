// The custom scroll view: the jump to an entry, the panel alignment, the callbacks per pass and
// per movement, the data re-set on scrolling, and ClearAll leaving the entries until invalidated.
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UIToolkit.h"
#include "tests/support/EngineFixture.h"
#include "ui/lists/UICustomScrollView.h"

using namespace engine;

namespace {

// Drives a vertical custom list of 20 entries, each 200 x 100, inside a soft-clipped panel that is
// 400 high, so four entries fill the view and six are kept. The fixture builds an inactive
// template whose render records its calls, then feeds the list and counts its passes and
// movements. Entries appear when a frame runs, which is why the tests run one before they read the
// shown items or move the panel.
class CountingRender : public UIItemRender {
 public:
  int sets = 0;
  std::vector<std::string>* order = nullptr;
  void SetData(std::any v) override {
    UIItemRender::SetData(v);
    ++sets;
    if (order) order->push_back("data");
  }
  void SetSelected(bool v) override {
    if (order && v) order->push_back("sel");
  }
};

class UICustomScrollViewTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The flag is static because a new fixture is built for each test, while the registration is
    // made once for the whole run.
    static bool registered = false;
    if (!registered) {
      ComponentRegistry::Register<CountingRender>("CountingRender");
      registered = true;
    }
    GameObject* holder = GameObject::Create("templates");
    holder->SetActive(false);
    GameObject* prefab = UIToolkit::AddChild(holder);
    auto* w = prefab->AddComponent<UIWidget>();
    w->pivot = UIWidget::Pivot::TopLeft;
    w->width = 200;
    w->height = 100;
    prefab->AddComponent<CountingRender>();
    GameObject* p = UIToolkit::AddChild(GameObject::Create("UI Root"));
    panel = p->AddComponent<UIPanel>();
    panel->clipping = UIPanel::Clipping::SoftClip;
    // The centre y of -200 and the height of 400 put the top edge at 0, where entry 0 starts.
    panel->baseClipRegion = {100, -200, 200, 400};  // content y 0 .. -400
    p->AddComponent<UIScrollView>()->movement = UIScrollView::Movement::Vertical;
    list = UIToolkit::AddChild(p)->AddComponent<UICustomScrollView>();
    list->itemPrefab = Ref<GameObject>(prefab);
    list->renderCallBack = [this] { ++passes; };
    list->onMove = [this] { ++moves; };
    for (int i = 0; i < 20; ++i) list->AddData(i);
  }
  // Dereferences begin() unchecked, so call it only while entries are shown.
  int First() const { return list->dirCurItems.begin()->first; }
  UIPanel* panel = nullptr;
  UICustomScrollView* list = nullptr;
  int passes = 0, moves = 0;
};

}  // namespace

TEST_F(UICustomScrollViewTest, JumpsToAnEntryAndKeepsThePanelAligned) {
  Application::RunFrame();
  EXPECT_EQ(First(), 0);
  EXPECT_EQ(list->currentShows.size(), 6u);  // 0 .. 5
  // Three entries of 100 put the clip offset at -300. The panel moves 300 the other way, and the
  // next frame keeps entry 2 as the one above the view.
  list->updateView(3);
  EXPECT_EQ(panel->clipOffset(), Vector2(0, -300));
  EXPECT_EQ(panel->transform()->localPosition, Vector3(45, 300, 0));
  Application::RunFrame();
  EXPECT_EQ(First(), 2);
  EXPECT_EQ(list->currentShows.front()->__index, 2);

  // Without the scroll view's restriction, which would itself take the clip x back.
  list->mScrollView.reset();
  // Only x is disturbed. Keeping y leaves the jump in place, so the pass has just the sideways
  // shift to undo.
  panel->SetClipOffset({12, panel->clipOffset().y});
  list->Invalidate();
  Application::RunFrame();
  EXPECT_EQ(panel->clipOffset().x, 0);
  EXPECT_EQ(panel->transform()->localPosition.x, 45);
}

TEST_F(UICustomScrollViewTest, EveryMovementResetsTheShownDataAndCallsBack) {
  Application::RunFrame();
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(moves, 0);
  auto* r = static_cast<CountingRender*>(list->dirCurItems.at(2));
  int before = r->sets;
  // Each move runs a pass at once, without a frame: passes go from 1 to 3 and entry 2 gets its
  // data twice more.
  panel->MoveBy({0, 10, 0});
  panel->MoveBy({0, 10, 0});
  EXPECT_EQ(moves, 2);
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(r->sets, before + 2);
  Application::RunFrame();
  EXPECT_EQ(passes, 4) << "the movement left the list invalid until the frame's end";

  // The selection is shown before the data is set.
  std::vector<std::string> order;
  r->order = &order;
  list->selectedIndex();
  list->SetSelectedIndex(2);
  // Drops what the selection itself may have logged, so that the order comes from the single pass
  // below.
  order.clear();
  list->Invalidate();
  Application::RunFrame();
  EXPECT_EQ(order, (std::vector<std::string>{"sel", "data"}));
  // The vector ends with this test body while the render still exists, so the pointer must not
  // outlive it.
  r->order = nullptr;
}

TEST_F(UICustomScrollViewTest, ClearAllLeavesTheEntriesUntilInvalidated) {
  Application::RunFrame();
  // Clearing alone does not rebuild: a whole frame later the six entries are still there, and
  // Invalidate is what makes the next frame remove them.
  list->ClearAll();
  Application::RunFrame();
  EXPECT_EQ(list->dirCurItems.size(), 6u);
  int before = passes;
  list->Invalidate();
  Application::RunFrame();
  EXPECT_TRUE(list->dirCurItems.empty());
  EXPECT_EQ(passes, before) << "no callback for a pass without entries";
  EXPECT_EQ(list->currentShows.size(), 6u) << "the last array stays";
}
