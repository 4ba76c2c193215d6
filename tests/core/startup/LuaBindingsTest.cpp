// The system's full binding set as the scripts see it: the shader registry, the interface tools,
// the clipped renderer widget and the effect widgets are reachable from one state.
#include <gtest/gtest.h>

#include "core/startup/LuaBindings.h"
#include "effects/UIEffectWidget.h"
#include "effects/image/ShaderManager.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/Lua.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "tests/core/CoreTestFixture.h"

namespace {

// Gives each test a fresh script state with the engine's and the game's bindings on it.
class LuaBindingsTest : public CoreTest {
 protected:
  // The shader registry is reset before anything is bound, and the engine's bindings go in ahead
  // of the game's.
  void SetUp() override {
    CoreTest::SetUp();
    ShaderManager::ResetForTest();
    engine::lua::RegisterEngineBindings(state);
    LuaBindings::Bind(state);
  }
  // Undoes the set-up in reverse: the script state closes first, while the registry and the base
  // fixture are still in place.
  void TearDown() override {
    state.Dispose();
    ShaderManager::ResetForTest();
    CoreTest::TearDown();
  }
  engine::lua::State state;
};

TEST_F(LuaBindingsTest, EffectsShadersAndInterfaceToolsAreBound) {
  engine::GameObject* go = engine::GameObject::Create("fx");
  auto* w = go->AddComponent<UIEffectWidget>();
  // The push leaves the widget on the stack and the next call pops it into the global, so the
  // script works on the same object that the C++ checks read.
  engine::lua::Push(state.L(), w);
  lua_setglobal(state.L(), "w");
  state.DoString(R"(
    assert(ShaderManager.instance.property_Speed == Shader.PropertyToID("_Speed"), "the registry's ids")
    assert(ShaderManager.instance:LoadShader("Nothing/Here", "Here") == nil, "nothing before ReadyShaders")
    assert(ShaderKeys.ON_HDR_KEY == "ON_HDR_KEY")
    assert(UITools() ~= nil and type(UITools.helpList) == "table")
    assert(ZulnExpand.IdentityTransform ~= nil)
    assert(w.EffId == -1 and w.m_initEffId == -1 and w.m_IsLoop, "the widget's defaults")
    assert(w.m_renderQLen == 5 and w.m_needBatch and not w.m_needClipChild, "the clipped widget's fields")
    assert(w.currEffectMovie == nil)
    w.m_renderQLen = 2
    w.filterShadow = true
  )", "=test");
  // The script writes these two fields after its last assert, so they also show that it ran to the
  // end.
  EXPECT_EQ(w->m_renderQLen, 2);
  EXPECT_TRUE(w->filterShadow);
}

}  // namespace
