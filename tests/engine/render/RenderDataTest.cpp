// The render stand-ins as data: matrices, materials with vectors, keywords and property blocks,
// per-renderer copies, particle systems with and without children, animator states, and the
// render assets of a bundle that its templates name.
#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Template.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class RenderDataTest : public enginetest::EngineTest {};

// Turns text into the byte form that a bundle entry takes, with no terminating zero added.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST_F(RenderDataTest, MatricesInvertTransforms) {
  GameObject* parent = GameObject::Create("p");
  parent->transform()->localPosition = Vector3(10, 0, 0);
  parent->transform()->SetLocalEulerAngles(Vector3(0, 0, 90));
  parent->transform()->localScale = Vector3(2, 2, 2);
  GameObject* child = GameObject::Create("c");
  child->transform()->SetParent(parent->transform(), false);
  child->transform()->localPosition = Vector3(1, 2, 3);
  Vector3 p(4, 5, 6);
  // The same point goes through the matrix and through the transform, and both must agree. The
  // child's offset makes (4, 5, 6) into (5, 7, 9), the parent's scale makes that (10, 14, 18), and
  // the parent's quarter turn about z and shift of 10 along x follow.
  Vector3 viaMatrix = child->transform()->localToWorldMatrix().MultiplyPoint(p);
  Vector3 viaTransform = child->transform()->TransformPoint(p);
  EXPECT_NEAR(viaMatrix.x, viaTransform.x, 1e-4);
  EXPECT_NEAR(viaMatrix.y, viaTransform.y, 1e-4);
  // The inverse has to undo the parent's shift, turn and scale as well as the child's offset to
  // get back to the starting point.
  Vector3 back = child->transform()->worldToLocalMatrix().MultiplyPoint(viaMatrix);
  EXPECT_NEAR(back.x, 4, 1e-4);
  EXPECT_NEAR(back.z, 6, 1e-4);
}

TEST_F(RenderDataTest, MaterialsRenderersAndPropertyBlocks) {
  ShaderPtr known = Shader::AddKnown("Unlit/Transparent Color");
  EXPECT_EQ(Shader::Find("Unlit/Transparent Color"), known);
  EXPECT_FALSE(Shader::Find("Nowhere"));
  auto m = std::make_shared<Material>(known);
  m->SetVector("_ClipRange0", Vector4(1, 2, 3, 4));
  m->EnableKeyword("_USE_SCROLL_VIEW");
  // A clone carries the vectors and keywords over but points at the same shader object, as the
  // pointer comparison below shows.
  MaterialPtr copy = m->Clone();
  EXPECT_EQ(copy->GetVector("_ClipRange0"), Vector4(1, 2, 3, 4));
  EXPECT_TRUE(copy->IsKeywordEnabled("_USE_SCROLL_VIEW"));
  EXPECT_EQ(copy->shader, known);
  GameObject* go = GameObject::Create("r");
  auto* r = go->AddComponent<MeshRenderer>();
  r->sharedMaterials = {m, m->Clone()};
  // The first call to materials() makes the renderer's own copies and keeps them. Later calls hand
  // back the same ones, so changes made through them persist and do not reach m.
  const auto& own = r->materials();
  EXPECT_NE(own[0], m) << "copies of every slot";
  EXPECT_EQ(r->materials()[0], own[0]) << "made once";
  MaterialPropertyBlock block;
  block.SetFloat(Shader::PropertyToID("_Speed"), 2);
  r->SetPropertyBlock(block);
  // The renderer holds its own copy of the block, so one block can be cleared and refilled for the
  // next renderer without disturbing values already set.
  block.Clear();
  EXPECT_FLOAT_EQ(r->propertyBlock().floats.at(Shader::PropertyToID("_Speed")), 2);
  // Known shaders are registered statically and this fixture has no teardown of its own, so the
  // test removes them itself. Failed EXPECT checks do not end a test, so this line is still
  // reached after one.
  Shader::ClearKnown();
}

