// Panels that clip and scroll, widget corners and bounds, the scroll view's drag, momentum,
// spring and bars, the drag-to-scroll component and screen-point input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/runtime/Application.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/UIMath.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIToolkit.h"
#include "engine/ui/UIWidget.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// A vertical scroll view: the panel clips (0, 0, 200, 400) and the content holds ten rows of
// 200 x 100 from y = 200 down to y = -800.
class ScrollViewTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InputInjector::Reset();
    root = GameObject::Create("UI Root");
    GameObject* p = UIToolkit::AddChild(root);
    p->name = "Scroll";
    panel = p->AddComponent<UIPanel>();
    panel->clipping = UIPanel::Clipping::SoftClip;
    // The region is a centre and a size, so it covers y from 200 down to -200.
    panel->baseClipRegion = {0, 0, 200, 400};
    sv = p->AddComponent<UIScrollView>();
    sv->movement = UIScrollView::Movement::Vertical;
    // The rows hang below the panel's own object, so moving the panel carries them along;
    // scrolling is nothing but such a move.
    content = UIToolkit::AddChild(p);
    for (int k = 0; k < 10; ++k) {
      GameObject* row = UIToolkit::AddChild(content);
      row->name = "row" + std::to_string(k);
      auto* w = row->AddComponent<UIWidget>();
      w->pivot = UIWidget::Pivot::TopLeft;
      w->width = 200;
      w->height = 100;
      // With a top left pivot this is the row's upper left corner: row 9 starts at 200 - 900 =
      // -700 and ends at -800.
      row->transform()->localPosition = {-100, 200.0f - 100.0f * k, 0};
      rows.push_back(row);
    }
  }
  void TearDown() override {
    InputInjector::Reset();
    // The hooks are static and may refer to locals of the test that set them, so they are cleared
    // before the next test.
    UICamera::onPressHook = nullptr;
    UICamera::onReleaseHook = nullptr;
    EngineTest::TearDown();
  }
  // The scroll position: 0 shows the top of the content, and 600 the bottom, since 1000 of content
  // passes through a clip of 400.
  float y() const { return panel->transform()->localPosition.y; }

  GameObject* root = nullptr;
  GameObject* content = nullptr;
  UIPanel* panel = nullptr;
  UIScrollView* sv = nullptr;
  std::vector<GameObject*> rows;
};

}  // namespace

TEST_F(ScrollViewTest, MovingThePanelShiftsTheClipAndRunsItsHandlers) {
  int a = 0, b = 0, c = 0;
  int ta = 0, tb = 0, tc = 0;  // their addresses are the owner tags
  panel->AddClipMove([&](UIPanel*) { ++a; }, &ta);
  panel->AddClipMove([&](UIPanel*) { ++b; }, &tb);
  panel->MoveBy({10, 30, 0});
  EXPECT_EQ(panel->transform()->localPosition, Vector3(10, 30, 0));
  // The clip offset moves against the transform by the same amount, so the window stays in place
  // on the screen while the content slides under it.
  EXPECT_EQ(panel->clipOffset(), Vector2(-10, -30));
  EXPECT_EQ(panel->finalClipRegion().y, -30);
  EXPECT_EQ(a + b, 2);
  // A handler is removed by the owner tag it was added with, and the result tells whether one was
  // found.
  EXPECT_TRUE(panel->RemoveClipMove(&ta));
  panel->MoveBy({0, 1, 0});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  // This replaces the whole list: b stays at 2 from here on and only c counts.
  panel->SetOnlyClipMove([&](UIPanel*) { ++c; }, &tc);
  panel->MoveBy({0, 1, 0});
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 1);
  panel->RemoveAllClipMove();
  panel->MoveBy({0, 1, 0});
  EXPECT_EQ(c, 1);
}

