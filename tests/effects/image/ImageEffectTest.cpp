// Camera image effects over the engine's post-process hook: the managers of the two cameras, the
// screen ripple's countdown and gradient, the sizes of the temporaries of bloom and depth of field,
// the copies each effect records, the character light colours, and the script surface.
#include <gtest/gtest.h>

#include "core/base/GameVars.h"
#include "effects/image/CharacterLightSetting.h"
#include "effects/image/ImageBindings.h"
#include "effects/image/ImageEffectBindings.h"
#include "effects/image/ImageEffectManager.h"
#include "effects/image/ImageEffect_Gray.h"
#include "effects/image/ImageEffect_RadialBlur.h"
#include "effects/image/ImageEffect_SceneDepth.h"
#include "effects/image/MobileBloom.h"
#include "effects/image/ScreenRipple.h"
#include "effects/image/ShaderManager.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/LuaException.h"
#include "engine/lua/LuaState.h"
#include "engine/render/Graphics.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Template.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Graphics;
using engine::RenderTexture;

// Two cameras are registered in GameVars, because the managers find their camera there. Managers,
// shader names, global colours, device settings and copy records all sit in static state that
// outlives a test, so the fixture clears it before and after each one.
class ImageEffectTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // This runs before the shader names are added and the cameras are set, since Reset wipes both.
    Reset();
    engine::Screen::SetResolution(1280, 720);
    // An effect gets no material when its shader name is unknown. A new effect that a test draws
    // with therefore needs its shader in this list.
    for (const char* s : {"Hidden/ScreenRipple", "ImageEffect/MobileBloom", "ImageEffect/ImgEF_SceneDepth",
                          "Image/ImageRadialBlur", "ImageEffect/ImgEF_Gray"})
      engine::Shader::AddKnown(s);
    mainCam = Camera("Main Camera");
    uiCam = Camera("UICamera");
    GameVars::mainCamera = mainCam;
    GameVars::uiCamera = uiCam;
  }
  void TearDown() override {
    // The static references to cameras and managers are dropped before the base fixture tears the
    // engine down.
    Reset();
    EngineTest::TearDown();
  }
  // The screen resolution is not among the things reset here. SetUp sets it for each test, so a
  // test may change it freely.
  static void Reset() {
    ShaderManager::ResetForTest();
    engine::Shader::ClearKnown();
    engine::Shader::ClearGlobals();
    engine::GraphicsDevice::Reset();
    Graphics::ClearRecords();
    GameVars::mainCamera.reset();
    GameVars::uiCamera.reset();
    ImageEffectManager::_instance.reset();
    ImageEffectManager::_uiInstance.reset();
    // The ripple test finishes with a time scale of 2, which would make later tests run twice as
    // fast.
    engine::Time::SetTimeScale(1);
  }
  static engine::Camera* Camera(const std::string& name) {
    return engine::GameObject::Create(name)->AddComponent<engine::Camera>();
  }
  // Renders the camera into a target of that size and gives the temporaries it took (the camera's
  // own images left out).
  static std::vector<RenderTexture::Taken> RenderInto(engine::Camera* cam, int w, int h) {
    // Callers read Graphics::blits() after this returns, so copies left from an earlier render
    // must be gone first.
    Graphics::ClearRecords();
    RenderTexture target(w, h);
    cam->Render(&target);
    std::vector<RenderTexture::Taken> taken;
    // The depth value tells the two kinds apart. A temporary that an effect took with a depth
    // buffer would drop out of this list, and the size checks would miss it.
    for (auto& t : RenderTexture::taken())
      if (t.depth == 0) taken.push_back(t);
    // Checking here gives every test that renders through this helper a leak check. It is an
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(RenderTexture::temporaryCount(), 0) << "every temporary released";
    return taken;
  }
  engine::Camera* mainCam = nullptr;
  engine::Camera* uiCam = nullptr;
};

