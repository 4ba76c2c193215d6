// Material levels of detail on renderers made from templates, the error report of an empty entry
// to a loopback webhook, the cheaper character material, the camera layer operations, the scene
// lighting and sky helpers, and the script surface.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "effects/BindSkyBoxTexToShaderCubeTex.h"
#include "effects/CameraExpand.h"
#include "effects/CharachterHDRSet.h"
#include "effects/EffectsBindings.h"
#include "effects/EffectsComponents.h"
#include "effects/LODMaterial.h"
#include "effects/MainLightSetting.h"
#include "effects/RendererCollect.h"
#include "effects/SceneTransparentOcclusion.h"
#include "effects/image/ImageBindings.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/LuaException.h"
#include "engine/physics/Collider.h"
#include "engine/render/Graphics.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Template.h"
#include "tests/platform/PlatformFixture.h"
#include "ui/UiBindings.h"

namespace {

using engine::MaterialPtr;

// Builds renderers from JSON templates, switches their material level and compares the resulting
// shared materials by pointer with the ones the fixture published. Levels are set by group number,
// the "type" field, and a group's level outlives the call, so the static state is reset around
// each test. Further tests drive the low character material, the camera masks, the light and sky
// components, occlusion and the renderer collector on plain objects. The last one repeats part of
// this through Lua.
class LODMaterialTest : public platformtest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // SetUp runs before each test, but the component types are to be registered once in a process,
    // hence the static flag.
    static bool registered = false;
    if (!registered) {
      registered = true;
      RegisterEffectsComponents();
    }
    // Group levels and the renderers that follow them are static. Without the reset, a level set
    // by one test would switch renderers created in the next.
    LODMaterial::ResetForTest();
    engine::Shader::ClearKnown();
    // Must come after ClearKnown, because Mat registers a shader for each material and clearing
    // later would drop them again.
    for (const char* n : {"tmpl", "tmpl2", "vh", "hi", "md", "lo", "hi0", "hi1", "lo0", "lo1"}) Mat(n);
  }
  void TearDown() override {
    LODMaterial::ResetForTest();
    engine::Shader::ClearKnown();
    // The sky box and the shader globals are static too and would otherwise keep this test's
    // materials and textures alive.
    engine::RenderSettings::skybox.reset();
    engine::Shader::ClearGlobals();
    mats_.clear();
    PlatformTest::TearDown();
  }
  // A published material of that name (templates name it {"asset": name}).
  MaterialPtr Mat(const std::string& name) {
    // Each material gets a shader named after it, and the map keeps a pointer so that tests can
    // compare identity rather than names.
    auto m = std::make_shared<engine::Material>(name);
    m->shader = engine::Shader::AddKnown("Shader_" + name);
    engine::Material::Publish(m);
    mats_[name] = m;
    return m;
  }
  // at() throws for a name that Mat never created, so a misspelt name fails the test instead of
  // yielding a null material that might compare equal.
  MaterialPtr M(const std::string& name) { return mats_.at(name); }
  // An empty name becomes JSON null, which is how a test puts an empty entry into a material list.
  static nlohmann::json Ref(const std::string& name) { return name.empty() ? nlohmann::json() : nlohmann::json{{"asset", name}}; }
  static nlohmann::json Refs(const std::vector<std::string>& names) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& n : names) a.push_back(Ref(n));
    return a;
  }
  // A renderer object with its template materials and an LODMaterial of the given fields.
  LODMaterial* Make(const std::vector<std::string>& shared, nlohmann::json lod, int layer = 0,
                    const std::string& name = "Body") {
    // The fields travel in the template so that they are already set when the component first
    // runs; a level stored for the group is applied before Make returns, without a frame.
    nlohmann::json node = {{"name", name},
                           {"layer", layer},
                           {"components",
                            {{{"type", "MeshRenderer"}, {"fields", {{"sharedMaterials", Refs(shared)}}}},
                             {{"type", "LODMaterial"}, {"fields", lod}}}}};
    engine::GameObject* go = engine::Instantiate(engine::Template(name, node));
    return go->GetComponent<LODMaterial>();
  }
  // Reads through the renderer that the component itself cached, so it works only after the
  // component has found its renderer.
  static std::vector<MaterialPtr> Shared(LODMaterial* m) { return m->cacheRender->sharedMaterials; }

  std::map<std::string, MaterialPtr> mats_;
};