TEST_F(ScrollViewTest, WidgetCornersFollowPivotAndTransformAndVisibilityTheClip) {
  struct Case {
    UIWidget::Pivot pivot;
    Vector3 bl, tr;
  };
  const Case cases[] = {
      {UIWidget::Pivot::TopLeft, {0, -100, 0}, {200, 0, 0}},
      {UIWidget::Pivot::Center, {-100, -50, 0}, {100, 50, 0}},
      {UIWidget::Pivot::BottomRight, {-200, 0, 0}, {0, 100, 0}},
  };
  auto* w = rows[0]->GetComponent<UIWidget>();
  for (const Case& c : cases) {
    w->pivot = c.pivot;
    Vector3 l[4], wc[4];
    w->GetLocalCorners(l);
    w->GetWorldCorners(wc);
    EXPECT_EQ(l[0], c.bl);
    EXPECT_EQ(l[2], c.tr);
    // Corner 0 is the bottom left and corner 2 the top right. The panel has not moved yet, so a
    // world corner is the local one plus the row's own position.
    EXPECT_EQ(wc[0], c.bl + Vector3(-100, 200, 0));
  }
  // The visibility checks below count on the row hanging down from its position, as SetUp placed
  // it.
  w->pivot = UIWidget::Pivot::TopLeft;
  // Rows 0..3 lie in the clip (y 200 .. -200), row 4 starts at its bottom edge.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(rows[k]->GetComponent<UIWidget>()->isVisible(), k < 4) << k;
  // Moving up by 300 puts the clip over y -100 to -500 of the content. Row 2 ends at -100 and only
  // touches the edge, which does not count as visible; row 6, from -400 to -500, is inside.
  panel->MoveBy({0, 300, 0});
  EXPECT_FALSE(rows[2]->GetComponent<UIWidget>()->isVisible());
  EXPECT_TRUE(rows[6]->GetComponent<UIWidget>()->isVisible());
  // Zero alpha hides a widget even where the clip would show it.
  rows[6]->GetComponent<UIWidget>()->SetAlpha(0);
  EXPECT_FALSE(rows[6]->GetComponent<UIWidget>()->isVisible());
}

TEST_F(ScrollViewTest, RelativeBoundsHonourInactiveAndChildrenSwitches) {
  rows[9]->SetActive(false);
  struct Case {
    bool inactive, children;
    float minY, maxY;
  };
  // The inactive row 9 covers -700 to -800, so counting it moves the lower bound. Without children
  // nothing is left to measure, as the content object has no widget of its own, and the bounds are
  // zero.
  const Case cases[] = {{false, true, -700, 200}, {true, true, -800, 200}, {false, false, 0, 0}};
  for (const Case& c : cases) {
    Bounds b = UIMath::CalculateRelativeWidgetBounds(panel->transform(), content->transform(), c.inactive, c.children);
    EXPECT_EQ(b.min.y, c.minY);
    EXPECT_EQ(b.max.y, c.maxY);
  }
  // With children off, a widget on the object itself still counts: row 1 covers 100 down to 0,
  // measured from the content.
  Bounds row = UIMath::CalculateRelativeWidgetBounds(content->transform(), rows[1]->transform(), false, false);
  EXPECT_EQ(row.min, Vector3(-100, 0, 0));
  EXPECT_EQ(row.max, Vector3(100, 100, 0));
}

TEST_F(ScrollViewTest, ConstrainOffsetKeepsContentEdgesAtTheClipEdges) {
  struct Case {
    Vector2 min, max;
    float dy;
  };
  // dy is how far the content must move to fit the clip's 200 to -200. A top at 150 needs 200 -
  // 150 = 50, a top at 250 needs -50.
  const Case cases[] = {
      {{-100, -800}, {100, 200}, 0},     // tall content, top at the top
      {{-100, -800}, {100, 150}, 50},    // tall content pulled below the top
      {{-100, -150}, {100, 250}, -50},   // as tall as the clip, above it
      {{-100, -100}, {100, 100}, 0},     // inside
      {{-100, -250}, {100, -150}, 50},   // short and below: its bottom comes up to the edge
  };
  for (const Case& c : cases) EXPECT_EQ(panel->CalculateConstrainOffset(c.min, c.max).y, c.dy) << c.max.y;
}