// In scaled time the first call comes at 0 s and the second at 0.6 s, each for 1.5 s. The ripple
// must still run at 2.0 s, when the first countdown would be over, and be off at 2.2 s, after the
// second one ended at 2.1 s. Both time scales must give the same result.
TEST_F(ImageEffectTest, ARippleStartedTwiceRestartsAndEndsAfterTheSecondCallInScaledTime) {
  struct Case {
    float timeScale;
  };
  for (Case c : {Case{1}, Case{2}}) {
    SCOPED_TRACE(c.timeScale);
    engine::Time::SetTimeScale(c.timeScale);
    ImageEffectManager* m = ImageEffectManager::instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject(), mainCam->gameObject());
    m->PlayScreenRipple(1.5f);
    ScreenRipple* ripple = mainCam->gameObject()->GetComponent<ScreenRipple>();
    ASSERT_NE(ripple, nullptr);
    EXPECT_TRUE(ripple->enabled() && ripple->isScreenRipple);
    // The z of the drop is kept for comparison: a later start must give a larger value.
    float firstDrop = ripple->material->GetVector("_Drop1").z;
    // Turns scaled seconds into frames, with 0.1 s of unscaled time per frame. For 0.6 s that is 6
    // frames at scale 1 and 3 frames at scale 2. Rounding matters because the float division can
    // land just below a whole number, and a plain cast would lose a frame.
    auto runScaled = [&](float seconds) {
      engine::Application::RunFrames(static_cast<int>(std::lround(seconds / (0.1f * c.timeScale))));
    };
    runScaled(0.6f);
    m->PlayScreenRipple(1.5f);
    EXPECT_EQ(mainCam->gameObject()->GetComponents<ScreenRipple>().size(), 1u) << "one component, reused";
    EXPECT_GT(ripple->material->GetVector("_Drop1").z, firstDrop) << "the drop restarts now";
    // The countdown is set back to the full 1.5 s, not added to what was left of the first call.
    EXPECT_FLOAT_EQ(ripple->cTime, 1.5f);
    runScaled(1.4f);
    EXPECT_TRUE(ripple->enabled()) << "2.0 s after the first call, 1.4 s after the second";
    runScaled(0.2f);
    EXPECT_FALSE(ripple->enabled());
    EXPECT_FALSE(ripple->isScreenRipple);
    // The whole camera object goes, and its manager and ripple with it, so the next time scale
    // starts with nothing to reuse. GameVars must then point to the new camera, or the next
    // instance() call has none to work on.
    engine::DestroyImmediate(mainCam->gameObject());
    mainCam = Camera("Main Camera");
    GameVars::mainCamera = mainCam;
  }
}

TEST_F(ImageEffectTest, TheRippleValuesAndItsGradientTexture) {
  // A width of twice the height makes the aspect correction visible: x becomes 1.0 while y stays
  // 0.5. On a square screen corrected and uncorrected values would be equal.
  engine::Screen::SetResolution(1000, 500);
  ImageEffectManager::instance()->PlayScreenRipple(1);
  ScreenRipple* ripple = mainCam->gameObject()->GetComponent<ScreenRipple>();
  engine::MaterialPtr mat = ripple->material;
  ASSERT_TRUE(mat);
  EXPECT_TRUE(mat->hideAndDontSave);
  engine::Vector4 drop = mat->GetVector("_Drop1");
  EXPECT_FLOAT_EQ(drop.x, 1.0f);  // aspect 2 x 0.5
  EXPECT_FLOAT_EQ(drop.y, 0.5f);
  engine::Vector4 p1 = mat->GetVector("_Params1");
  engine::Vector4 p2 = mat->GetVector("_Params2");
  EXPECT_FLOAT_EQ(p1.x, 2);
  EXPECT_FLOAT_EQ(p1.z, 1);
  EXPECT_FLOAT_EQ(p2.y, 0.5f);
  EXPECT_FLOAT_EQ(p2.z, 0.26f);
  EXPECT_FLOAT_EQ(p2.w, 0.7f);
  EXPECT_FLOAT_EQ(mat->GetColor("_Reflection").r, 0.5f);

  auto grad = ripple->gradTexture;
  ASSERT_TRUE(grad);
  EXPECT_EQ(mat->GetTexture("_GradTex"), grad);
  EXPECT_EQ(grad->name, "ScreenRippleTex");
  EXPECT_EQ(grad->width(), 512);
  EXPECT_EQ(grad->height(), 1);
  EXPECT_EQ(grad->format, engine::TextureFormat::Alpha8);
  EXPECT_FALSE(grad->mipChain);
  EXPECT_EQ(grad->wrapMode, engine::TextureWrapMode::Clamp);
  EXPECT_EQ(grad->filterMode, engine::FilterMode::Bilinear);
  // The pixels are uploaded once after all of them are written, not once per pixel.
  EXPECT_EQ(grad->applyCount(), 1);
  // Alpha is stored in eight bits: 0.5 x 255 = 127.5, which rounds up to 128.
  EXPECT_EQ(grad->GetPixel(0, 0).a, 128) << "the waveform starts at 0.5";
  EXPECT_EQ(grad->GetPixel(511, 0).a, 128) << "and ends at 0.5";

  // The curve passes its keys and, with flat tangents, the middle of two keys between them.
  struct Point {
    float time, value;
  };
  // The point at 0.025 lies halfway between a value of 0.5 at 0 and 1 at 0.05, so flat tangents
  // give their mean, 0.75. Time 2 is past the last key, where the curve holds 0.5.
  for (Point p : {Point{0.05f, 1}, Point{0.15f, 0.1f}, Point{0.025f, 0.75f}, Point{0.99f, 0.5f}, Point{2, 0.5f}})
    EXPECT_NEAR(ripple->waveform.Evaluate(p.time), p.value, 1e-5) << p.time;

  ImageEffectManager::instance()->PlayScreenRipple(1);
  EXPECT_EQ(ripple->gradTexture, grad) << "made once";
  // The component owns its material and texture and must destroy them itself. The pointers held
  // here keep the C++ objects readable, so IsDestroyed can still be asked afterwards.
  engine::DestroyImmediate(ripple);
  EXPECT_TRUE(mat->IsDestroyed());
  EXPECT_TRUE(grad->IsDestroyed());
}

