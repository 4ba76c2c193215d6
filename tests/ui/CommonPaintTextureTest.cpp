// A texture shown on a widget: at once when the loader holds the bundle, with the size, depth and
// pivot, then the completion callback.
#include <gtest/gtest.h>

#include "assets/AssetReference.h"
#include "assets/GameLoader.h"
#include "core/base/GameVars.h"
#include "tests/support/EngineFixture.h"
#include "ui/CommonPaintTexture.h"

namespace {

// Checks that a texture the loader already holds is put on the widget and reported inside the Show
// call itself, and that without a loader Show logs a warning and changes nothing it reports.
// GameVars is shared static state, so the fixture resets it before and after each test.
class CommonPaintTextureTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameVars::ResetForTest();
  }
  void TearDown() override {
    GameVars::ResetForTest();
    EngineTest::TearDown();
  }
};

TEST_F(CommonPaintTextureTest, HeldTextureShowsAtOnce) {
  GameVars::loader = LoadUtil::LoaderTools::CreateLoader<LoadUtil::GameLoader>();
  const std::string url = "UITexture/BattleFieldModule/Plane_1.tavno3d";
  // Stored under the converted url, while Show below is given the plain one.
  GameVars::loader->data[LoadUtil::LoaderTools::ConvertUrl(url)] =
      LoadUtil::AssetReference::Create(std::make_shared<engine::Object>());
  auto* paint = engine::GameObject::Create("plane")->AddComponent<CommonPaintTexture>();
  int done = 0;
  paint->Show(url, 100, 50, 3, engine::UIWidget::Pivot::Center, [&] { ++done; });
  // No frame has run since Show, so a count of 1 proves the callback came within the call.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(paint->shownUrl(), url);
  auto* w = paint->GetComponent<engine::UIWidget>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->width, 100);
  EXPECT_EQ(w->height, 50);
  EXPECT_EQ(w->depth, 3);
  EXPECT_EQ(w->pivot, engine::UIWidget::Pivot::Center);
  // Without a callback.
  paint->Show(url, 10, 10, 0, engine::UIWidget::Pivot::Bottom);
  EXPECT_EQ(w->width, 10);
}

// The reset in SetUp leaves no loader and this test sets none: the callback is dropped and the
// shown url stays empty.
TEST_F(CommonPaintTextureTest, WithoutALoaderNothingShows) {
  auto* paint = engine::GameObject::Create("plane")->AddComponent<CommonPaintTexture>();
  int done = 0;
  paint->Show("x.tavno3d", 100, 50, 0, engine::UIWidget::Pivot::Center, [&] { ++done; });
  EXPECT_EQ(done, 0);
  EXPECT_EQ(paint->shownUrl(), "");
  EXPECT_TRUE(Logged(engine::LogType::Warning, "no loader"));
}

}  // namespace