TEST_F(LODMaterialTest, SingleMaterialsSwitchToTheBestSetAtOrBelowTheLevel) {
  struct Case {
    LODMaterial_Level level;
    const char* expected;
  };
  using L = LODMaterial_Level;
  // There is no medium material, so medium falls to "lo", and veryHigh falls to "hi". The order
  // matters: none follows high, at which a new renderer keeps its template material. After low,
  // the new renderer would start from "lo" instead.
  for (Case c : {Case{L::medium, "lo"}, Case{L::veryHigh, "hi"}, Case{L::low, "lo"}, Case{L::high, "hi"},
                 Case{L::none, "tmpl"}, Case{LODMaterial_Level(7), "tmpl"}}) {
    SCOPED_TRACE(static_cast<int>(c.level));
    // A distinctive queue on the template material shows that the switch carries it over to the
    // chosen one.
    M("tmpl")->renderQueue = 2450;
    LODMaterial* m = Make({"tmpl"}, {{"type", 1}, {"high_Material", Ref("hi")}, {"low_Material", Ref("lo")}});
    EXPECT_FALSE(m->islist);
    LODMaterial::SetLOD(1, c.level);
    ASSERT_EQ(Shared(m).size(), 1u);
    EXPECT_EQ(Shared(m)[0], M(c.expected));
    EXPECT_EQ(Shared(m)[0]->renderQueue, 2450) << "takes the queue of the current material";
    // Removes the renderer from the group, so the next level change acts on the new one alone.
    engine::DestroyImmediate(m->gameObject());
  }
}

TEST_F(LODMaterialTest, OnRenderLayerEightTheChosenMaterialIsCopied) {
  // The last argument is the object's layer. On 8 the renderer gets its own instance, so the
  // pointer differs from the published material while the name stays "lo".
  LODMaterial* m = Make({"tmpl"}, {{"type", 1}, {"high_Material", Ref("hi")}, {"low_Material", Ref("lo")}}, 8);
  LODMaterial::SetLOD(1, LODMaterial_Level::low);
  ASSERT_TRUE(Shared(m)[0]);
  EXPECT_NE(Shared(m)[0], M("lo"));
  EXPECT_EQ(Shared(m)[0]->name, "lo");
}

TEST_F(LODMaterialTest, ListsTakeTheNextSetAndTheQueuesByIndex) {
  // Two different queues, so that a swapped or repeated index would show: 2001 must reach "lo0"
  // and 3001 "lo1".
  M("tmpl")->renderQueue = 2001;
  M("tmpl2")->renderQueue = 3001;
  LODMaterial* m = Make({"tmpl", "tmpl2"}, {{"type", 3},
                                            {"high_Materials", Refs({"hi0", "hi1"})},
                                            {"medium_Materials", nlohmann::json::array()},
                                            {"low_Materials", Refs({"lo0", "lo1"})}});
  EXPECT_TRUE(m->islist);
  // The medium list is present but empty. It counts as missing, and the search goes on down to the
  // low list.
  LODMaterial::SetLOD(3, LODMaterial_Level::medium);
  EXPECT_EQ(Shared(m), (std::vector<MaterialPtr>{M("lo0"), M("lo1")}));
  EXPECT_EQ(M("lo0")->renderQueue, 2001);
  EXPECT_EQ(M("lo1")->renderQueue, 3001);
  LODMaterial::SetLOD(3, LODMaterial_Level::veryHigh);
  EXPECT_EQ(Shared(m), (std::vector<MaterialPtr>{M("hi0"), M("hi1")})) << "no very-high list: the high one";
  // A list of two beside a single high material keeps the single form.
  LODMaterial* single = Make({"tmpl"}, {{"type", 3}, {"high_Material", Ref("hi")}, {"high_Materials", Refs({"hi0", "hi1"})}});
  EXPECT_FALSE(single->islist);
}

