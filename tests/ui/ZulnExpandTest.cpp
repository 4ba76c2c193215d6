// Interface transform and layer helpers: the identity transform and the layer of a whole subtree.
#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"
#include "ui/UITools.h"
#include "ui/ZulnExpand.h"

namespace {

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
  child->transform()->SetParent(go->transform(), false);
  engine::GameObject* grandchild = engine::GameObject::Create("grandchild");
  grandchild->transform()->SetParent(child->transform(), false);
  grandchild->SetActive(false);
  UITools::SetAllLayer(go->transform(), 8);
  UITools::SetAllLayer(nullptr, 8);
  EXPECT_EQ(go->layer, 8);
  EXPECT_EQ(child->layer, 8);
  EXPECT_EQ(grandchild->layer, 8);
}

}  // namespace
