// The drag selectors and the draggable panel under injected touches on the virtual clock: the
// carousel's steps, previews, delayed release and drag lock; the turning selector's inertia and
// reversal; the panel kept inside the view per axis and held by one finger; their script surface.
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/GameVars.h"
#include "core/base/LuaMainState.h"
#include "core/base/TickUtils.h"
#include "core/startup/LuaBindings.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/Application.h"
#include "engine/scene/Camera.h"
#include "engine/runtime/Input.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIToolkit.h"
#include "engine/ui/UITweener.h"
#include "engine/ui/UIWidget.h"
#include "tests/core/CoreTestFixture.h"
#include "ui/CircleDragManager.h"
#include "ui/DragManager.h"
#include "ui/DragSlot.h"
#include "ui/UIDragPanel.h"

using namespace engine;

namespace {

// Drives the two selectors and the draggable panel with injected touches and checks the result
// frame by frame. The virtual clock moves 0.05 s per RunFrame, so timers, tweens and inertia
// advance when a test runs frames and the numbers are repeatable. Helpers build the scene, a touch
// goes in through InputInjector on a pad or a screen point, and the test then reads selection,
// offset, positions and scales. Injected touches are shared state, so they are reset on both sides
// of a test. The slot arithmetic is tested apart, without a scene.
class DragSelectorsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Application::UseVirtualClock(0.05);
    InputInjector::Reset();
    GameVars::tickUtils = GameObject::Create("ticks")->AddComponent<TickUtils>();
  }
  void TearDown() override {
    InputInjector::Reset();
    CoreTest::TearDown();
  }
  static GameObject* Child(GameObject* parent, const std::string& name) {
    GameObject* go = UIToolkit::AddChild(parent);
    go->name = name;
    return go;
  }
  // Twelve items on slots 100 apart, slot k scaled 1 - 0.05 k, each with "panel" holding
  // "effect" and "bgBlack".
  std::vector<GameObject*> Items(int n = 12) {
    // The items share one parent, so their localPosition can be compared directly with the slot
    // positions.
    GameObject* ring = GameObject::Create("ring");
    std::vector<GameObject*> out;
    for (int k = 0; k < n; ++k) {
      GameObject* item = Child(ring, "item" + std::to_string(k));
      item->transform()->localPosition = {100.0f * k, 0, 0};
      item->AddComponent<UIWidget>();
      GameObject* panel = Child(item, "panel");
      panel->AddComponent<UIWidget>();
      Child(panel, "effect");
      Child(panel, "bgBlack");
      out.push_back(item);
    }
    return out;
  }
  // Entry k is the scale of slot k, matching the slots of Items: 1 for slot 0, 0.95 for slot 1,
  // down to 0.45 for slot 11. Pass the same n to both.
  static std::vector<float> Scales(int n = 12) {
    std::vector<float> s;
    for (int k = 0; k < n; ++k) s.push_back(1 - 0.05f * k);
    return s;
  }
  // Builds a ready carousel of twelve items with item 0 selected, and hands back the pad that
  // takes the drags and the items through its reference parameters. Callers run 0.5 s afterwards
  // where the drag itself must count, so that the opening animation and its lock are over.
  CircleDragManager* Carousel(GameObject*& pad, std::vector<GameObject*>& items) {
    pad = GameObject::Create("pad");
    GameObject* go = GameObject::Create("carousel");
    // Kept inactive until GoDrag is set, so the component first becomes active with its pad in
    // place.
    go->SetActive(false);
    auto* m = go->AddComponent<CircleDragManager>();
    m->GoDrag = Ref<GameObject>(pad);
    go->SetActive(true);
    items = Items();
    // The scales per slot go in first, then the items that are laid out on those slots.
    m->InitCircleDragManagerData(Scales());
    m->InitCircleDragManager(items, 0);
    return m;
  }
  // Turns seconds into whole frames of 0.05 s: 0.1 gives 2 frames, 0.5 gives 10. Rounding matters
  // because the float quotient may fall just below a whole number, and truncation would then drop
  // a frame.
  static void RunSeconds(float s) {
    for (int i = 0; i < static_cast<int>(std::lround(s / 0.05f)); ++i) Application::RunFrame();
  }
};

