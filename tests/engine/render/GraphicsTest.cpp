// The render stand-ins the image effects and scene helpers rely on: the camera's post-process
// hooks and the recorded copies, temporary images, global shader values, alpha-8 textures, curves,
// meshes, lights and the gyroscope.
#include <gtest/gtest.h>

#include "engine/assets/Texture2D.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/Input.h"
#include "engine/scene/Camera.h"
#include "tests/support/EngineFixture.h"

namespace {

// Recorded copies, shader globals and input are reached through static calls, so they outlive a
// single test. Clearing them here keeps one test's copies from shifting the indexes that the next
// one reads from the start of blits().
class GraphicsTest : public enginetest::EngineTest {
 protected:
  // The render and input state goes first, and the base fixture's own teardown runs last.
  void TearDown() override {
    engine::Graphics::ClearRecords();
    engine::Shader::ClearGlobals();
    engine::Input::Reset();
    EngineTest::TearDown();
  }
};

// Copies its image through a material named after it, optionally through a temporary first.
class Hook : public engine::Component, public engine::PostProcessHook {
 public:
  // A separate material per hook lets a test rename one without renaming the other, so a recorded
  // copy can be traced to the hook that made it.
  std::shared_ptr<engine::Material> mat = std::make_shared<engine::Material>("hook");
  bool viaTemporary = false;
  void OnRenderImage(engine::RenderTexture* src, engine::RenderTexture* dst) override {
    // This path records two copies, pass 0 into a half-size image and pass 1 out of it, while the
    // direct path records one. The release must follow the second copy, which still reads the
    // temporary, and without it temporaryCount() would not return to 0.
    if (viaTemporary) {
      engine::RenderTexture* t = engine::RenderTexture::GetTemporary(src->width / 2, src->height / 2);
      engine::Graphics::Blit(src, t, mat, 0);
      engine::Graphics::Blit(t, dst, mat, 1);
      engine::RenderTexture::ReleaseTemporary(t);
    } else {
      engine::Graphics::Blit(src, dst, mat);
    }
  }
};

TEST_F(GraphicsTest, ACameraHandsItsImageThroughItsEnabledHooksInOrder) {
  engine::Screen::SetResolution(640, 360);
  auto* cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
  cam->Render();
  ASSERT_EQ(engine::Graphics::blits().size(), 1u) << "no hook: a plain copy to the screen";
  EXPECT_TRUE(engine::Graphics::blits()[0].toScreen);
  EXPECT_EQ(engine::Graphics::blits()[0].sourceWidth, 640);

  auto* a = cam->gameObject()->AddComponent<Hook>();
  auto* b = cam->gameObject()->AddComponent<Hook>();
  auto* off = cam->gameObject()->AddComponent<Hook>();
  a->mat->name = "a";
  b->mat->name = "b";
  b->viaTemporary = true;
  // The disabled hook is the last one added. If it were not skipped, it would take the screen as
  // its destination in place of b.
  off->SetEnabled(false);
  // Drops the plain copy of the first render, so the indexes below count from the hooked render.
  engine::Graphics::ClearRecords();
  cam->Render();
  const auto& blits = engine::Graphics::blits();
  // One copy comes from a and two from b, which goes through its temporary.
  ASSERT_EQ(blits.size(), 3u);
  EXPECT_EQ(blits[0].materialName, "a");
  EXPECT_FALSE(blits[0].toScreen);
  // Half of the 640-wide screen image gives 320.
  EXPECT_EQ(blits[1].destWidth, 320);
  EXPECT_EQ(blits[1].pass, 0);
  EXPECT_EQ(blits[2].materialName, "b");
  EXPECT_TRUE(blits[2].toScreen) << "the last hook writes the target";
  EXPECT_EQ(blits[0].destination, blits[1].source) << "a's output is b's input";
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), 0);

  engine::RenderTexture target(100, 50);
  cam->Render(&target);
  EXPECT_EQ(engine::Graphics::blits().back().destination, &target);
  // The records were not cleared before this render, so the three earlier copies hold indexes 0 to
  // 2 and index 3 is the first one made for the target.
  EXPECT_EQ(engine::Graphics::blits()[3].sourceWidth, 100) << "the image has the target's size";
}

TEST_F(GraphicsTest, GlobalValuesAndRunTimeTextures) {
  EXPECT_FALSE(engine::Shader::HasGlobalColor("_X"));
  // An unset colour still reads as a value with red at 1, so HasGlobalColor is the way to tell
  // unset from set.
  EXPECT_EQ(engine::Shader::GetGlobalColor("_X").r, 1);
  engine::Shader::SetGlobalColor("_X", engine::Color(0.25f, 0, 0, 1));
  EXPECT_EQ(engine::Shader::GetGlobalColor("_X").r, 0.25f);
  auto t = std::make_shared<engine::Texture2D>(512, 1, engine::TextureFormat::Alpha8, false);
  engine::Shader::SetGlobalTexture("_T", t);
  EXPECT_EQ(engine::Shader::GetGlobalTexture("_T"), t);
  t->SetPixelColor(3, 0, engine::Color(0.1f, 0.2f, 0.3f, 0.5f));
  // The colour channels written are dropped and read back as 255. Alpha 0.5 becomes 0.5 * 255 =
  // 127.5, rounded up to 128.
  EXPECT_EQ(t->GetPixel(3, 0), (engine::Color32{255, 255, 255, 128})) << "alpha only";
  EXPECT_EQ(t->GetPixel(4, 0).a, 0);
  EXPECT_FALSE(t->mipChain);
}

TEST_F(GraphicsTest, CurvesWithFlatTangentsEaseBetweenKeys) {
  engine::AnimationCurve c({{0, 0}, {1, 1}, {2, 0}});
  struct Case {
    float t, v;
  };
  // Between two keys the value follows 3s² - 2s³, so s = 0.25 gives 0.1875 - 0.03125 = 0.15625,
  // where a straight line would give 0.25. Times -1 and 3 lie outside the keys and take the value
  // of the nearest end key.
  for (Case k : {Case{-1, 0}, Case{0, 0}, Case{0.5f, 0.5f}, Case{0.25f, 0.15625f}, Case{1, 1}, Case{1.5f, 0.5f},
                 Case{3, 0}})
    EXPECT_NEAR(c.Evaluate(k.t), k.v, 1e-6) << k.t;
  EXPECT_EQ(engine::AnimationCurve().Evaluate(1), 0);
}

TEST_F(GraphicsTest, LightsAndTheGyroscope) {
  auto* l = engine::GameObject::Create("sun")->AddComponent<engine::Light>();
  EXPECT_EQ(engine::Light::allLights().size(), 1u);
  // Disabling is enough to leave allLights(); the component itself still exists.
  l->SetEnabled(false);
  EXPECT_TRUE(engine::Light::allLights().empty());
  engine::Input::gyro().enabled = true;
  engine::Input::SetGravity({0.1f, 0.2f, -0.9f});
  EXPECT_FLOAT_EQ(engine::Input::gyro().gravity.y, 0.2f);
  // Reset turns the gyroscope off and also puts gravity back to pointing along negative z,
  // replacing the vector set above.
  engine::Input::Reset();
  EXPECT_FALSE(engine::Input::gyro().enabled);
  EXPECT_FLOAT_EQ(engine::Input::gyro().gravity.z, -1);
}

}  // namespace
