// The screen's safe area and resize event and the device model, as the host or a test sets them.
#include <gtest/gtest.h>

#include "engine/runtime/Application.h"
#include "engine/runtime/SystemInfo.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class ScreenTest : public enginetest::EngineTest {
 protected:
  void TearDown() override {
    // The device model is set through static calls, so without this reset a model injected by one
    // test would still be in place for the next.
    SystemInfo::ResetOverrides();
    EngineTest::TearDown();
  }
};

TEST_F(ScreenTest, TheSafeAreaIsTheWholeScreenUnlessInjected) {
  Screen::SetResolution(1080, 2400);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 2400}));
  Screen::SetSafeArea(Rect{0, 102, 1080, 2200});
  // The new screen is narrower than the injected area (1000 against 1080), yet the area comes back
  // as it was set, neither clamped nor scaled.
  Screen::SetResolution(1000, 2000);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 102, 1080, 2200})) << "an injected area stays";
  Screen::SetSafeArea(std::nullopt);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1000, 2000}));
  Screen::SetSafeArea(Rect{1, 2, 3, 4});
  Application::Reset();
  EXPECT_EQ(Screen::safeArea().y, 0) << "a reset forgets it";
}

TEST_F(ScreenTest, TheResizeEventRunsOnANewSizeOnlyAndSkipsGoneOwners) {
  Screen::SetResolution(800, 600);
  int calls = 0, ownedCalls = 0;
  Screen::onResize().Add([&] { ++calls; });
  GameObject* owner = GameObject::Create("owner");
  Screen::onResize().Add(owner, [&] { ++ownedCalls; });
  // Setting the size the screen already has does not count as a resize.
  Screen::SetResolution(800, 600);
  EXPECT_EQ(calls, 0);
  Screen::SetResolution(600, 800);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ownedCalls, 1);
  Destroy(owner);
  // Destroy waits for the end of a frame, so the owner is gone only after this one. The next
  // resize then raises calls to 2 and leaves ownedCalls at 1.
  Application::RunFrame();
  Screen::SetResolution(800, 600);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(ownedCalls, 1);
}

TEST_F(ScreenTest, TheDeviceModelCanBeInjected) {
  std::string system = SystemInfo::deviceModel();
  EXPECT_FALSE(system.empty());
  SystemInfo::SetDeviceModel("iPhone15,2");
  EXPECT_EQ(SystemInfo::deviceModel(), "iPhone15,2");
  // Clearing the override must bring back the value read at the start, which depends on the
  // machine.
  SystemInfo::SetDeviceModel(std::nullopt);
  EXPECT_EQ(SystemInfo::deviceModel(), system);
}

}  // namespace