TEST_F(LODMaterialTest, AGroupLevelSetEarlierAppliesToRenderersCreatedLater) {
  nlohmann::json lod = {{"type", 2}, {"high_Material", Ref("hi")}, {"low_Material", Ref("lo")}};
  // No renderer of group 2 exists yet, so the level can only be remembered for those created
  // later.
  LODMaterial::SetLOD(2, LODMaterial_Level::low);
  LODMaterial* first = Make({"tmpl"}, lod);
  EXPECT_EQ(Shared(first)[0], M("lo")) << "switched at creation";
  LODMaterial* other = Make({"tmpl"}, {{"type", 5}, {"high_Material", Ref("hi")}, {"low_Material", Ref("lo")}});
  EXPECT_EQ(Shared(other)[0], M("tmpl")) << "another group";
  // A change to high moves an existing renderer from "lo" to "hi", whereas one created while high
  // is stored keeps its template material, as the next renderer shows.
  LODMaterial::SetLOD(2, LODMaterial_Level::high);
  EXPECT_EQ(Shared(first)[0], M("hi"));
  LODMaterial* second = Make({"tmpl"}, lod);
  EXPECT_EQ(Shared(second)[0], M("tmpl")) << "high: the template's materials are kept";

  // A renderer that split off no longer follows its group; a destroyed one is forgotten.
  second->SetSelfLOD(LODMaterial_Level::low);
  EXPECT_EQ(Shared(second)[0], M("lo"));
  EXPECT_TRUE(second->_isSplitLod);
  engine::DestroyImmediate(other->gameObject());
  LODMaterial::SetLOD(2, LODMaterial_Level::medium);
  EXPECT_EQ(Shared(first)[0], M("lo"));
  LODMaterial::SetLOD(2, LODMaterial_Level::veryHigh);
  EXPECT_EQ(Shared(first)[0], M("hi"));
  EXPECT_EQ(Shared(second)[0], M("lo")) << "split: stays";
  // Of the three renderers only the first still follows a group: the second split off and the
  // other was destroyed.
  EXPECT_EQ(LODMaterial::dicMaterials.size(), 1u);
}

TEST_F(LODMaterialTest, AnEmptyEntryIsReportedOnceToTheWebhookAndEmptiesItsList) {
  // The webhook is https only: a loopback TLS server with the test authority trusted.
  testsupport::HttpTls tls{platformtest::kCerts + "server.pem", platformtest::kCerts + "server.key"};
  platformtest::RecordingServer server(&tls);
  engine::WebRequest::SetCaFile(platformtest::kCerts + "ca.pem");
  // The certificate setting is static. A destructor clears it even when a failing ASSERT leaves
  // the test early.
  struct Untrust {
    ~Untrust() { engine::WebRequest::SetCaFile({}); }
  } untrust;
  server.Answer("/robot/send", [](int) { return 200; }, "{\"errcode\":0}");
  HttpPostDingDingRobot::DingDingRobotURL = server.url("/robot/send?access_token=t");
  HttpPostDingDingRobot::DingDingRobotErrorURL = server.url("/robot/send?access_token=t");
  // Without a reporter the list is still emptied.
  LODMaterial* quiet = Make({"tmpl"}, {{"type", 4}, {"low_Materials", Refs({"lo0", ""})}}, 0, "Quiet");
  EXPECT_TRUE(quiet->low_Materials.empty());
  HttpPostDingDingRobot::CreatePost();
  // The condition is never true, so frames run up to the limit and the new reporter gets some
  // before the next faulty list is made.
  RunFramesUntil([] { return false; }, 0.2);
  LODMaterial* m = Make({"tmpl", "tmpl2"}, {{"type", 4},
                                            {"high_Materials", Refs({"hi0", "hi1"})},
                                            {"low_Materials", Refs({"lo0", "", "lo1"})}});
  EXPECT_TRUE(m->low_Materials.empty());
  EXPECT_EQ(m->high_Materials.size(), 2u);
  Settle();
  auto seen = server.seen();
  // Exactly one request: the first renderer was made before the reporter existed and must not be
  // reported afterwards.
  ASSERT_EQ(seen.size(), 1u);
  // The message is plain text under text.content. It names the field and the object, here "Body",
  // the default name in Make.
  std::string content = nlohmann::json::parse(seen[0].body)["text"]["content"];
  EXPECT_NE(content.find("材质列表low_Materials 中有空的元素, 名字是 Body"), std::string::npos) << content;
  LODMaterial::SetLOD(4, LODMaterial_Level::low);
  EXPECT_EQ(Shared(m), (std::vector<MaterialPtr>{M("tmpl"), M("tmpl2")}))
      << "the emptied level counts as missing, and a higher set is never taken";
  // Emptying one list leaves the others usable, so high still finds both of its materials.
  LODMaterial::SetLOD(4, LODMaterial_Level::high);
  EXPECT_EQ(Shared(m), (std::vector<MaterialPtr>{M("hi0"), M("hi1")}));
}

