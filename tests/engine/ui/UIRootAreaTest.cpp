// The interface root's pixel-size adjustment and visible area, and the screen point of injected
// touches.
#include <gtest/gtest.h>

#include "engine/runtime/Application.h"
#include "engine/runtime/Input.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/UIRoot.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// The screen size and the injected touches are static, so each test sets the values it relies on
// before it checks anything.
class UIRootAreaTest : public enginetest::EngineTest {};

// Constrained scaling fixes the height at 1280 and lets the width follow the screen: 1000 x 800
// gives 1000 / 800 x 1280 = 1600, half of it 800. Flexible scaling keeps the screen's pixels until
// the height drops under 320, then enlarges both sides.
TEST_F(UIRootAreaTest, TheAdjustmentAndTheCornersFollowTheScreenAndTheRoot) {
  struct Case {
    int w, h;
    UIRoot::Scaling style;
    float adjustment;
    float halfWidth, halfHeight;
  } cases[] = {
      {1080, 2400, UIRoot::Scaling::Constrained, 1280.0f / 2400, 288, 640},  // ceil(1080 / 2400 x 1280) = 576
      {1000, 800, UIRoot::Scaling::Constrained, 1280.0f / 800, 800, 640},
      {1000, 200, UIRoot::Scaling::Flexible, 320.0f / 200, 800, 160},  // below the minimum height
      {1000, 800, UIRoot::Scaling::Flexible, 1, 500, 400},
  };
  for (const Case& c : cases) {
    Screen::SetResolution(c.w, c.h);
    GameObject* go = GameObject::Create("UI Root");
    go->transform()->localPosition = {10, 20, 0};
    go->transform()->localScale = {2, 2, 1};
    auto* root = go->AddComponent<UIRoot>();
    root->scalingStyle = c.style;
    root->manualHeight = 1280;
    EXPECT_FLOAT_EQ(root->pixelSizeAdjustment(), c.adjustment) << c.w << "x" << c.h;
    auto k = root->worldCorners();
    // The corners include the root's scale of 2 and its position, and run from the bottom left by
    // way of the top left. For the first case the bottom left is (10 - 576, 20 - 1280).
    float x = 2 * c.halfWidth, y = 2 * c.halfHeight;
    EXPECT_EQ(k[0], Vector3(10 - x, 20 - y, 0));
    EXPECT_EQ(k[1], Vector3(10 - x, 20 + y, 0));
    EXPECT_EQ(k[2], Vector3(10 + x, 20 + y, 0));
    EXPECT_EQ(k[3], Vector3(10 + x, 20 - y, 0));
    Destroy(go);
  }
}

// Each pressed touch keeps its own last point, and a touch that is not down reads the pointer.
TEST_F(UIRootAreaTest, ATouchPositionIsItsLastScreenPointOrThePointer) {
  InputInjector::Reset();
  Input::SetMousePosition({7, 8, 0});
  EXPECT_EQ(InputInjector::touchPosition(0), Vector2(7, 8));
  InputInjector::Press(Vector2{100, 50}, 0);
  InputInjector::Drag(Vector2{120, 60}, 0);
  InputInjector::Press(Vector2{300, 40}, 1);
  EXPECT_EQ(InputInjector::touchPosition(0), Vector2(120, 60));
  EXPECT_EQ(InputInjector::touchPosition(1), Vector2(300, 40));
  InputInjector::Release(Vector2{120, 60}, 0);
  EXPECT_EQ(InputInjector::touchPosition(0), Vector2(120, 60)) << "the pointer is where it was released";
  InputInjector::Reset();
}

}  // namespace