// A drag of 80 is one full step. It changes the selection during the drag itself, before the
// release, and uses up the offset; the release adds no second step.
TEST_F(DragSelectorsTest, ACarouselStepsOneFullDragRightAndBackLeft) {
  GameObject* pad;
  std::vector<GameObject*> items;
  CircleDragManager* m = Carousel(pad, items);
  RunSeconds(0.5f);
  // The steps build on each other: from 0 a right drag wraps back to 11, a left drag returns to 0,
  // the next left goes on to 1, and a right drag ends at 0.
  struct Step {
    float dx;
    int selection;
  } steps[] = {{80, 11}, {-80, 0}, {-80, 1}, {80, 0}};
  for (const Step& s : steps) {
    InputInjector::Drag(pad, {s.dx, 0});
    EXPECT_EQ(m->CurSelectIndex(), s.selection) << s.dx;
    EXPECT_EQ(m->dragOffset, Vector2(0, 0));
    EXPECT_TRUE(m->beginChangeNextPos);
    InputInjector::Release();
    RunSeconds(0.5f);
    // The flag is up while the items move to their new slots and must be down again once the
    // animation is over.
    EXPECT_FALSE(m->beginChangeNextPos);
    // The selected item stands on slot 0; every item on its slot, scaled.
    for (int i = 0; i < 12; ++i) {
      // The slot is the item's distance after the selection, wrapped. With 11 selected, item 0 is
      // on slot 1: x = 100 and scale 0.95.
      int slot = m->GetCorrectIndex(i);
      EXPECT_EQ(items[i]->transform()->localPosition, Vector3(100.0f * slot, 0, 0)) << i;
      EXPECT_NEAR(items[i]->transform()->Find("panel")->localScale.x, 1 - 0.05f * slot, 1e-5) << i;
    }
    EXPECT_EQ(m->GetCorrectIndex(s.selection), 0);
    // The featured item, six slots from the selection, shows its effect and hides its shade.
    for (int i = 0; i < 12; ++i) {
      // The distance is not wrapped, yet with twelve items exactly one is featured: item 5 for
      // selection 11, item 6 for 0 and item 7 for 1.
      bool featured = std::abs(s.selection - i) == 6;
      EXPECT_EQ(items[i]->transform()->Find("panel/effect")->gameObject()->activeSelf(), featured) << i;
      EXPECT_EQ(items[i]->transform()->Find("panel/bgBlack")->gameObject()->activeSelf(), !featured) << i;
    }
  }
}