TEST_F(ScrollViewTest, DragMovesTheContentAndReleaseSpringsItBack) {
  int started = 0, finished = 0, moves = 0;
  sv->onDragStarted.Add([&] { ++started; });
  sv->onDragFinished.Add([&] { ++finished; });
  panel->AddClipMove([&](UIPanel*) { ++moves; }, this);
  sv->Press(true);
  // A press alone is not a drag; the first move starts it and runs onDragStarted once.
  EXPECT_FALSE(sv->isDragging());
  sv->Drag({40, 50});  // vertical only
  EXPECT_TRUE(sv->isDragging());
  sv->Drag({0, 50});
  EXPECT_EQ(panel->transform()->localPosition, Vector3(0, 100, 0));
  EXPECT_EQ(panel->clipOffset(), Vector2(0, -100));
  EXPECT_EQ(started, 1);
  EXPECT_EQ(moves, 2);
  // Momentum left from the drag would carry the panel on after the release, so it is cleared to
  // test the release by itself.
  sv->currentMomentum = Vector3::zero();
  sv->Press(false);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(y(), 100);  // inside: no spring

  // Pulled 60 below the top: dragging past the edge moves at half speed, release springs back.
  sv->Press(true);
  sv->Drag({0, -100});
  // The step before this one brought y back to 0. This one starts at the edge and counts in full,
  // to -40; the next starts beyond it and counts half, to -60.
  sv->Drag({0, -40});
  sv->Drag({0, -40});
  EXPECT_EQ(y(), -60);
  sv->currentMomentum = Vector3::zero();
  sv->Press(false);
  ASSERT_NE(panel->GetComponent<SpringPanel>(), nullptr);
  Application::RunFrames(30);
  // The spring ends exactly on its target, not just near it. It then disables itself and stays on
  // the object.
  EXPECT_EQ(y(), 0);
  EXPECT_NEAR(panel->clipOffset().y, 0, 1e-3);
  EXPECT_FALSE(panel->GetComponent<SpringPanel>()->enabled());
  EXPECT_EQ(finished, 2);
}

TEST_F(ScrollViewTest, ReleaseRestrictsAtOnceWithoutDragEffect) {
  sv->dragEffect = UIScrollView::DragEffect::None;
  sv->Press(true);
  sv->Drag({0, 2000});
  EXPECT_EQ(y(), 2000);
  sv->Press(false);
  // The content's bottom at -800 has to rise to the clip's bottom at -200, which is 600. With no
  // drag effect this happens within the release, before any frame.
  EXPECT_EQ(y(), 600);  // the bottom row's bottom at the clip's bottom
  EXPECT_EQ(sv->currentMomentum, Vector3::zero());
}

TEST_F(ScrollViewTest, MomentumCarriesOnAfterReleaseAndStops) {
  sv->dragEffect = UIScrollView::DragEffect::Momentum;
  int stopped = 0, momentum = 0;
  sv->onStoppedMoving.Add([&] { ++stopped; });
  sv->onMomentumMove.Add([&] { ++momentum; });
  sv->Press(true);
  sv->Drag({0, 100});
  // Read before the release, because the momentum is used up as the panel coasts.
  Vector3 m = sv->currentMomentum;
  EXPECT_GT(m.y, 0);
  sv->Press(false);
  Application::RunFrames(60);
  // The whole way coasted equals the momentum at release, so the end can be worked out from m.
  EXPECT_NEAR(y(), 100 + m.y, 0.02);
  EXPECT_EQ(stopped, 1);
  EXPECT_GT(momentum, 1);
}

TEST_F(ScrollViewTest, ContentThatFitsDoesNotDragWhenAsked) {
  // Rows 0 to 3 are left, 400 high in a clip of 400, which just fits.
  for (int k = 4; k < 10; ++k) rows[k]->SetActive(false);
  sv->disableDragIfFits = true;
  // The view keeps the content bounds it measured, so it must be told when rows are switched on or
  // off. Row 4 later makes the content 500 high, and the same drag then moves it.
  sv->InvalidateBounds();
  sv->Press(true);
  sv->Drag({0, 50});
  EXPECT_EQ(y(), 0);
  sv->Press(false);
  rows[4]->SetActive(true);
  sv->InvalidateBounds();
  sv->Press(true);
  sv->Drag({0, 50});
  EXPECT_EQ(y(), 50);
}