// One condition is taken away at a time, so each must be enough by itself to keep the ripple off.
// Only the first case has all three.
TEST_F(ImageEffectTest, AnUnsupportedDeviceOrShaderLeavesTheEffectOff) {
  struct Case {
    const char* name;
    bool renderTextures, imageEffects, shaderSupported;
    bool on;
  };
  for (Case c : {Case{"supported", true, true, true, true}, Case{"no render textures", false, true, true, false},
                 Case{"no image effects", true, false, true, false}, Case{"shader unsupported", true, true, false, false}}) {
    SCOPED_TRACE(c.name);
    engine::GraphicsDevice::SetSupportsRenderTextures(c.renderTextures);
    engine::GraphicsDevice::SetSupportsImageEffects(c.imageEffects);
    engine::Shader::Find("Hidden/ScreenRipple")->isSupported = c.shaderSupported;
    engine::Shader::Find("Image/ImageRadialBlur")->isSupported = c.shaderSupported;
    // A bare object is enough here, since Go is called on the component directly and no manager
    // takes part.
    engine::GameObject* go = engine::GameObject::Create("cam");
    auto* ripple = go->AddComponent<ScreenRipple>();
    ripple->Go(1.5f);
    EXPECT_EQ(ripple->enabled(), c.on);
    // A refused Go leaves the countdown at 0 as well, so nothing appears to be running.
    EXPECT_EQ(ripple->cTime, c.on ? 1.5f : 0.0f);
    EXPECT_EQ(static_cast<bool>(ripple->gradTexture), c.on);
    // The radial blur does not need its shader supported.
    auto* blur = go->AddComponent<ImageEffect_RadialBlur>();
    EXPECT_EQ(blur->SetActive(true), c.renderTextures && c.imageEffects);
    engine::DestroyImmediate(go);
  }
}