TEST(DragSlotTest, AnyIndexWrapsIntoTheSlotsAndNoSlotsGiveZero) {
  struct Case {
    int v, n, slot;
  };
  // Negative values count back from the end: -20 + 24 = 4, and -1000001 is 5 past a multiple of
  // 12, so it gives 12 - 5 = 7. Zero slots must answer 0, since a remainder by zero is undefined.
  const Case cases[] = {{-1, 12, 11}, {-12, 12, 0}, {-20, 12, 4}, {-1000001, 12, 7}, {12, 12, 0},
                        {11, 12, 11}, {5, 0, 0},    {-3, 0, 0},   {0, 1, 0},        {-7, 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(WrapDragSlot(c.v, c.n), c.slot) << c.v << " of " << c.n;
  // Selections on both sides of the valid range 0 to 11 are tried, because the result is used as a
  // slot and must be inside it whatever the selection.
  for (int selected : {-20, -1, 0, 5, 11, 12, 40})
    for (int i = 0; i < 12; ++i) {
      const int k = DragSlotFrom(i, selected, 12);
      EXPECT_TRUE(k >= 0 && k < 12) << i << " from " << selected;
    }
  EXPECT_EQ(DragSlotFrom(3, 1, 0), 0);
}

// The setter wraps what it is given, but the field can be written past it, so the stepping code
// has to cope with a raw negative selection. In C++ the remainder of a negative number is not
// positive, which would give a slot below 0.
TEST_F(DragSelectorsTest, ASelectionFarBelowZeroStillStepsWithinTheSlots) {
  GameObject* pad;
  std::vector<GameObject*> items;
  CircleDragManager* m = Carousel(pad, items);
  RunSeconds(0.5f);
  m->SetCurSelectIndex(-20);
  // -20 + 2 x 12 = 4.
  EXPECT_EQ(m->CurSelectIndex(), 4);
  m->curSelectIndex = -20;  // a script may write the field itself
  for (float dx : {80.0f, -80.0f}) {
    InputInjector::Drag(pad, {dx, 0});
    InputInjector::Release();
    RunSeconds(0.5f);
  }
  // Only the range is checked here; which items end up on which slots is the matter of the step
  // test above.
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(m->GetCorrectIndex(i) >= 0 && m->GetCorrectIndex(i) < 12);
}

// A drag shorter than 80 leaves the selection alone and only sets preview targets, in proportion
// to the distance. The release then waits 0.1 s and either steps, when at least half the way was
// covered in these cases, or goes back.
TEST_F(DragSelectorsTest, APartDragPreviewsAndItsReleaseStepsOrRecoversAfterATenth) {
  struct Case {
    float dx;
    int after;          // selection once the release timer fired
    float previewItem1; // target x of item 1 in the preview
  } cases[] = {
      {-50, 1, 100 - 100 * 0.625f},  // 62.5 % of the step towards slot 0
      {-30, 0, 100 - 100 * 0.375f},  // less than half: recovered
      {50, 11, 100 + 100 * 0.625f},  // rightwards: item 1 moves to slot 2
      {30, 0, 100 + 100 * 0.375f},
  };
  // Each case builds its own carousel, so every drag starts from selection 0 and a zero offset.
  for (const Case& c : cases) {
    GameObject* pad;
    std::vector<GameObject*> items;
    CircleDragManager* m = Carousel(pad, items);
    RunSeconds(0.5f);
    InputInjector::Drag(pad, {c.dx, 0});
    EXPECT_EQ(m->CurSelectIndex(), 0) << c.dx;
    // The tween's target is read, not the current position, so no frame has to run first. For -50
    // the share is 50 / 80 = 0.625 and item 1 heads from 100 to 37.5; for 50 it heads to 162.5.
    EXPECT_NEAR(items[1]->GetComponent<TweenPosition>()->to.x, c.previewItem1, 1e-4) << c.dx;
    float p = std::fabs(c.dx) / 80;
    // Item 1 starts at the scale of slot 1, 0.95, and goes towards 1 on a left drag or 0.9 on a
    // right one. For -50 that is 0.95 + 0.05 x 0.625 = 0.98125, for 50 it is 0.91875.
    float scale1 = 0.95f + ((c.dx < 0 ? 1.0f : 0.9f) - 0.95f) * p;
    EXPECT_NEAR(items[1]->transform()->Find("panel")->GetComponent<TweenScale>()->to.x, scale1, 1e-5) << c.dx;
    // The selected item, the one before it (none at 0) and item 11 at selection 0 turn transparent.
    EXPECT_EQ(items[0]->transform()->Find("panel")->GetComponent<UIWidget>()->alpha(), 0) << c.dx;
    // Item 11 is the neighbour of item 0 across the wrap; item 5, away from that seam, stays
    // opaque.
    EXPECT_EQ(items[11]->transform()->Find("panel")->GetComponent<UIWidget>()->alpha(), 0) << c.dx;
    EXPECT_EQ(items[5]->transform()->Find("panel")->GetComponent<UIWidget>()->alpha(), 1) << c.dx;
    InputInjector::Release();
    // One frame is 0.05 s, half the release delay, so nothing may have been decided yet. The two
    // frames run below bring the total to 0.15 s and the timer has fired.
    Application::RunFrame();
    EXPECT_EQ(m->CurSelectIndex(), 0) << c.dx << ": not before 0.1 s";
    EXPECT_FALSE(m->beginChangeNextPos) << c.dx;
    RunSeconds(0.1f);
    EXPECT_EQ(m->CurSelectIndex(), c.after) << c.dx;
    // Going back is animated as well, so the flag is raised for the 30 and -30 cases although
    // their selection stays 0.
    EXPECT_TRUE(m->beginChangeNextPos) << c.dx << ": stepped or recovered";
    EXPECT_EQ(m->dragOffset, Vector2(0, 0));
    RunSeconds(0.5f);
    // Whether it stepped or recovered, no item may be left at its preview position.
    for (int i = 0; i < 12; ++i)
      EXPECT_EQ(items[i]->transform()->localPosition.x, 100.0f * m->GetCorrectIndex(i)) << c.dx << " item " << i;
    EXPECT_EQ(items[0]->transform()->Find("panel")->GetComponent<UIWidget>()->alpha(), 1) << c.dx << ": opaque again";
    Destroy(m->gameObject());
    // Runs a frame so the destroyed carousel is gone before the next case starts.
    Application::RunFrame();
  }
}

// An end animation locks out drags for a while. The carousel is tried 0.2 s after a step and the
// turning selector directly after its set-up, then again 0.4 s later, when its lock is over.
TEST_F(DragSelectorsTest, DragsWithinTheLockAfterAnEndAnimationAreIgnoredByBoth) {
  GameObject* pad;
  std::vector<GameObject*> items;
  CircleDragManager* circle = Carousel(pad, items);
  RunSeconds(0.5f);
  circle->DragLeft();
  EXPECT_EQ(circle->CurSelectIndex(), 1);
  RunSeconds(0.2f);
  InputInjector::Drag(pad, {-80, 0});
  EXPECT_EQ(circle->CurSelectIndex(), 1);
  // A refused drag must not add to the offset either, or it would count towards the first drag
  // after the lock.
  EXPECT_EQ(circle->dragOffset, Vector2(0, 0));
  InputInjector::Release();

  GameObject* pad2 = GameObject::Create("pad2");
  GameObject* go = GameObject::Create("turner");
  go->SetActive(false);
  auto* turner = go->AddComponent<DragManager>();
  turner->GoDrag = Ref<GameObject>(pad2);
  go->SetActive(true);
  GameObject* panel = GameObject::Create("turned");
  turner->InitDragManagerData(Scales(3), panel);
  // Setting the items starts the lock here, with no drag or step before it.
  turner->InitDragManager(Items(3), 0);
  InputInjector::Drag(pad2, {100, 0});
  EXPECT_EQ(turner->dragOffset, Vector2(0, 0));
  EXPECT_EQ(panel->transform()->localRotation, Quaternion::identity());
  InputInjector::Release();
  RunSeconds(0.4f);
  InputInjector::Drag(pad2, {100, 0});
  EXPECT_EQ(turner->dragOffset, Vector2(100, 0)) << "after the lock the drag counts";
  // -0.02 x 100 = -2 degrees, which the Euler angle reports as 358.
  EXPECT_NEAR(panel->transform()->localEulerAngles().y, 358, 1e-3) << "turned by -0.02 x 100 degrees";
}

// Covers the offset while pressed, then the coasting after the release until it stops.
TEST_F(DragSelectorsTest, ATurningSelectorReleasedAtThreeHundredCoastsAndStops) {
  GameObject* pad = GameObject::Create("pad");
  GameObject* go = GameObject::Create("turner");
  go->SetActive(false);
  auto* m = go->AddComponent<DragManager>();
  m->GoDrag = Ref<GameObject>(pad);
  go->SetActive(true);
  GameObject* panel = GameObject::Create("turned");
  // Only the data is set, without InitDragManager, so no lock is running and the first drag counts
  // at once.
  m->InitDragManagerData({}, panel);
  // A reversal restarts the offset.
  InputInjector::Drag(pad, {50, 0});
  InputInjector::Drag(pad, {-10, 0});
  // Adding up would give 40. A change of direction drops the old 50 and starts again from -10; the
  // next drag turns back once more and gives 310, not 300.
  EXPECT_EQ(m->dragOffset, Vector2(-10, 0));
  InputInjector::Drag(pad, {310, 0});
  EXPECT_EQ(m->dragOffset, Vector2(310, 0));
  Application::RunFrame();  // pressed, and a drag came: the offset stays
  // Written directly so the coasting starts from a round number.
  m->dragOffset = {300, 0};
  InputInjector::Release();
  EXPECT_FALSE(m->isPress);
  auto angle = [&] { return panel->transform()->localEulerAngles().y; };
  std::vector<float> turns;
  // 80 frames are ample: shrinking by a fifth each frame, 300 falls below 0.1 after 36.
  for (int i = 0; i < 80; ++i) {
    float before = angle();
    Application::RunFrame();
    // remainder brings the difference into -180 to 180, so the step from 0 to 335 reads as -25 and
    // not 335. The sign is then turned, as a positive offset turns the panel the negative way.
    float d = std::remainder(angle() - before, 360.0f);
    turns.push_back(-d);
  }
  // 25 a frame while the offset stays above 120 (300, 240, 192, 153.6, 122.88), then offset / 120 x 25.
  std::vector<float> expected = {25, 25, 25, 25, 25, 98.304f / 120 * 25, 78.6432f / 120 * 25};
  // Each frame turns by the offset it finds and then keeps 0.8 of it. The sixth frame has 98.304,
  // giving 20.48 degrees, and the seventh 78.6432, giving 16.384.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(turns[i], expected[i], 2e-3) << "frame " << i;
  EXPECT_EQ(m->dragOffset.x, 0) << "stopped";
  EXPECT_FALSE(m->isExtraSpeed);
  EXPECT_NEAR(turns.back(), 0, 1e-6);
  // Once stopped, the last turn was by the offset below 0.1, never more.
  size_t last = 0;
  // Finds the last frame that still turned. Its limit, 0.1 / 120 x 25, is about 0.021 degrees, so
  // the stop is not visible as a jump.
  for (size_t i = 0; i < turns.size(); ++i)
    if (std::fabs(turns[i]) > 1e-6) last = i;
  EXPECT_LT(turns[last], 0.1f / 120 * 25 + 1e-4);
  EXPECT_EQ(m->oldDragDelta, Vector2(0, 0)) << "cleared 0.1 s after the release";
}

// Holding the finger still must cancel the stored speed, so a later release does not coast.
TEST_F(DragSelectorsTest, AHeldFingerStillStopsTheTurn) {
  GameObject* pad = GameObject::Create("pad");
  GameObject* go = GameObject::Create("turner");
  go->SetActive(false);
  auto* m = go->AddComponent<DragManager>();
  m->GoDrag = Ref<GameObject>(pad);
  go->SetActive(true);
  m->InitDragManagerData({}, GameObject::Create("turned"));
  InputInjector::Drag(pad, {200, 0});
  // The drag arrived before this frame, so the offset survives it. The next frame is pressed
  // without a drag event and clears it.
  Application::RunFrame();
  EXPECT_EQ(m->dragOffset.x, 200);
  Application::RunFrame();
  EXPECT_EQ(m->dragOffset.x, 0) << "no drag event in a pressed frame";
  InputInjector::Release();
}

// Equal to a thousandth (the camera's projection rounds).
::testing::AssertionResult Near(Vector3 a, Vector3 b) {
  // The comparison is strict on each axis, and a NaN fails it. The failure text carries both
  // points, so EXPECT_TRUE shows the coordinates.
  if (std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

// Adds a camera and an interface root to the selector fixture and places windows under them, so
// touches can be given as screen points and the result read as a local position in the same units.
class DragPanelTest : public DragSelectorsTest {
 protected:
  // A 1000 x 800 screen seen by an orthographic interface camera: screen (x, y) is world
  // (x - 500, y - 400); the root's view is 1000 x 800 around the origin.
  void SetUp() override {
    DragSelectorsTest::SetUp();
    Screen::SetResolution(1000, 800);
    GameObject* cam = GameObject::Create("cam");
    cam->transform()->localPosition = {0, 0, -10};
    auto* c = cam->AddComponent<Camera>();
    c->orthographic = true;
    // The orthographic size is half the visible height: 2 x 400 units over 800 pixels makes one
    // pixel one unit.
    c->orthographicSize = 400;
    cam->AddComponent<UICamera>();
    GameObject* rootGo = GameObject::Create("UI Root");
    auto* root = rootGo->AddComponent<UIRoot>();
    // The fitted height equals the screen height, so the root adds no scaling and finger movement
    // and localPosition stay in the same units.
    root->manualHeight = 800;
    root->fitHeight = true;
    root->fitWidth = false;
    // The local variable root hides the member, hence this->.
    this->root = rootGo;
  }
  // Makes a window of the given size at the root's origin, which is screen point (500, 400). It
  // stays inactive until its size, collider and drag component are in place; the collider is what
  // the injected touches hit.
  UIDragPanel* Panel(int w, int h) {
    GameObject* win = UIToolkit::AddChild(root);
    win->name = "win";
    win->SetActive(false);
    auto* widget = win->AddComponent<UIWidget>();
    widget->width = w;
    widget->height = h;
    UIToolkit::AddWidgetCollider(win);
    auto* p = win->AddComponent<UIDragPanel>();
    win->SetActive(true);
    return p;
  }
  GameObject* root = nullptr;
};

TEST_F(DragPanelTest, ThePanelStaysInsideTheViewPerAxis) {
  struct Case {
    const char* name;
    int w, h;
    Vector2 to;      // screen point the finger moves to from the centre
    Vector3 expect;  // the panel's local position
  } cases[] = {
      {"narrower: held at the right edge", 200, 100, {1400, 400}, {400, 0, 0}},
      {"narrower: held at the top edge", 200, 100, {500, 1000}, {0, 350, 0}},
      {"narrower: free inside", 200, 100, {600, 300}, {100, -100, 0}},
      {"wider, not taller: y keeps sound limits", 1200, 100, {500, 500}, {0, 100, 0}},
      {"wider, not taller: the edges stay outside", 1200, 100, {900, 400}, {100, 0, 0}},
      {"wider, not taller: both", 1200, 100, {0, 0}, {-100, -350, 0}},
      {"taller, not wider", 200, 1000, {1400, 450}, {400, 50, 0}},
      {"taller, not wider: the edges stay outside", 200, 1000, {500, 900}, {0, 100, 0}},
  };
  for (const Case& c : cases) {
    UIDragPanel* p = Panel(c.w, c.h);
    InputInjector::Press(Vector2{500, 400}, 0);
    InputInjector::Drag(c.to, 0);
    EXPECT_TRUE(Near(p->transform()->localPosition, c.expect)) << c.name;
    InputInjector::Release(c.to, 0);
    Destroy(p->gameObject());
    // The old window has to be gone before the next case presses the same point.
    Application::RunFrame();
  }
}

// The panel belongs to the finger that pressed it first, until that finger is released. Each new
// press is made at the panel's current centre, so that it hits.
TEST_F(DragPanelTest, OnlyTheFingerThatPressedMovesThePanel) {
  UIDragPanel* p = Panel(200, 100);
  InputInjector::Press(Vector2{500, 400}, 0);
  // Finger 1 also lands on the panel, which reaches from 400 to 600, so it is refused for being
  // second and not for missing.
  InputInjector::Press(Vector2{550, 400}, 1);
  InputInjector::Drag(Vector2{800, 400}, 1);
  EXPECT_TRUE(Near(p->transform()->localPosition, Vector3(0, 0, 0))) << "the second finger moves nothing";
  InputInjector::Drag(Vector2{600, 450}, 0);
  EXPECT_TRUE(Near(p->transform()->localPosition, Vector3(100, 50, 0)));
  InputInjector::Release(Vector2{800, 400}, 1);
  InputInjector::Release(Vector2{600, 450}, 0);
  // Once released, another finger takes it; the right button never does.
  InputInjector::Press(Vector2{600, 450}, Input::kRightMouseTouchId);
  InputInjector::Drag(Vector2{700, 450}, Input::kRightMouseTouchId);
  EXPECT_TRUE(Near(p->transform()->localPosition, Vector3(100, 50, 0)));
  InputInjector::Release(Vector2{700, 450}, Input::kRightMouseTouchId);
  InputInjector::Press(Vector2{600, 450}, 3);
  InputInjector::Drag(Vector2{650, 450}, 3);
  EXPECT_TRUE(Near(p->transform()->localPosition, Vector3(150, 50, 0)));
  InputInjector::Release(Vector2{650, 450}, 3);
  // Disabled, it stays.
  p->SetEnabled(false);
  InputInjector::Press(Vector2{650, 450}, 0);
  InputInjector::Drag(Vector2{750, 450}, 0);
  EXPECT_TRUE(Near(p->transform()->localPosition, Vector3(150, 50, 0)));
  InputInjector::Release(Vector2{750, 450}, 0);
}

// Destroys only the component. Its own press and drag handlers must leave the listener, while the
// one added here stays.
TEST_F(DragPanelTest, AGonePanelLeavesTheListenerItsOtherHandlers) {
  UIDragPanel* p = Panel(200, 100);
  GameObject* win = p->gameObject();
  auto* listener = win->GetComponent<UIEventListener>();
  int presses = 0;
  listener->onPress.Add([&](GameObject*, bool) { ++presses; });
  Destroy(p);
  Application::RunFrame();
  EXPECT_EQ(listener->onPress.size(), 1u);
  EXPECT_EQ(listener->onDrag.size(), 0u);
  InputInjector::Press(Vector2{500, 400}, 0);
  InputInjector::Drag(Vector2{600, 400}, 0);
  InputInjector::Release(Vector2{600, 400}, 0);
  // One call for the press and one for the release; the drag adds none.
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(win->transform()->localPosition, Vector3(0, 0, 0));
}

TEST_F(DragSelectorsTest, TheScriptsSetUpBothSelectorsAndAKeptSelectorWhoseObjectIsGoneIsAnError) {
  GameObject* pad;
  std::vector<GameObject*> items;
  CircleDragManager* circle = Carousel(pad, items);
  // Empties what the C++ set-up filled, so the checks at the end see what the script's own set-up
  // put there.
  circle->arryScale.clear();
  circle->dragDataList.clear();
  circle->goList.clear();
  circle->goChildList.clear();
  circle->goWidgetList.clear();
  GameObject* turnerGo = GameObject::Create("turner");
  auto* turner = turnerGo->AddComponent<DragManager>();
  GameObject* turned = GameObject::Create("turned");
  LuaMainState lua;
  LuaBindings::Bind(lua);
  auto global = [&](const char* n, auto v) {
    lua::Push(lua.L(), v);
    lua_setglobal(lua.L(), n);
  };
  global("circle", circle);
  global("turner", turner);
  global("turned", turned);
  lua_newtable(lua.L());
  for (int i = 0; i < 12; ++i) {
    lua::Push(lua.L(), items[i]);
    // Lua arrays start at 1, so item 0 becomes items[1]; the selection indices in the script still
    // count from 0.
    lua_rawseti(lua.L(), -2, i + 1);
  }
  lua_setglobal(lua.L(), "items");
  // Starting at 3, one left gives 4 and two rights give 2. The selection setter wraps 12 to 0 and
  // -1 to 11, while 13 written to CurSelectNextIndex reads back as 0, not as the remainder 1.
  lua.DoString(R"(
    local scales = {}
    for k = 1, 12 do scales[k] = 1 - 0.05 * (k - 1) end
    circle:InitCircleDragManagerData({ scales, 0 })
    circle:InitCircleDragManager(items, 3)
    Sel = circle.CurSelectIndex
    circle:DragLeft()
    Left = circle.CurSelectIndex
    circle:DragRight()
    circle:DragRight()
    Right = circle.CurSelectIndex
    circle:DragSelectIndex(11)
    circle.CurSelectIndex = 12
    Wrapped = circle.CurSelectIndex
    circle.CurSelectIndex = -1
    WrappedBack = circle.CurSelectIndex
    circle.CurSelectNextIndex = 13
    Next = circle.CurSelectNextIndex
    circle:OnClearCircleDragManagerData()
    turner:InitDragManagerData({ { 1, 0.9, 0.8 }, 0, turned })
    turner:InitDragManager({ items[1], items[2], items[3] }, 2)
    TurnSel = turner.CurSelectIndex
    turner:DragSelectIndex(0)
    turner.CurSelectIndex = 3
    TurnWrapped = turner.CurSelectIndex
    turner:OnClearDragManagerData()
  )");
  auto num = [&](const char* n) { return lua.GetTable("_G").Get<int>(n); };
  EXPECT_EQ(num("Sel"), 3);
  EXPECT_EQ(num("Left"), 4);
  EXPECT_EQ(num("Right"), 2);
  EXPECT_EQ(num("Wrapped"), 0);
  EXPECT_EQ(num("WrappedBack"), 11);
  EXPECT_EQ(num("Next"), 0);
  EXPECT_EQ(num("TurnSel"), 2);
  EXPECT_EQ(num("TurnWrapped"), 0);
  EXPECT_TRUE(circle->effectTransDic.empty());
  // The script's clear call empties the effects but leaves the twelve scales; the turning selector
  // likewise keeps its panel and its three entries.
  EXPECT_EQ(circle->arryScale.size(), 12u);
  EXPECT_EQ(turner->dragPanel.get(), turned);
  EXPECT_EQ(turner->dragDataList.size(), 3u);
  EXPECT_FLOAT_EQ(turner->dragDataList[1].defaultScaleValue, 0.9f);
  // A release whose timer outlives its carousel: the timer finds it gone.
  InputInjector::Drag(pad, {-10, 0});
  InputInjector::Release();
  Destroy(circle->gameObject());
  Destroy(turnerGo);
  // Long enough to pass the 0.1 s release delay after both objects were destroyed.
  RunSeconds(0.3f);
  // The script's globals still refer to the destroyed components. Using them must raise a Lua
  // error, which pcall turns into false, and not touch freed memory.
  lua.DoString(R"(
    GoneCircle = not pcall(function() circle:DragLeft() end)
    GoneTurner = not pcall(function() return turner.CurSelectIndex end)
  )");
  EXPECT_TRUE(lua.GetTable("_G").Get<bool>("GoneCircle"));
  EXPECT_TRUE(lua.GetTable("_G").Get<bool>("GoneTurner"));
}

}  // namespace