TEST_F(LODMaterialTest, TheLowCharacterMaterialDropsTheOutline) {
  // These are the outline-free shaders that the first three cases expect to be found by name.
  for (const char* n : {"Cartoon/CartoonNormal_New_4_Rim", "Cartoon/CartoonNormal_New_4", "Cartoon/CartoonNormal"})
    engine::Shader::AddKnown(n);
  struct Case {
    const char* shader;
    const char* expected;
  };
  // The first three names lose "_OutLine" and keep the rest of their suffix. The last two must
  // come through unchanged: the material is still copied and renamed, but its shader stays.
  for (Case c : {Case{"Cartoon/CartoonNormal_OutLine_New_4_Rim", "Cartoon/CartoonNormal_New_4_Rim"},
                 Case{"Cartoon/CartoonNormal_OutLine_New_4", "Cartoon/CartoonNormal_New_4"},
                 Case{"Cartoon/CartoonNormal_OutLine", "Cartoon/CartoonNormal"},
                 Case{"Cartoon/CartoonNormal_OutLine_Alpha", "Cartoon/CartoonNormal_OutLine_Alpha"},
                 Case{"Cartoon/Clip_OutLine_New_4", "Cartoon/Clip_OutLine_New_4"}}) {
    SCOPED_TRACE(c.shader);
    auto old = std::make_shared<engine::Material>("Hero");
    old->shader = std::make_shared<engine::Shader>(c.shader);
    // A property value that must turn up in the result, which shows that the low material is a
    // copy and not a new one with only a shader.
    old->SetFloat("_Gloss", 3);
    MaterialPtr low = LODMaterial::GetLowMaterial(old);
    ASSERT_TRUE(low);
    EXPECT_NE(low, old);
    EXPECT_EQ(low->name, "Hero_Low");
    EXPECT_EQ(low->shaderName(), c.expected);
    EXPECT_EQ(low->GetFloat("_Gloss"), 3);
    EXPECT_EQ(old->shaderName(), c.shader) << "the old material is left alone";
  }
  // Without a material or without a shader there is nothing to derive from, and the result is
  // null.
  EXPECT_FALSE(LODMaterial::GetLowMaterial(nullptr));
  EXPECT_FALSE(LODMaterial::GetLowMaterial(std::make_shared<engine::Material>("NoShader")));
}

TEST_F(LODMaterialTest, CameraLayersAreSavedOnceAndRestored) {
  auto* cam = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
  // Any mask would do that differs from 0, -1 and 5, the values set below, so that a restore can
  // be told from a mask left in place.
  cam->cullingMask = 0x131;
  CameraExpand::RestoreShowLayer(cam);
  EXPECT_EQ(cam->cullingMask, 0x131) << "no saved mask: nothing";

  struct Case {
    const char* name;
    std::function<bool()> save;
    int mask;
  };
  // As a mask, 0 draws no layer and -1 has every bit set. The third value is stored as given.
  for (const Case& c : {Case{"hide", [&] { return CameraExpand::HideAllLayer(cam); }, 0},
                        Case{"show", [&] { return CameraExpand::ShowAllLayer(cam); }, -1},
                        Case{"only 5", [&] { return CameraExpand::OnlyShowLayer(cam, 5); }, 5}}) {
    SCOPED_TRACE(c.name);
    // The counts below are per case, so the log lines of the previous case have to go.
    logs.clear();
    EXPECT_TRUE(c.save());
    EXPECT_EQ(cam->cullingMask, c.mask);
    // If a second call saved again, it would store the mask already changed, and the restore would
    // give that back instead of 0x131.
    EXPECT_FALSE(CameraExpand::HideAllLayer(cam)) << "a second save is refused";
    EXPECT_FALSE(CameraExpand::ShowAllLayer(cam));
    EXPECT_EQ(cam->cullingMask, c.mask);
    // One warning for each of the two refused calls.
    EXPECT_EQ(Count(engine::LogType::Warning), 2);
    EXPECT_EQ(Count(engine::LogType::Error), 0) << "a refusal is no error report";
    CameraExpand::RestoreShowLayer(cam);
    EXPECT_EQ(cam->cullingMask, 0x131) << "the first saved mask";
    // The first restore used up the saved mask, so this one changes nothing. It also frees the
    // slot: the next case can save again.
    CameraExpand::RestoreShowLayer(cam);
    EXPECT_EQ(cam->cullingMask, 0x131);
  }
  CameraExpand::OnlyShowLayer(cam, 5);
  // 5 is binary 101, which selects layers 0 and 2.
  EXPECT_TRUE(cam->RendersLayer(0));
  EXPECT_TRUE(cam->RendersLayer(2));
  EXPECT_FALSE(cam->RendersLayer(5)) << "the value is a mask, not a layer number";
}

