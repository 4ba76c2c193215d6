// The developer log switch and the bridge component's quit on a host without a platform bridge.
#include <gtest/gtest.h>

#include "engine/runtime/Application.h"
#include "platform/GameDebug.h"
#include "platform/bridge/BridgeControl.h"
#include "tests/support/EngineFixture.h"

namespace {
// Checks that GameDebug writes to the log only while its switch is on, and that BridgeControl
// quits through the engine when it has no bridge. The switch is static, so the fixture turns it
// off after each test.
class PlatformTest : public enginetest::EngineTest {
 protected:
  void TearDown() override {
    GameDebug::isEnabled = false;
    EngineTest::TearDown();
  }
};
}  // namespace

TEST_F(PlatformTest, GameDebugLogsOnlyWhileEnabled) {
  GameDebug::Log("Dispose window :Win_2");
  EXPECT_FALSE(Logged(engine::LogType::Log, "Dispose window"));
  GameDebug::isEnabled = true;
  GameDebug::Log("Dispose window :Win_2");
  EXPECT_TRUE(Logged(engine::LogType::Log, "Dispose window :Win_2"));
}

TEST_F(PlatformTest, WithoutABridgeQuitEndsTheApplicationThroughTheEngine) {
  engine::GameObject* go = engine::GameObject::Create("bridge");
  auto* control = go->AddComponent<PluginsBridge::BridgeControl>();
  EXPECT_EQ(control->bridge(), nullptr);
  EXPECT_EQ(PluginsBridge::BridgeControl::Instance(), control);
  for (bool sdkQuit : {true, false}) {
    SCOPED_TRACE(sdkQuit);
    // Clears the quit left by the previous round, so both values of sdkQuit start from a running
    // application. The object and its control are then created anew.
    engine::Application::Reset();
    go = engine::GameObject::Create("bridge");
    control = go->AddComponent<PluginsBridge::BridgeControl>();
    EXPECT_FALSE(engine::Application::isQuitting());
    control->Quit(sdkQuit);
    EXPECT_TRUE(engine::Application::isQuitting());
    // Once quitting, none of the three requested frames is run.
    EXPECT_EQ(engine::Application::RunFrames(3), 0);
  }
}
