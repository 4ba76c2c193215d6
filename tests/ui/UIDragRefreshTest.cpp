// Pull to refresh on a released drag, and the entry roller's ratio, scale and tilt.
#include <gtest/gtest.h>

#include "engine/runtime/Application.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/UIToolkit.h"
#include "tests/support/EngineFixture.h"
#include "ui/lists/UIDragRefresh.h"

using namespace engine;

namespace {

// Simulates finger drags on a scroll view whose content is twice as high as its view, and counts
// the refreshes that a release triggers. The same panel then serves as the view for an entry
// roller, whose ratio, scale and tilt follow the entry's height in it. Pull plays a whole gesture,
// so a test picks the end first and pulls afterwards.
class UIDragRefreshTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* p = UIToolkit::AddChild(GameObject::Create("UI Root"));
    panel = p->AddComponent<UIPanel>();
    panel->clipping = UIPanel::Clipping::SoftClip;
    panel->clipSoftness = {4, 4};
    // The view spans y 200 to -200. The content spans 200 to -600, so it can travel up by 400
    // before its lower end comes into view: 100 stays inside, 700 goes past.
    panel->baseClipRegion = {0, 0, 200, 400};
    sv = p->AddComponent<UIScrollView>();
    sv->movement = UIScrollView::Movement::Vertical;
    GameObject* c = UIToolkit::AddChild(p);
    auto* w = c->AddComponent<UIWidget>();
    w->width = 200;
    w->height = 800;
    w->transform()->localPosition = {0, -200, 0};  // top edge at the view's top
    refresh = p->AddComponent<UIDragRefresh>();
    refresh->fnOnRefresh = [this] { ++refreshes; };
  }
  // A positive dy moves the content up, towards its end. The distance is split into four equal
  // drags between press and release, and the release is what the refresh waits for.
  void Pull(float dy) {
    sv->Press(true);
    for (int i = 0; i < 4; ++i) sv->Drag({0, dy / 4});
    sv->Press(false);
  }
  UIPanel* panel = nullptr;
  UIScrollView* sv = nullptr;
  UIDragRefresh* refresh = nullptr;
  int refreshes = 0;
};

}  // namespace

TEST_F(UIDragRefreshTest, RefreshesOnlyWhenReleasedBeyondTheChosenEnd) {
  struct Case {
    UIDragRefresh::DragMode mode;
    float pull;
    int refreshes;
  } cases[] = {
      {UIDragRefresh::DragMode::Bottom, 100, 0},   // inside the bounds: no spring
      {UIDragRefresh::DragMode::Bottom, -150, 0},  // past the top, wrong end
      {UIDragRefresh::DragMode::Bottom, 700, 1},   // past the end
      {UIDragRefresh::DragMode::Top, -150, 1},
      {UIDragRefresh::DragMode::Top, 700, 0},
  };
  for (auto& c : cases) {
    // The cases share one panel, so position and clip offset go back together, and a spring left
    // by the previous release is stopped before it can move the panel during the next pull.
    sv->transform()->localPosition = {0, 0, 0};
    panel->SetClipOffset({0, 0});
    if (auto* s = sv->GetComponent<SpringPanel>()) s->SetEnabled(false);
    refreshes = 0;
    refresh->dragMode = c.mode;
    Pull(c.pull);
    EXPECT_EQ(refreshes, c.refreshes) << static_cast<int>(c.mode) << " " << c.pull;
  }
}

TEST_F(UIDragRefreshTest, ItsHandlerGoesWithIt) {
  Destroy(refresh);
  // The frame gives the destruction time to take effect before the pull.
  Application::RunFrame();
  Pull(700);
  EXPECT_EQ(refreshes, 0);
}

TEST_F(UIDragRefreshTest, TheRollerScalesAndTiltsTheLabelByItsPlaceInTheView) {
  GameObject* entry = UIToolkit::AddChild(panel->gameObject());
  auto* w = entry->AddComponent<UIWidget>();
  w->width = 100;
  w->height = 40;
  auto* label = UIToolkit::AddChild(entry)->AddComponent<UILabel>();
  auto* roller = entry->AddComponent<UIListItemRoller>();
  Application::RunFrame();
  // The checks below mean nothing if the roller has not taken up work, so the test stops here.
  ASSERT_TRUE(roller->isWork);
  struct Case {
    float y, ratio;
  } cases[] = {{0, 0.5f}, {-100, 0.25f}, {-200, 0}, {200, 1}};
  // The ratio runs from 0 at the view's lower edge to 1 at the upper one: y -100 gives (-100 +
  // 200) / 400 = 0.25.
  for (auto& c : cases) {
    entry->transform()->localPosition = {0, c.y, 0};
    EXPECT_FLOAT_EQ(roller->Ratio(), c.ratio) << c.y;
  }
  // At ratio 0.25 the label still has its full size; the shrinking shows only closer to the edge.
  entry->transform()->localPosition = {0, -100, 0};
  roller->ApplyScale();
  EXPECT_EQ(label->transform()->localScale, Vector3(1, 1, 1));
  entry->transform()->localPosition = {0, -180, 0};  // ratio 0.05: only y scales
  roller->ApplyScale();
  EXPECT_NEAR(label->transform()->localScale.y, 0.84f, 1e-5);
  EXPECT_EQ(label->transform()->localScale.x, 1);

  entry->transform()->localPosition = {0, -200, 0};
  roller->ApplyTilt(0.1f);  // factor 1: straight to the target
  // Compares the turned up vector rather than angles. For -45 degrees about x it is about (0,
  // 0.707, -0.707), and z is needed because y alone would be the same for +45.
  Vector3 up = label->transform()->rotation() * Vector3::up();
  Vector3 want = Quaternion::Euler(-45, 0, 0) * Vector3::up();
  EXPECT_NEAR(up.y, want.y, 1e-4);
  EXPECT_NEAR(up.z, want.z, 1e-4);
  // Back in the middle, at ratio 0.5, the label must stand upright again.
  entry->transform()->localPosition = {0, 0, 0};
  roller->ApplyTilt(0.1f);
  up = label->transform()->rotation() * Vector3::up();
  EXPECT_NEAR(up.y, 1, 1e-4);

  // Without a soft clip an entry removes itself.
  panel->clipSoftness = {0, 0};
  GameObject* other = UIToolkit::AddChild(panel->gameObject());
  // The label matches the first entry's set-up, which leaves the missing softness as the
  // difference.
  UIToolkit::AddChild(other)->AddComponent<UILabel>();
  other->AddComponent<UIListItemRoller>();
  // The reference turns false once the object is gone, which a raw pointer could not show.
  Ref<GameObject> kept(other);
  Application::RunFrame();
  Application::RunFrame();
  EXPECT_FALSE(kept);
}