TEST_F(ImageEffectTest, EachCameraHasItsOwnManagerWhicheverIsAskedFirst) {
  // The interface manager is asked for first on purpose. If creating a manager always stored it as
  // the main one, the check of _instance below would show it.
  ImageEffectManager* ui = ImageEffectManager::uiInstance();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->gameObject(), uiCam->gameObject());
  EXPECT_FALSE(ImageEffectManager::_instance) << "the interface manager is not published as the main one";
  ImageEffectManager* main = ImageEffectManager::instance();
  ASSERT_NE(main, nullptr);
  EXPECT_NE(main, ui);
  EXPECT_EQ(main->gameObject(), mainCam->gameObject());
  EXPECT_EQ(ImageEffectManager::instance(), main);
  EXPECT_EQ(ImageEffectManager::uiInstance(), ui);
  EXPECT_FALSE(main->EnableBloomHDR(true));

  // GetEffect: an effect already on the object is taken, stored and enabled once.
  auto* gray = mainCam->gameObject()->AddComponent<ImageEffect_Gray>();
  // Switched off beforehand so that the enabling done by the first GetEffect can be seen.
  gray->SetEnabled(false);
  EXPECT_EQ(main->GetEffect<ImageEffect_Gray>(), gray);
  EXPECT_TRUE(gray->enabled());
  // The second GetEffect finds the effect already stored and leaves its state alone, so an effect
  // somebody switched off is not turned on again by a mere lookup.
  gray->SetEnabled(false);
  EXPECT_EQ(main->GetEffect<ImageEffect_Gray>(), gray);
  EXPECT_FALSE(gray->enabled()) << "enabled only when first stored";

  // Only the component is destroyed and the camera stays, so the next call can build a new manager
  // on the same object.
  engine::DestroyImmediate(main);
  EXPECT_FALSE(ImageEffectManager::_instance);
  EXPECT_NE(ImageEffectManager::instance(), nullptr) << "a new one on the main camera";
  // The stored manager is dropped together with the camera, so that the call has to look for a
  // camera and finds none.
  GameVars::mainCamera.reset();
  ImageEffectManager::_instance.reset();
  EXPECT_EQ(ImageEffectManager::instance(), nullptr) << "no main camera: none";
}

// Sizes are a quarter of the target by integer division: 1078 / 4 gives 269 and 606 / 4 gives 151.
// The test also fixes the order of the shader passes, which has to match the pass numbers in the
// shader.
TEST_F(ImageEffectTest, BloomTakesQuarterSizeTemporariesAndBlursIterationTimes) {
  struct Case {
    int iteration, w, h, tw, th;
  };
  for (Case c : {Case{0, 1078, 606, 269, 151}, Case{3, 1280, 720, 320, 180}, Case{1, 3, 2, 0, 0}}) {
    SCOPED_TRACE(c.iteration);
    auto* bloom = mainCam->gameObject()->AddComponent<MobileBloom>();
    bloom->iteration = c.iteration;
    bloom->bloomThreshold = 0.8f;
    auto taken = RenderInto(mainCam, c.w, c.h);
    // The count stays at two whatever the iteration number, so the blur passes reuse the same pair
    // instead of taking new images each time round.
    ASSERT_EQ(taken.size(), 2u);
    for (auto& t : taken) {
      EXPECT_EQ(t.width, c.tw);
      EXPECT_EQ(t.height, c.th);
    }
    std::vector<int> passes;
    for (auto& b : Graphics::blits()) {
      EXPECT_EQ(b.material, bloom->material);
      passes.push_back(b.pass);
    }
    // Pass 1 runs once, passes 2 and 3 run as a pair per iteration, and pass 4 comes last. Three
    // iterations give 1, 2, 3, 2, 3, 2, 3, 4, and none gives 1, 4.
    std::vector<int> expected{1};
    for (int i = 0; i < c.iteration; ++i) expected.insert(expected.end(), {2, 3});
    expected.push_back(4);
    EXPECT_EQ(passes, expected);
    EXPECT_EQ(Graphics::blits().back().destWidth, c.w) << "the composite writes the target";
    EXPECT_FLOAT_EQ(bloom->material->GetFloat("bloomThreshold"), 0.8f);
    EXPECT_FLOAT_EQ(bloom->material->GetFloat("blurSize"), 1);
    EXPECT_TRUE(bloom->material->GetTexture("_Bloom"));
    // Without this the next case would render through two blooms, and the temporaries and passes
    // of both would be counted.
    engine::DestroyImmediate(bloom);
  }
}