TEST_F(LODMaterialTest, LightingAndSkyHelpers) {
  // The main light's shadows.
  engine::GameObject* lightGo = engine::GameObject::Create("Directional Light");
  auto* light = lightGo->AddComponent<engine::Light>();
  auto* setting = lightGo->AddComponent<MainLightSetting>();
  // The instance is set as soon as the component is added, before a frame has run.
  EXPECT_EQ(MainLightSetting::instance.get(), setting);
  setting->shadowStrength = 0.6f;
  // A value the component must overwrite: after one frame the resolution comes from the quality
  // settings again.
  light->shadowResolution = engine::LightShadowResolution::High;
  engine::Application::RunFrame();
  EXPECT_EQ(light->shadows, engine::LightShadows::Hard);
  EXPECT_FLOAT_EQ(light->shadowStrength, 0.6f);
  EXPECT_EQ(light->shadowResolution, engine::LightShadowResolution::FromQualitySettings);
  setting->shadowType = engine::LightShadows::Soft;
  // Called directly, so a new shadow type reaches the light without waiting for a frame.
  setting->UpdateSet();
  EXPECT_EQ(light->shadows, engine::LightShadows::Soft);
  EXPECT_FLOAT_EQ(setting->pointLightSet.range, 10);
  // Only the component goes, not the light's object; the static reference must no longer point to
  // it.
  engine::DestroyImmediate(setting);
  EXPECT_FALSE(MainLightSetting::instance);

  // The character sky texture.
  auto hdr = std::make_shared<engine::Texture2D>(4, 4);
  engine::GameObject::Create("Hdr")->AddComponent<CharachterHDRSet>()->textureHDR = hdr;
  // A component with no texture must not wipe the global texture that the other one set.
  engine::GameObject::Create("NoHdr")->AddComponent<CharachterHDRSet>();
  engine::Application::RunFrame();
  EXPECT_EQ(engine::Shader::GetGlobalTexture("_HDRSkyBox"), hdr);

  // The sky-box binder: nothing and an info line without a sky box; "_Tex" when started,
  // "_MainTex" through BindSky, on the renderer's own copy.
  engine::GameObject* skyGo = engine::GameObject::Create("Sky");
  auto* renderer = skyGo->AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterial(M("tmpl"));
  auto* bind = skyGo->AddComponent<BindSkyBoxTexToShaderCubeTex>();
  bind->meshRender = renderer;
  logs.clear();
  engine::Application::RunFrame();
  EXPECT_TRUE(Logged(engine::LogType::Log, "Failing to bind CubeMap with null skybox or null meshRender"));
  // Without a sky box the renderer must keep the very same material, so no copy may be made before
  // the check.
  EXPECT_EQ(renderer->sharedMaterial(), M("tmpl"));
  auto sky = std::make_shared<engine::Material>("Skybox");
  auto tex = std::make_shared<engine::Texture2D>(2, 2);
  auto mainTex = std::make_shared<engine::Texture2D>(2, 2);
  // Two different textures under the two names reveal which property the binder read.
  sky->SetTexture("_Tex", tex);
  sky->SetTexture("_MainTex", mainTex);
  engine::RenderSettings::skybox = sky;
  // The first binder had its start in the frame without a sky box, so a new one is needed to see
  // the binding at start.
  auto* bind2 = skyGo->AddComponent<BindSkyBoxTexToShaderCubeTex>();
  bind2->meshRender = renderer;
  engine::Application::RunFrame();
  EXPECT_NE(renderer->sharedMaterial(), M("tmpl")) << "a per-renderer copy";
  EXPECT_EQ(renderer->sharedMaterial()->GetTexture("_Cubemap"), tex);
  // Other renderers may share this material, so the texture must land on the copy only.
  EXPECT_FALSE(M("tmpl")->GetTexture("_Cubemap"));
  // With no renderer assigned, BindSky has to find the one on its own object. The texture on it
  // then changes from tex to mainTex.
  bind->meshRender.reset();
  bind->BindSky();
  EXPECT_EQ(renderer->sharedMaterial()->GetTexture("_Cubemap"), mainTex) << "its own renderer, \"_MainTex\"";
}