TEST_F(ScrollViewTest, ScrollBarFollowsTheContentAndKeepsItsSizeWhenAsked) {
  auto* barObj = UIToolkit::AddChild(root);
  auto* bar = barObj->AddComponent<UIScrollBar>();
  bar->barSize = 0.25f;
  sv->verticalScrollBar = Ref<UIScrollBar>(bar);
  for (bool autoSize : {true, false}) {
    sv->autoScrollSize = autoSize;
    sv->ResetPosition();
    EXPECT_EQ(bar->value, 0);
    // The automatic size is the visible share of the content, 400 / 1000 = 0.4; otherwise the bar
    // keeps the 0.25 it was given.
    EXPECT_FLOAT_EQ(bar->barSize, autoSize ? 0.4f : 0.25f);
    sv->SetDragAmount(0, 1, true);
    EXPECT_EQ(y(), 600);
    EXPECT_EQ(bar->value, 1);
    // The amount is a share of the scroll range, not of the content height: half of 600 is 300.
    sv->SetDragAmount(0, 0.5f, true);
    EXPECT_EQ(y(), 300);
    EXPECT_FLOAT_EQ(bar->value, 0.5f);
    // The first pass left 0.4 in the bar; without this the second could not show that 0.25 is
    // kept.
    bar->barSize = 0.25f;
  }
}

TEST_F(ScrollViewTest, DragScrollViewForwardsInputAndReleasesThePressWhenDisabled) {
  int finished = 0;
  sv->onDragFinished.Add([&] { ++finished; });
  auto* item = rows[1]->AddComponent<UIDragScrollView>();
  InputInjector::Press(rows[1]);
  InputInjector::Drag(rows[1], {0, 30});
  // The test never assigned a scroll view: the component finds the one above it in the hierarchy.
  EXPECT_EQ(item->scrollView.get(), sv);
  EXPECT_EQ(y(), 30);
  EXPECT_TRUE(sv->isDragging());
  // Disabling the component in mid-press must end the press as a release would, or the view would
  // stay pressed with nobody left to let go.
  item->SetEnabled(false);
  EXPECT_FALSE(sv->isPressed());
  EXPECT_EQ(finished, 1);
}

TEST_F(ScrollViewTest, ScreenPointInputHitsTheTopmostColliderAndDragsByTheMove) {
  for (int k : {1, 2}) {
    auto* c = UIToolkit::AddWidgetCollider(rows[k]);
    ASSERT_NE(c, nullptr);
    rows[k]->AddComponent<UIDragScrollView>();
  }
  // A second widget over row 1 with a higher depth.
  GameObject* over = UIToolkit::AddChild(content);
  auto* ow = over->AddComponent<UIWidget>();
  ow->depth = 5;
  ow->width = 20;
  ow->height = 20;
  over->transform()->localPosition = {0, 50, 0};
  UIToolkit::AddWidgetCollider(over);
  // The point lies on row 1 as well, and the higher depth wins. The other points hit row 1 (y 100
  // to 0), row 2 (0 to -100) and, at x = 500, nothing.
  EXPECT_EQ(InputInjector::Raycast({0, 50}), over);
  EXPECT_EQ(InputInjector::Raycast({50, 50}), rows[1]);
  EXPECT_EQ(InputInjector::Raycast({50, -50}), rows[2]);
  EXPECT_EQ(InputInjector::Raycast({500, -50}), nullptr);

  std::vector<Vector2> presses, releases;
  UICamera::onPressHook = [&](Vector2 p) { presses.push_back(p); };
  UICamera::onReleaseHook = [&](Vector2 p) { releases.push_back(p); };
  InputInjector::Press(Vector2{50, -50});
  InputInjector::DragTo(Vector2{50, -10});
  // The drag is the difference between the points: from -50 to -10 is 40.
  EXPECT_EQ(y(), 40);
  InputInjector::Release(Vector2{50, 20});
  // The release first applies the rest of the way, from -10 to 20, and 40 + 30 = 70. No frame has
  // run since, so momentum adds nothing yet.
  EXPECT_EQ(y(), 70);
  // The hooks get the screen point once for the press and once for the release; the move between
  // them reaches neither.
  EXPECT_EQ(presses, std::vector<Vector2>{Vector2(50, -50)});
  EXPECT_EQ(releases, std::vector<Vector2>{Vector2(50, 20)});
}