// Each step of downSample halves both sides: 2 turns 1280 x 720 into 320 x 180, 1 turns 1078 x 606
// into 539 x 303, and 0 keeps the full size.
TEST_F(ImageEffectTest, DepthOfFieldBlursAtTheDownSampledSize) {
  struct Case {
    int downSample, w, h, tw, th;
  };
  for (Case c : {Case{2, 1280, 720, 320, 180}, Case{1, 1078, 606, 539, 303}, Case{0, 64, 32, 64, 32}}) {
    SCOPED_TRACE(c.downSample);
    auto* dof = mainCam->gameObject()->AddComponent<ImageEffect_SceneDepth>();
    dof->downSample = c.downSample;
    dof->samplerScale = 3;
    // The request is made when the component is added, before anything renders. The bit is tested
    // alone because the mode is a set of flags.
    EXPECT_TRUE(mainCam->depthTextureMode & engine::DepthTextureDepth) << "asks for the depth texture";
    auto taken = RenderInto(mainCam, c.w, c.h);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].width, c.tw);
    EXPECT_EQ(taken[0].height, c.th);
    const auto& blits = Graphics::blits();
    // The four copies are the reduction to the small size, two blur passes with pass 0, and the
    // composite with pass 1.
    ASSERT_EQ(blits.size(), 4u);
    EXPECT_FALSE(blits[0].material) << "a plain copy to A";
    EXPECT_EQ(blits[0].destWidth, c.tw);
    EXPECT_EQ(blits[1].pass, 0);
    EXPECT_EQ(blits[2].pass, 0);
    EXPECT_EQ(blits[3].pass, 1);
    // The composite reads the full-size image as its source, while the small blurred one reaches
    // it as _BlurTex.
    EXPECT_EQ(blits[3].sourceWidth, c.w);
    // Both blur passes set _offsets on the same material, so only the value of the last one can be
    // read after the render. The x of 3 is the samplerScale set above.
    engine::Vector4 off = dof->material->GetVector("_offsets");
    EXPECT_EQ(off.x, 3) << "the horizontal pass last";
    EXPECT_EQ(off.y, 0);
    EXPECT_FLOAT_EQ(dof->material->GetFloat("_farBlurScale"), 50);
    EXPECT_TRUE(dof->material->GetTexture("_BlurTex"));
    engine::DestroyImmediate(dof);
  }
  // The focal distance: (distance - near) in front of the camera, over the depth range.
  auto* dof = mainCam->gameObject()->AddComponent<ImageEffect_SceneDepth>();
  mainCam->nearClipPlane = 1;
  mainCam->farClipPlane = 101;
  // (11 - 1) / (101 - 1) = 10 / 100 = 0.1.
  EXPECT_NEAR(dof->FocalDistance01(11), 0.1f, 1e-5);

  // Without a shader there is no material, and nothing is drawn.
  engine::Shader::ClearKnown();
  // The old component already has its material, so a new one has to be added to meet the missing
  // shader.
  engine::DestroyImmediate(dof);
  dof = mainCam->gameObject()->AddComponent<ImageEffect_SceneDepth>();
  EXPECT_FALSE(dof->material);
  EXPECT_TRUE(RenderInto(mainCam, 100, 100).empty());
  EXPECT_TRUE(Graphics::blits().empty());
}

// For a target of 800 x 600 the OpenGL case expects the width, 800, in _imgHeight and the height,
// 600, in _imgWidth. The other cases expect 1 in both.
TEST_F(ImageEffectTest, TheRadialBlurGivesTheSizeCrosswiseOnlyOnOpenGL) {
  struct Case {
    const char* version;
    float imgHeight, imgWidth;
  };
  // The last version string contains OpenGL but does not begin with it, and it counts as another
  // device. The match is therefore on the start of the string.
  for (Case c : {Case{"OpenGL ES 3.2", 800, 600}, Case{"Vulkan 1.1", 1, 1}, Case{"Metal OpenGL", 1, 1}}) {
    SCOPED_TRACE(c.version);
    engine::GraphicsDevice::SetGraphicsDeviceVersion(c.version);
    auto* blur = mainCam->gameObject()->AddComponent<ImageEffect_RadialBlur>();
    RenderInto(mainCam, 800, 600);
    ASSERT_TRUE(blur->material);
    EXPECT_FALSE(blur->material->hideAndDontSave) << "its material is an ordinary one";
    EXPECT_FLOAT_EQ(blur->material->GetFloat("_imgHeight"), c.imgHeight);
    EXPECT_FLOAT_EQ(blur->material->GetFloat("_imgWidth"), c.imgWidth);
    EXPECT_FLOAT_EQ(blur->material->GetFloat("_BlurStrength"), 2.2f);
    ASSERT_EQ(Graphics::blits().size(), 1u);
    engine::DestroyImmediate(blur);
  }
}

