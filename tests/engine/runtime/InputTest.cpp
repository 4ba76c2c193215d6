// Touches and the pointer as the host or a test sets them, and the toolkit's current touch.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/runtime/Application.h"
#include "engine/runtime/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UICamera.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

using InputTest = EngineTest;

TEST_F(InputTest, TouchesAndThePointerReadBackAsSetUntilTheEngineIsReset) {
  EXPECT_EQ(Input::touchCount(), 0);
  // The finger ids 7 and 9 differ from the indices 0 and 1, which shows that GetTouch takes an
  // index and not an id.
  Input::SetTouches({{7, {10, 20}, TouchPhase::Began}, {9, {30, 40}, TouchPhase::Moved}});
  Input::SetMousePosition({5, 6, 99});
  Input::SetMouseButton(1, true);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 9);
  EXPECT_EQ(Input::GetTouch(1).position, (Vector2{30, 40}));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // With two touches, 2 is the first index past the end.
  EXPECT_THROW(Input::GetTouch(2), std::out_of_range);
  EXPECT_THROW(Input::GetTouch(-1), std::out_of_range);
  EXPECT_EQ(Input::mousePosition(), (Vector3{5, 6, 0})) << "the pointer has no depth";
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_FALSE(Input::GetMouseButton(0));
  // A button number that was never set reads as not pressed, whereas a bad touch index throws.
  EXPECT_FALSE(Input::GetMouseButton(7));

  Application::Reset();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::mousePosition(), Vector3::zero());
  EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(InputTest, TheToolkitsCurrentTouchIsTheFirstFingerElseAPressedPointer) {
  EXPECT_FALSE(UICamera::currentTouch()) << "nothing pressed";
  Input::SetMousePosition({50, 60, 0});
  EXPECT_FALSE(UICamera::currentTouch()) << "a pointer with no button down is no touch";

  struct Case {
    int button;
    int touchId;
  };
  for (const Case& c : {Case{0, Input::kLeftMouseTouchId}, Case{1, Input::kRightMouseTouchId},
                        Case{2, Input::kMiddleMouseTouchId}}) {
    // Releases the button of the previous pass, so exactly one is down and the id can come from
    // that button alone.
    Input::Reset();
    Input::SetMousePosition({50, 60, 0});
    Input::SetMouseButton(c.button, true);
    auto t = UICamera::currentTouch();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->touchId, c.touchId);
    EXPECT_EQ(t->pos, (Vector2{50, 60}));
  }
  // The middle button of the last pass is still down here, so the finger has a pressed pointer to
  // win against. With two fingers, the first in the list counts, not the second.
  Input::SetTouches({{3, {1, 2}}, {4, {8, 9}}});
  auto t = UICamera::currentTouch();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->touchId, 3) << "a finger comes before the pointer";
  EXPECT_EQ(t->pos, (Vector2{1, 2}));

  // Without a UICamera in the scene there is no current camera; afterwards it is the Camera on the
  // object that carries the UICamera.
  EXPECT_EQ(UICamera::currentCamera(), nullptr);
  GameObject* go = GameObject::Create("UICam");
  Camera* cam = go->AddComponent<Camera>();
  go->AddComponent<UICamera>();
  EXPECT_EQ(UICamera::currentCamera(), cam);
}

}  // namespace
