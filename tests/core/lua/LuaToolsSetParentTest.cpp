// LuaTools.setParent as the scripts call it, with and without its defaulted arguments.
#include <gtest/gtest.h>

#include "core/lua/CoreLuaBindings.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/Lua.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {
// Each test gets its own Lua state with the engine's types and LuaTools bound. The script needs
// both sets: GameObject and Vector3 from the first, setParent from the second.
class LuaToolsSetParentTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    lua::RegisterEngineBindings(state);
    BindLuaTools(state);
  }
  lua::State state;
};
}  // namespace

// The objects a and b start with the same local scale of 3 under a parent scaled by 2, so the
// differences below come from setParent's last two arguments alone.
TEST_F(LuaToolsSetParentTest, ScriptsReparentWithLayerAndResetByDefault) {
  state.DoString(R"(
    parent = GameObject("parent")
    parent.layer = 8
    parent.transform.localScale = Vector3(2, 2, 2)
    a = GameObject("a")
    a.layer = 31
    a.transform.localPosition = Vector3(5, 0, 0)
    a.transform.localScale = Vector3(3, 3, 3)
    local inner = GameObject("inner")
    inner.layer = 31
    inner.transform:SetParent(a.transform)
    LuaTools.setParent(a, parent)                -- updateLayer and reset default to true
    b = GameObject("b")
    b.transform.localScale = Vector3(3, 3, 3)
    LuaTools.setParent(b, parent, false, false)  -- keeps layer and local values
    assert(a.transform.parent == parent.transform and b.transform.parent == parent.transform)
  )");
  // The children are looked up through the parent's transform, so a failed reparenting stops at
  // the asserts instead of dereferencing null further down.
  GameObject* parent = GameObject::Find("parent");
  Transform* a = parent->transform()->Find("a");
  Transform* b = parent->transform()->Find("b");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->gameObject()->layer, 8);
  EXPECT_EQ(a->Find("inner")->gameObject()->layer, 31);  // the object itself, not its children
  EXPECT_EQ(a->localPosition, Vector3::zero());
  EXPECT_EQ(a->localScale, Vector3::one());
  // The script sets no layer on b, so 0 is its starting layer; an update would have made it 8.
  EXPECT_EQ(b->gameObject()->layer, 0);
  EXPECT_EQ(b->localScale, Vector3(3, 3, 3));
  EXPECT_EQ(b->lossyScale(), Vector3(6, 6, 6));  // its world size doubles under the scaled parent
}
