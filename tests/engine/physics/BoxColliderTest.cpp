// Box colliders as data: made from templates, copied with their object, found as colliders.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/scene/SceneLoader.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {
class BoxColliderTest : public enginetest::EngineTest {};
}  // namespace

TEST_F(BoxColliderTest, TemplatesSetItsShapeAndCopiesKeepIt) {
  // The enabled switch stands beside "fields", not in it, as it belongs to the component rather
  // than to the box's shape.
  GameObject* go = SceneLoader::Build(nlohmann::json::parse(R"({"name": "tap",
    "components": [{"type": "BoxCollider", "enabled": false,
                    "fields": {"size": [80, 100, 0], "center": [0, 50, 0], "isTrigger": true}}]})"),
                                      nullptr, "test");
  auto* box = go->GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  // Asking for the base type must find the derived component, and the same object.
  EXPECT_EQ(go->GetComponent<Collider>(), box);
  EXPECT_EQ(box->size, Vector3(80, 100, 0));
  EXPECT_EQ(box->center, Vector3(0, 50, 0));
  EXPECT_TRUE(box->isTrigger);
  EXPECT_FALSE(box->enabled());

  GameObject* copy = Instantiate(go);
  auto* copied = copy->GetComponent<BoxCollider>();
  ASSERT_NE(copied, nullptr);
  // The copy is compared with the template's numbers, not with the defaults, so a copy that merely
  // added a new box would fail on both size and enabled.
  EXPECT_EQ(copied->size, Vector3(80, 100, 0));
  EXPECT_FALSE(copied->enabled());
}

TEST_F(BoxColliderTest, AnObjectWithoutColliderGetsAUnitBox) {
  GameObject* go = GameObject::Create("btn");
  // Establishes that the new object has no collider, so the values below are the defaults of the
  // one added.
  EXPECT_EQ(go->GetComponent<Collider>(), nullptr);
  auto* box = go->AddComponent<BoxCollider>();
  EXPECT_EQ(box->size, Vector3::one());
  EXPECT_EQ(box->center, Vector3::zero());
  EXPECT_FALSE(box->isTrigger);
}
