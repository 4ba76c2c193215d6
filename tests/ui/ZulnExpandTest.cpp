// Interface transform and layer helpers: the identity transform and the layer of a whole subtree.
#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"
#include "ui/UITools.h"
#include "ui/ZulnExpand.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIWidget.h"
#include "engine/ui/UIToolkit.h"

namespace {

// Checks the transform reset and the layer walk on a small object tree, then the drag amount of a
// clipped vertical scroll view. The expected values follow from the geometry set up in each test,
// and each helper is also called with a null pointer, which must be harmless.
class ZulnExpandTest : public enginetest::EngineTest {};

TEST_F(ZulnExpandTest, IdentityTransformAndSetAllLayer) {
  engine::GameObject* go = engine::GameObject::Create("plane");
  go->transform()->localPosition = engine::Vector3(3, 4, 5);
  go->transform()->SetLocalEulerAngles(engine::Vector3(0, 0, 30));
  go->transform()->localScale = engine::Vector3(2, 2, 2);
  ZulnExpand::IdentityTransform(go);
  ZulnExpand::IdentityTransform(static_cast<engine::GameObject*>(nullptr));
  EXPECT_EQ(go->transform()->localPosition, engine::Vector3(0, 0, 0));
  EXPECT_EQ(go->transform()->localRotation, engine::Quaternion());
  EXPECT_EQ(go->transform()->localScale, engine::Vector3(1, 1, 1));

  engine::GameObject* child = engine::GameObject::Create("child");
  // With false the child keeps its local values under the new parent instead of its world ones.
  child->transform()->SetParent(go->transform(), false);
  engine::GameObject* grandchild = engine::GameObject::Create("grandchild");
  grandchild->transform()->SetParent(child->transform(), false);
  // An inactive object must still get the layer, so the walk may not skip it.
  grandchild->SetActive(false);
  UITools::SetAllLayer(go->transform(), 8);
  UITools::SetAllLayer(nullptr, 8);
  EXPECT_EQ(go->layer, 8);
  EXPECT_EQ(child->layer, 8);
  EXPECT_EQ(grandchild->layer, 8);
}

TEST_F(ZulnExpandTest, DragAmountIsTheRelativePositionAlongTheMovableAxis) {
  using namespace engine;
  GameObject* p = UIToolkit::AddChild(GameObject::Create("UI Root"));
  auto* panel = p->AddComponent<UIPanel>();
  panel->clipping = UIPanel::Clipping::SoftClip;
  panel->baseClipRegion = {0, 0, 200, 400};
  auto* sv = p->AddComponent<UIScrollView>();
  sv->movement = UIScrollView::Movement::Vertical;
  GameObject* c = UIToolkit::AddChild(p);
  auto* w = c->AddComponent<UIWidget>();
  w->pivot = UIWidget::Pivot::TopLeft;
  w->width = 200;
  w->height = 1000;
  c->transform()->localPosition = {-100, 200, 0};  // content y -800 .. 200
  struct Case {
    int height;
    float y, amount;
  };
  // The view is 400 high and the content 1000, so the panel travels 600, from y -600 to 0: at -300
  // the amount is 300 / 600 = 0.5. Content no taller than the view, as with 400 or 0, has no
  // travel and gives 0.
  const Case cases[] = {{1000, -600, 0}, {1000, -300, 0.5f}, {1000, 0, 1}, {0, -300, 0}, {400, -300, 0}};
  for (const Case& k : cases) {
    w->height = k.height;
    // The widget's height changed directly, so bounds measured for the previous case must be
    // dropped first.
    sv->InvalidateBounds();
    p->transform()->localPosition = {0, k.y, 0};
    EXPECT_FLOAT_EQ(ZulnExpand::GetDragAmount(sv), k.amount) << k.height << " " << k.y;
  }
  EXPECT_EQ(ZulnExpand::GetDragAmount(nullptr), 0);
}

}  // namespace