// Both effects sit on one camera, and the order in which they were added decides the order of the
// copies. Whatever is added first works on the camera image, the next one on its result.
TEST_F(ImageEffectTest, EffectsChainInComponentOrderAndADisabledOneLeavesTheImage) {
  auto* gray = mainCam->gameObject()->AddComponent<ImageEffect_Gray>();
  auto* blur = mainCam->gameObject()->AddComponent<ImageEffect_RadialBlur>();
  RenderInto(mainCam, 320, 200);
  ASSERT_EQ(Graphics::blits().size(), 2u);
  EXPECT_EQ(Graphics::blits()[0].material, gray->material);
  // The gray effect has another one after it, so it writes to an image in between and not to the
  // screen.
  EXPECT_FALSE(Graphics::blits()[0].toScreen);
  EXPECT_EQ(Graphics::blits()[1].material, blur->material);
  // A switched-off effect is left out of the chain completely: there is one copy now, not a plain
  // copy in its place.
  gray->SetActive(false);
  RenderInto(mainCam, 320, 200);
  ASSERT_EQ(Graphics::blits().size(), 1u);
  EXPECT_EQ(Graphics::blits()[0].material, blur->material);
}

TEST_F(ImageEffectTest, ACharacterLightSettingSetsBothColoursAtItsStartAndRemovesItself) {
  // The registration is not undone by the fixture's Reset, so a static flag keeps it to once per
  // process, also when the test is repeated.
  static bool registered = false;
  if (!registered) {
    registered = true;
    RegisterImageEffectComponents();
  }
  engine::Template scene("Scene", nlohmann::json::parse(R"({"name": "Lights", "components": [
      {"type": "CharacterLightSetting", "fields": {"directionalLightColor": [1, 0.5, 0.25, 1],
                                                   "ambienceLightColor": [0.2, 0.3, 0.4]}}]})"));
  engine::GameObject* go = engine::Instantiate(scene);
  auto* setting = go->GetComponent<CharacterLightSetting>();
  ASSERT_NE(setting, nullptr);
  // This holds only because Reset cleared the global colours, which any earlier test may have set.
  EXPECT_FALSE(engine::Shader::HasGlobalColor("_GlobalCharacterLightColor")) << "not before its start";
  engine::Application::RunFrame();
  engine::Color ch = engine::Shader::GetGlobalColor("_GlobalCharacterLightColor");
  engine::Color amb = engine::Shader::GetGlobalColor("_GlobalAmbienceLightColor");
  EXPECT_FLOAT_EQ(ch.g, 0.5f);
  EXPECT_FLOAT_EQ(ch.b, 0.25f);
  EXPECT_FLOAT_EQ(amb.r, 0.2f);
  // The ambience colour in the template has three numbers, so its alpha must be filled in as 1.
  EXPECT_FLOAT_EQ(amb.a, 1);
  // The colours are checked after the first frame but the removal only after a second, which
  // leaves room for a component that is taken away at the end of its frame.
  engine::Application::RunFrame();
  EXPECT_EQ(go->GetComponent<CharacterLightSetting>(), nullptr) << "the component is gone";
  EXPECT_FALSE(go->IsDestroyed()) << "its object stays";
}

TEST_F(ImageEffectTest, ScriptsReachTheManagersAndTheLightColours) {
  engine::lua::State lua;
  engine::lua::RegisterEngineBindings(lua);
  RegisterImageBindings(lua);
  // The variable m is global so that the second script below can still reach the manager after its
  // camera is destroyed. The asserts run inside Lua, and a failing one leaves DoString as an
  // exception.
  lua.DoString(R"(
    local ui = ImageEffectManager.uiInstance
    m = ImageEffectManager.instance
    assert(m ~= nil and ui ~= nil and m ~= ui)
    assert(ImageEffectManager.instance == m, "one userdata per manager")
    assert(m:EnableBloomHDR(true) == false)
    m:PlayScreenRipple(1.5)
    ImageEffectManager.UpdateAmbienceLight(Color(0.1, 0.2, 0.3, 1))
    ImageEffectManager.UpdateCharacterLight(Color(0.9, 0.8, 0.7, 1))
  )");
  ScreenRipple* ripple = mainCam->gameObject()->GetComponent<ScreenRipple>();
  ASSERT_NE(ripple, nullptr);
  EXPECT_TRUE(ripple->enabled());
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalColor("_GlobalAmbienceLightColor").g, 0.2f);
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalColor("_GlobalCharacterLightColor").r, 0.9f);
  // A kept manager whose camera is gone is a script error, not freed memory.
  engine::DestroyImmediate(mainCam->gameObject());
  EXPECT_THROW(lua.DoString("m:PlayScreenRipple(1)"), engine::lua::LuaException);
  // The Lua state is closed before the fixture drops the managers that its userdata refer to.
  lua.Dispose();
}

}  // namespace

