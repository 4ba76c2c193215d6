// The clipped renderer widget in its panel's draw calls: reserved windows of render queues, the
// panels' queue walk from 3000, and the clipping handed to the renderers' shared materials.
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/ui/UIDrawCall.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "tests/support/EngineFixture.h"
#include "ui/UIFilterDCWidget.h"

using namespace engine;

namespace {

// Builds small panel trees and checks two results of a frame: the render queue each draw call
// receives, and the clipping values written to the materials of renderers below a filter widget.
// The helpers create labels, sprites, filters and mesh renderers under a given panel, with depth
// deciding their order. Queues are handed out from 3000 upwards across panels, and a filter takes
// as many as its length. Fields are set right after a widget is added, and nothing is read until a
// frame has run.
class UIFilterDCWidgetTest : public enginetest::EngineTest {
 public:
  // A null parent leaves the object at the root. Passing false keeps the local placement, so the
  // child sits at its parent's origin.
  static GameObject* Child(GameObject* parent, const std::string& name) {
    GameObject* g = GameObject::Create(name);
    if (parent) g->transform()->SetParent(parent->transform(), false);
    return g;
  }
  UILabel* Label(GameObject* panel, int depth) {
    auto* l = Child(panel, "label")->AddComponent<UILabel>();
    l->SetText("hi");
    l->depth = depth;
    return l;
  }
  UISprite* Sprite(GameObject* panel, int depth) {
    // The atlas is made on first use and then shared by the test's sprites. Its one entry must
    // carry the same name as spriteName below.
    if (!atlas) {
      atlas = Child(nullptr, "atlas")->AddComponent<UIAtlas>();
      atlas->spriteList.push_back({"s", 0, 0, 4, 4});
    }
    auto* s = Child(panel, "sprite")->AddComponent<UISprite>();
    s->atlas = atlas;
    s->spriteName = "s";
    s->depth = depth;
    return s;
  }
  // The length and the flags are set before the first frame, so that the widget already has them
  // when it starts.
  UIFilterDCWidget* Filter(GameObject* panel, int depth, int len, bool batch = true) {
    auto* f = Child(panel, "filter")->AddComponent<UIFilterDCWidget>();
    f->depth = depth;
    f->m_renderQLen = len;
    f->m_needBatch = batch;
    return f;
  }
  // A mesh renderer with its own shared material below an object.
  static MaterialPtr Renderer(GameObject* parent, const std::string& name = "mesh") {
    auto m = std::make_shared<Material>(name);
    Child(parent, name)->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    return m;
  }
  static std::vector<int> Queues(UIPanel* p) {
    std::vector<int> q;
    // Keeps the order of the panel's draw calls, so the expected lists also check that order.
    for (auto& dc : p->drawCalls()) q.push_back(dc->renderQueue);
    return q;
  }
  UIAtlas* atlas = nullptr;
};

TEST_F(UIFilterDCWidgetTest, AFilterWidgetReservesItsWindowOfQueues) {
  GameObject* go = Child(nullptr, "panel");
  UIPanel* panel = go->AddComponent<UIPanel>();
  UILabel* label = Label(go, 1);
  UIFilterDCWidget* filter = Filter(go, 2, 5);
  UISprite* sprite = Sprite(go, 3);
  // Depths 1, 2 and 3 place the filter between label and sprite, which gives three draw calls. The
  // filter starts at 3001 with length 5, so the sprite gets 3001 + 5 = 3006.
  Application::RunFrames(1);
  ASSERT_EQ(panel->drawCalls().size(), 3u);
  EXPECT_EQ(Queues(panel), (std::vector<int>{3000, 3001, 3006})) << "the filter owns 3001 to 3005";
  auto dc = filter->drawCall();
  ASSERT_TRUE(dc);
  EXPECT_EQ(dc->name, "UIFilterDCWidget");
  EXPECT_TRUE(dc->isFilter);
  EXPECT_EQ(dc->renderQCount, 5);
  EXPECT_EQ(dc->depthStart, 2);
  EXPECT_EQ(dc->depthEnd, 3);
  EXPECT_FALSE(dc->dynamicMaterial) << "no material of its own";
  EXPECT_EQ(label->drawCall()->renderQueue, 3000);
  EXPECT_EQ(sprite->drawCall()->renderQueue, 3006);
  EXPECT_EQ(sprite->drawCall()->renderQCount, 1);

  // A second panel above it starts after the whole window.
  GameObject* go2 = Child(nullptr, "panel2");
  auto* panel2 = go2->AddComponent<UIPanel>();
  // The higher depth puts this panel after the first one, whose sprite took 3006 with a count of
  // 1.
  panel2->depth = 5;
  Label(go2, 0);
  Application::RunFrames(1);
  EXPECT_EQ(Queues(panel2), std::vector<int>{3007});
}

TEST_F(UIFilterDCWidgetTest, ConsecutiveFiltersShareAWindowWhenTheSecondBatches) {
  struct Case {
    bool batch;
    std::vector<int> counts;
  };
  // Only the second filter's flag changes. When it batches, lengths 2 and 5 share one draw call
  // with the larger count, 5 and not 7; otherwise each filter keeps its own window.
  for (const Case& c : {Case{true, {5}}, Case{false, {2, 5}}}) {
    SCOPED_TRACE(c.batch);
    GameObject* go = Child(nullptr, "panel");
    UIPanel* panel = go->AddComponent<UIPanel>();
    Filter(go, 1, 2);
    Filter(go, 2, 5, c.batch);
    Application::RunFrames(1);
    std::vector<int> counts;
    for (auto& dc : panel->drawCalls()) counts.push_back(dc->renderQCount);
    EXPECT_EQ(counts, c.counts);
    for (auto& dc : panel->drawCalls()) EXPECT_EQ(dc->name, "UIFilterDCWidget");
    // The old panel has to be gone before the next case builds its own, so that the two do not run
    // side by side.
    engine::Destroy(go);
    Application::RunFrames(1);
  }
  // A length of 0 on a template becomes 1 at start.
  GameObject* go = Child(nullptr, "panel");
  go->AddComponent<UIPanel>();
  UIFilterDCWidget* zero = Filter(go, 1, 0);
  Application::RunFrames(1);
  EXPECT_EQ(zero->m_renderQLen, 1);
}

TEST_F(UIFilterDCWidgetTest, StartAtAndExplicitPanelsRaiseTheRunningQueue) {
  GameObject* a = Child(nullptr, "a");
  auto* pa = a->AddComponent<UIPanel>();
  pa->renderQueue = UIPanel::RenderQueue::StartAt;
  pa->startingRenderQueue = 3500;
  Label(a, 0);
  // The label takes 3500 and the filter 3501 to 3503, which leaves 3504 as the next free queue for
  // the panel at depth 1.
  Filter(a, 1, 3);
  GameObject* b = Child(nullptr, "b");
  auto* pb = b->AddComponent<UIPanel>();
  pb->depth = 1;
  Label(b, 0);
  GameObject* c = Child(nullptr, "c");
  auto* pc = c->AddComponent<UIPanel>();
  pc->depth = 2;
  // An explicit panel gives both of its draw calls the same queue, 4000. It therefore raises the
  // running queue by one step, and the last panel gets 4001 rather than 4002.
  pc->renderQueue = UIPanel::RenderQueue::Explicit;
  pc->startingRenderQueue = 4000;
  Label(c, 0);
  Sprite(c, 1);
  GameObject* d = Child(nullptr, "d");
  d->AddComponent<UIPanel>()->depth = 3;
  Label(d, 0);
  Application::RunFrames(1);
  EXPECT_EQ(Queues(pa), (std::vector<int>{3500, 3501}));
  EXPECT_EQ(Queues(pb), std::vector<int>{3504}) << "3500 + 1 + 3";
  EXPECT_EQ(Queues(pc), (std::vector<int>{4000, 4000}));
  EXPECT_EQ(Queues(d->GetComponent<UIPanel>()), std::vector<int>{4001});
}

TEST_F(UIFilterDCWidgetTest, ClippingGoesToTheSharedMaterialsLevelByLevel) {
  // Fixes the screen size because the unclipped outer panel uses the full screen as its range: the
  // half sizes 360 and 640 are the divisors at level 1.
  Screen::SetResolution(720, 1280);
  GameObject* outer = Child(nullptr, "outer");
  outer->AddComponent<UIPanel>();
  GameObject* view = Child(outer, "view");
  view->transform()->localPosition = Vector3(10, 20, 0);
  auto* scroll = view->AddComponent<UIPanel>();
  scroll->depth = 1;
  scroll->clipping = UIPanel::Clipping::SoftClip;
  scroll->baseClipRegion = {0, 0, 200, 100};
  scroll->SetClipOffset(Vector2(5, 0));
  scroll->clipSoftness = Vector2(4, 10);
  UIFilterDCWidget* f = Filter(view, 1, 2);
  f->m_needClipChild = true;
  MaterialPtr m = Renderer(f->gameObject());
  Application::RunFrames(2);
  // Just one panel clips, yet two levels are written below, since the outer panel contributes its
  // screen range.
  EXPECT_EQ(scroll->clipCount(), 1);
  // Level 0: the scroll view's range (centre 5, 0; half 100 x 50), sharpness 100/4 and 50/10.
  Vector4 r0 = m->GetVector("_ClipRange0");
  // The clip centre enters negated and divided by the half width: -5 / 100. The scales in z and w
  // are one over the half sizes.
  EXPECT_FLOAT_EQ(r0.x, -5.0f / 100);
  EXPECT_FLOAT_EQ(r0.z, 1.0f / 100);
  EXPECT_FLOAT_EQ(r0.w, 1.0f / 50);
  Vector4 a0 = m->GetVector("_ClipArgs0");
  EXPECT_FLOAT_EQ(a0.x, 25);
  EXPECT_FLOAT_EQ(a0.y, 5);
  EXPECT_FLOAT_EQ(a0.w, 1) << "cos 0";
  // Level 1: the outer panel's full-screen range, moved by the view's position in it.
  Vector4 r1 = m->GetVector("_ClipRange1");
  EXPECT_FLOAT_EQ(r1.x, 10.0f / 360);
  EXPECT_FLOAT_EQ(r1.y, 20.0f / 640);
  EXPECT_FLOAT_EQ(r1.z, 1.0f / 360);
  EXPECT_TRUE(m->IsKeywordEnabled("_USE_SCROLL_VIEW"));
  // The matrix comes from the scroll view that holds the filter, not from the outermost panel.
  EXPECT_EQ(m->GetMatrix("_UIWorldtoUIRoot"), view->transform()->worldToLocalMatrix());
  // The chain has two panels, so nothing may be written for a third level.
  EXPECT_FALSE(m->HasProperty("_ClipRange2"));

  // Unchanged renderers and a move along z only: no refresh.
  // The refresh for the new renderers keeps the far-away old position: the next check refreshes
  // once more for the move and settles.
  Application::RunFrames(1);
  EXPECT_EQ(f->m_oldPos.x, 10);
  EXPECT_EQ(f->m_oldPos.y, 20);
  // Taken after the extra refresh has settled; an earlier count would include its writes and make
  // the z move look like a refresh.
  int writes = m->writeCount();
  f->transform()->localPosition = Vector3(0, 0, 7);
  Application::RunFrames(1);
  EXPECT_EQ(m->writeCount(), writes);
  // A renderer added below: a refresh that reaches the new one too.
  MaterialPtr added = Renderer(f->gameObject(), "added");
  Application::RunFrames(1);
  EXPECT_GT(m->writeCount(), writes);
  EXPECT_TRUE(added->IsKeywordEnabled("_USE_SCROLL_VIEW"));
  // A renderer without a shared material is skipped.
  Child(f->gameObject(), "bare")->AddComponent<MeshRenderer>();
  // No expectation follows: the frame only has to get past the renderer that has no material.
  Application::RunFrames(1);
}

TEST_F(UIFilterDCWidgetTest, OnlyFourLevelsApplyAndTurnedParentsWarn) {
  GameObject* parent = nullptr;
  std::vector<GameObject*> chain;
  // Each panel is the child of the one before, and the filter goes below the last. Levels count
  // outwards from there, so p4 is level 0, p1 is level 3 and p0 gets none.
  for (int i = 0; i < 5; ++i) {
    GameObject* g = Child(parent, "p" + std::to_string(i));
    auto* p = g->AddComponent<UIPanel>();
    p->clipping = UIPanel::Clipping::SoftClip;
    p->depth = i;
    chain.push_back(g);
    parent = g;
  }
  UIFilterDCWidget* f = Filter(parent, 0, 1);
  f->m_needClipChild = true;
  MaterialPtr m = Renderer(f->gameObject());
  Application::RunFrames(2);
  for (const char* n : {"_ClipRange0", "_ClipRange1", "_ClipRange2", "_ClipRange4", "_ClipArgs3"})
    EXPECT_TRUE(m->HasProperty(n)) << n;
  EXPECT_FALSE(m->HasProperty("_ClipRange3")) << "level 3 uses _ClipRange4";
  // Unturned panels must not warn, which also makes sure that the warning checked below comes from
  // the rotation.
  EXPECT_EQ(Count(LogType::Warning), 0);

  // An ancestor turned 10 degrees about x: a warning on every refresh.
  chain[3]->transform()->SetLocalEulerAngles(Vector3(10, 0, 0));
  // The turn leaves the filter at the same position, since everything sits at the origin. The step
  // along x is what brings on a refresh, and with it the warning.
  f->transform()->localPosition = Vector3(1, 0, 0);
  Application::RunFrames(1);
  EXPECT_TRUE(Logged(LogType::Warning, "Panel can only be clipped properly if X and Y rotation is left at 0"));
  int warned = Count(LogType::Warning);
  // A second step along x causes another refresh. The count must grow again, so the warning is not
  // limited to the first time.
  f->transform()->localPosition = Vector3(2, 0, 0);
  Application::RunFrames(1);
  EXPECT_GT(Count(LogType::Warning), warned);
}

TEST_F(UIFilterDCWidgetTest, AnUnclippedPanelResetsTheClippingEveryFrame) {
  GameObject* go = Child(nullptr, "panel");
  go->AddComponent<UIPanel>();
  UIFilterDCWidget* f = Filter(go, 0, 1);
  f->m_needClipChild = true;
  MaterialPtr m = Renderer(f->gameObject());
  // Switched on beforehand so that the reset has something to undo; otherwise the check for a
  // disabled keyword would pass without any work by the widget.
  m->EnableKeyword("_USE_SCROLL_VIEW");
  Application::RunFrames(2);
  EXPECT_EQ(m->GetVector("_ClipRange0"), Vector4(0, 0, 0, 0));
  EXPECT_EQ(m->GetVector("_ClipArgs0"), Vector4(1000, 1000, 0, 0));
  EXPECT_FALSE(m->IsKeywordEnabled("_USE_SCROLL_VIEW"));
  // Nothing changes between this count and the next, unlike the clipped case, where an unchanged
  // frame leaves the count alone. Here a single idle frame must still write.
  int writes = m->writeCount();
  Application::RunFrames(1);
  EXPECT_GT(m->writeCount(), writes) << "no change check";
}

}  // namespace