TEST_F(LODMaterialTest, OccludingSceneryAndTheRendererCollector) {
  engine::GameObject* go = engine::GameObject::Create("Wall");
  auto* occ = go->AddComponent<SceneTransparentOcclusion>();
  engine::Application::RunFrame();
  EXPECT_FALSE(occ->CanBeSet()) << "no mesh renderer";
  EXPECT_EQ(occ->TriggerObject(), go);
  // There is no renderer to receive the material, and the call must simply return.
  occ->SetMat(M("lo"));

  engine::GameObject* wall = engine::GameObject::Create("Wall2");
  auto* r = wall->AddComponent<engine::MeshRenderer>();
  auto* box = wall->AddComponent<engine::BoxCollider>();
  auto* occ2 = wall->AddComponent<SceneTransparentOcclusion>();
  engine::Application::RunFrame();
  EXPECT_TRUE(occ2->CanBeSet());
  // The component turned the collider into a trigger during its first frame.
  EXPECT_TRUE(box->isTrigger);
  // Null is applied like any other material and clears the slot; it is not ignored.
  occ2->SetMat(nullptr);
  EXPECT_FALSE(r->sharedMaterial());
  occ2->SetMat(M("lo"));
  EXPECT_EQ(r->sharedMaterial(), M("lo"));

  engine::GameObject* root = engine::GameObject::Create("Root");
  root->AddComponent<engine::MeshRenderer>();
  engine::GameObject* child = engine::GameObject::Create("Child");
  child->transform()->SetParent(root->transform(), false);
  child->AddComponent<engine::MeshRenderer>();
  // Deactivated before collecting. The expected count of 2 is the root's own renderer plus this
  // one.
  child->SetActive(false);
  auto* collect = root->AddComponent<RendererCollect>();
  collect->ColloctAll();
  EXPECT_EQ(collect->renderList.size(), 2u) << "inactive ones included";
}

TEST_F(LODMaterialTest, ScriptsSwitchLevelsAndCameraLayers) {
  engine::lua::State lua;
  engine::lua::RegisterEngineBindings(lua);
  RegisterImageBindings(lua);
  RegisterUiBindings(lua);
  RegisterEffectsBindings(lua);
  LODMaterial* m = Make({"tmpl"}, {{"type", 7}, {"high_Material", Ref("hi")}, {"low_Material", Ref("lo")}});
  auto* cam = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
  cam->cullingMask = 12;
  auto old = std::make_shared<engine::Material>("Hero");
  old->shader = std::make_shared<engine::Shader>("Cartoon/Alpha");
  // Objects are pushed and then stored as globals, because the script below refers to them by
  // these names.
  engine::lua::Push(lua.L(), cam);
  lua_setglobal(lua.L(), "cam");
  engine::lua::Push(lua.L(), m);
  lua_setglobal(lua.L(), "lod");
  engine::lua::Push(lua.L(), old);
  lua_setglobal(lua.L(), "old");
  // Levels are plain numbers here. The refused OnlyShowLayer leaves the mask at 0, and the restore
  // returns 12, the mask before the first save. "Cartoon/Alpha" has no outline to drop, so the low
  // material keeps that shader name and only gains the "_Low" suffix.
  lua.DoString(R"(
    LODMaterial.SetLOD(7, 3)
    cam:HideAllLayer()
    assert(cam.cullingMask == 0)
    cam:OnlyShowLayer(5)
    assert(cam.cullingMask == 0, "refused while saved")
    cam:RestoreShowLayer()
    assert(cam.cullingMask == 12)
    cam:ShowAllLayer()
    assert(cam.cullingMask == -1)
    cam:RestoreShowLayer()
    local low = LODMaterial.GetLowMaterial(old)
    assert(low.name == "Hero_Low" and low.shader.name == "Cartoon/Alpha")
  )");
  EXPECT_EQ(Shared(m)[0], M("lo"));
  // Setting its own level splits the renderer off, so the group call that gave "lo" before now
  // leaves it at "hi".
  lua.DoString("lod:SetSelfLOD(1) LODMaterial.SetLOD(7, 3)");
  EXPECT_EQ(Shared(m)[0], M("hi"));
  // Kept values whose objects are gone are script errors, not freed memory.
  engine::DestroyImmediate(cam->gameObject());
  engine::DestroyImmediate(m->gameObject());
  EXPECT_THROW(lua.DoString("cam:HideAllLayer()"), engine::lua::LuaException);
  EXPECT_THROW(lua.DoString("lod:SplitLODDic()"), engine::lua::LuaException);
  lua.Dispose();
}

}  // namespace