// The wave mask on real bundles packed by tools/assetpack and loaded by the shared loader.
#include "effects/image/ImageEffect_WaveMask.h"
#include "tests/core/module/ModuleTestFixture.h"

namespace {

// The module fixture supplies the packing, the loader and RunUntil. The shader registry is static,
// so it is cleared here too, and just the wave shader is made known.
class WaveMaskTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    ShaderManager::ResetForTest();
    engine::Shader::ClearKnown();
    engine::Shader::AddKnown("ImageEffect/ImgEF_WaveMask");
  }
  void TearDown() override {
    ShaderManager::ResetForTest();
    engine::Shader::ClearKnown();
    ModuleTest::TearDown();
  }
  // Makes an image of the wanted size. The tests look only at the size, so the pixels do not
  // matter.
  static std::string Png(int w, int h) {
    auto bytes = engine::Texture2D(w, h).EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
  }
};

// The noise is 4 wide and the mask 8 wide, so textures that landed in each other's slot would be
// noticed.
TEST_F(WaveMaskTest, TheWaveValuesAreSetOnceAndBothTexturesArriveByUrl) {
  Source("Texture/ImageEffect/EF_WaveNoise.tavno3d/EF_WaveNoise.png", Png(4, 2));
  Source("Texture/ImageEffect/EF_WaveMask.tavno3d/EF_WaveMask.png", Png(8, 8));
  PackAndLoad();
  auto* wave = engine::GameObject::Create("cam")->AddComponent<ImageEffect_WaveMask>();
  // The material and its numbers are there as soon as the component is added, before either
  // texture has loaded.
  ASSERT_TRUE(wave->material);
  EXPECT_FLOAT_EQ(wave->material->GetFloat("_WaveSpeed"), 0.1f);
  EXPECT_FLOAT_EQ(wave->material->GetFloat("_WaveForce"), 0.006f);
  // 0.4745098 is 121 / 255, a colour channel given in eight bits.
  EXPECT_FLOAT_EQ(wave->material->GetColor("_Color").g, 0.4745098f);
  // Changed after the values went to the material. The check further down still finds 0.1, so the
  // field is not read again in later frames.
  wave->waveSpeed = 5;
  // The textures come from the loader some frames later and in no fixed order, so the wait is for
  // both.
  ASSERT_TRUE(RunUntil([&] { return wave->material->GetTexture("_MaskTex") && wave->material->GetTexture("_NoiseTex"); }));
  auto noise = std::dynamic_pointer_cast<engine::Texture2D>(wave->material->GetTexture("_NoiseTex"));
  auto mask = std::dynamic_pointer_cast<engine::Texture2D>(wave->material->GetTexture("_MaskTex"));
  ASSERT_TRUE(noise && mask);
  EXPECT_EQ(noise->width(), 4);
  EXPECT_EQ(mask->width(), 8);
  engine::Application::RunFrames(2);
  EXPECT_FLOAT_EQ(wave->material->GetFloat("_WaveSpeed"), 0.1f) << "handed over once, not per frame";

  // Destroyed before its textures arrive: the late completions find nothing.
  loader->DisposeAllData(true);
  auto* gone = engine::GameObject::Create("cam2")->AddComponent<ImageEffect_WaveMask>();
  // Destroyed in the same frame as it was added, while its texture requests are still open.
  engine::DestroyImmediate(gone->gameObject());
  // Ten frames give the late completions time to run. There is no check after them: the test
  // passes if they do not touch the destroyed component.
  engine::Application::RunFrames(10);
}

}  // namespace
