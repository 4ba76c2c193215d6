// The channels callers take while the host has no platform bridge.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "platform/bridge/BridgeControl.h"
#include "tests/support/EngineFixture.h"

namespace {

using BridgeChannelTest = enginetest::EngineTest;

TEST_F(BridgeChannelTest, WithoutABridgeTheMainChannelIsGmAndTheSubChannelEmpty) {
  // Added straight to an object, the control gets no bridge here, so both getters have to answer
  // without one.
  engine::GameObject* go = engine::GameObject::Create("Bridge");
  auto* control = go->AddComponent<PluginsBridge::BridgeControl>();
  ASSERT_EQ(control->bridge(), nullptr);
  EXPECT_EQ(control->getMainChannel(), "gm");
  EXPECT_EQ(control->getSubChannel(), "");
  // The argument has no influence on the fallback answer.
  EXPECT_EQ(control->getMainChannel("any"), "gm");
}

}  // namespace
