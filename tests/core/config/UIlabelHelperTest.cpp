// Labels with a text key take their text from the scripts when they start.
#include <gtest/gtest.h>

#include <memory>

#include "core/base/LuaMainState.h"
#include "core/base/LuaPort.h"
#include "core/config/LuaConfigHelp.h"
#include "core/config/UIlabelHelper.h"
#include "engine/runtime/Application.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UILabel.h"
#include "tests/support/EngineFixture.h"

namespace {

class UIlabelHelperTest : public enginetest::EngineTest {
 protected:
  // The start hook is a static of UILabel and would outlive the test, so TearDown sets it back to
  // null.
  void SetUp() override {
    EngineTest::SetUp();
    LuaPort::ResetForTest();
    LuaConfigHelp::ResetForTest();
    UIlabelHelper::InstallLabelStartHook();
  }
  // Only the first test creates an interpreter, so state may still be null here.
  void TearDown() override {
    engine::UILabel::onStart = nullptr;
    LuaConfigHelp::ResetForTest();
    LuaPort::ResetForTest();
    if (state) state->Dispose();
    state.reset();
    EngineTest::TearDown();
  }
  // Builds a one-node scene and returns its label before any frame has run. The label therefore
  // shows the text given here until RunFrame starts it. An empty key stands for a label without
  // one.
  engine::UILabel* Label(const char* key, const char* text) {
    nlohmann::json node = {{"name", "label"},
                           {"components", {{{"type", "UILabel"}, {"fields", {{"mMulLanguage", key}, {"text", text}}}}}}};
    return engine::SceneLoader::Build(node, nullptr, "test")->GetComponent<engine::UILabel>();
  }
  std::unique_ptr<LuaMainState> state;
};

}  // namespace

TEST_F(UIlabelHelperTest, StartingLabelsTakeTheirTextFromTheScripts) {
  state = std::make_unique<LuaMainState>();
  // The function ignores its default argument and returns nil for a key that TEXTS lacks, so the
  // fallback can't come back by way of the script.
  state->DoString(R"(
    TEXTS = {UI_OK = "OK!", UI_EMPTY = nil}
    function LuaPort_Get_UIText(key, default) CALLS = (CALLS or 0) + 1; return TEXTS[key] end
  )");
  engine::UILabel* keyed = Label("UI_OK", "fallback");
  engine::UILabel* plain = Label("", "as set");
  engine::UILabel* unknown = Label("UI_NONE", "fallback");
  EXPECT_EQ(keyed->text(), "fallback");  // not before the start pass
  engine::Application::RunFrame();
  EXPECT_EQ(keyed->text(), "OK!");
  EXPECT_EQ(plain->text(), "as set");
  // A nil answer empties the label, whereas a missing function leaves its text alone, as the next
  // test shows.
  EXPECT_EQ(unknown->text(), "");  // the scripts' nil
  lua_getglobal(state->L(), "CALLS");
  EXPECT_EQ(lua_tointeger(state->L(), -1), 2);  // labels without a key do not ask
}

// No interpreter is created here, so nothing can answer for the key.
TEST_F(UIlabelHelperTest, WithoutTheScriptsFunctionALabelKeepsItsText) {
  engine::UILabel* keyed = Label("UI_OK", "fallback");
  engine::Application::RunFrame();
  EXPECT_EQ(keyed->text(), "fallback");
}

TEST_F(UIlabelHelperTest, LabelColoursByName) {
  struct Case {
    LabelColor color;
    engine::Color expected;
  };
  const Case cases[] = {{LabelColor::Color_LanSe, engine::Color::blue()},
                        {LabelColor::Color_HongSe, engine::Color::red()},
                        {LabelColor::Select, engine::Color::white()},
                        {LabelColor::Color_LvSe, engine::Color::white()}};
  // The printed number tells which row failed, as two rows expect the same white.
  for (const Case& c : cases) EXPECT_EQ(UIlabelHelper::GetColorByEnum(c.color), c.expected) << int(c.color);
}