TEST_F(RenderDataTest, ParticleSystemsWithOrWithoutChildren) {
  GameObject* root = GameObject::Create("fx");
  auto* top = root->AddComponent<ParticleSystem>();
  GameObject* kid = GameObject::Create("kid");
  kid->transform()->SetParent(root->transform(), false);
  // The child is inactive from here on, so the calls with true below show that they reach inactive
  // objects too.
  kid->SetActive(false);
  auto* inner = kid->AddComponent<ParticleSystem>();
  // Stopping the whole tree first gives both systems a known state before Play is tried with and
  // without children.
  top->Stop(true);
  EXPECT_FALSE(top->isPlaying());
  top->Play(false);
  EXPECT_TRUE(top->isPlaying());
  EXPECT_FALSE(inner->isPlaying()) << "without children";
  top->Play(true);
  EXPECT_TRUE(inner->isPlaying()) << "inactive children too";
  top->Pause(false);
  EXPECT_TRUE(top->isPaused());
  top->Clear(true);
  EXPECT_EQ(inner->clearCount(), 1);
}

TEST_F(RenderDataTest, BundleMaterialsClipsAndControllersReachTheirTemplates) {
  // The references form a chain by name: the template names the controller and the material, and
  // the controller names the clip. The template stands before the assets it names, so finding them
  // cannot depend on their having been read earlier.
  Bytes bytes = AssetBundle::Build(
      {{{"Fx.prefab", "template", {}},
        B(R"({"name": "Fx", "components": [{"type": "Animator", "fields": {"runtimeAnimatorController": {"asset": "Fx.controller"}}},
              {"type": "MeshRenderer", "fields": {"sharedMaterials": [{"asset": "Glow.mat"}]}}]})")},
       {{"Glow.mat", "material", {}}, B(R"({"shader": "Particles/GameUI/Transparent1", "renderQueue": 3100})")},
       {{"Idle.anim", "animclip", {}}, B(R"({"length": 1.5})")},
       {{"Fx.controller", "controller", {}}, B(R"({"clips": ["Idle.anim"]})")},
       {{"Blur.shader", "shader", {}}, B(R"({"name": "Image/ImageRadialBlur"})")}});
  AssetBundlePtr b = AssetBundle::LoadFromMemory(bytes);
  ASSERT_TRUE(b);
  // Names are given without their extension. Both Fx.prefab and Fx.controller match "Fx", and the
  // requested type decides which one is meant.
  auto tmpl = b->LoadAsset<Template>("Fx");
  ASSERT_TRUE(tmpl);
  GameObject* one = Instantiate(*tmpl);
  GameObject* two = Instantiate(*tmpl);
  // The material is asked for after two instances were made. Pointer equality below shows that
  // both instances and this direct load share one object, so editing it would change both
  // renderers.
  MaterialPtr glow = b->LoadAsset<Material>("Glow");
  ASSERT_TRUE(glow);
  EXPECT_EQ(glow->renderQueue, 3100);
  EXPECT_EQ(one->GetComponent<MeshRenderer>()->sharedMaterial(), glow) << "the bundle's material, shared";
  EXPECT_EQ(two->GetComponent<MeshRenderer>()->sharedMaterial(), glow);
  Animator* a = one->GetComponent<Animator>();
  ASSERT_TRUE(a->runtimeAnimatorController);
  // The length arrives through the whole chain, from instance to controller to Idle.anim, with no
  // state having been played explicitly.
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 1.5f) << "the default state's clip";
  EXPECT_FLOAT_EQ(b->LoadAsset<AnimationClip>("Idle")->length, 1.5f);
  EXPECT_EQ(b->LoadAsset<Shader>("Blur")->name, "Image/ImageRadialBlur");
}

TEST_F(RenderDataTest, CameraSidesInAnObjectsSpace) {
  // The 200 by 100 screen has an aspect of 2. With an orthographic size of 1, which is half the
  // view's height, the view is 2 wide on either side of the centre.
  Screen::SetResolution(200, 100);
  GameObject* camGo = GameObject::Create("cam");
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 1;
  GameObject* obj = GameObject::Create("obj");
  obj->transform()->localPosition = Vector3(1, 0, 0);
  Vector3 sides[4];
  // The sides come back in the order left, top, right, bottom, measured in the object's space. The
  // object sits at x = 1, so world edges -2 and 2 become -3 and 1, while the top and bottom stay
  // at 1 and -1.
  cam->GetSides(obj->transform(), sides);
  EXPECT_NEAR(sides[0].x, -3, 1e-4) << "left edge at -2 in world";
  EXPECT_NEAR(sides[1].y, 1, 1e-4) << "top";
  EXPECT_NEAR(sides[2].x, 1, 1e-4) << "right edge at 2 in world";
  EXPECT_NEAR(sides[3].y, -1, 1e-4) << "bottom";
}

}  // namespace
