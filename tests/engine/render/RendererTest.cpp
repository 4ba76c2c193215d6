// Renderers and materials as data: mesh renderers of active children, shared materials kept shared
// by copies, own copies on first use, colours by property id, render queues from templates.
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/scene/SceneLoader.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class RendererTest : public enginetest::EngineTest {};

// Builds a fresh model on each call, so a test may change its materials freely. The active child
// has one material and the inactive one has none, which lets the child searches be told apart by
// their counts.
GameObject* BuildModel() {
  return SceneLoader::Build(nlohmann::json::parse(R"({"name": "model", "children": [
      {"name": "body", "components": [{"type": "MeshRenderer", "fields": {"sharedMaterials": [
          {"name": "skin", "shader": "Spine/Skeleton", "renderQueue": 3000,
           "colors": {"_BaseColor": [1, 1, 1, 1]}}]}}]},
      {"name": "hidden", "active": false, "components": [{"type": "MeshRenderer", "fields": {}}]}]})"),
                            nullptr, "test");
}

TEST_F(RendererTest, TemplatesGiveMaterialsWithQueueAndColour) {
  GameObject* model = BuildModel();
  // Without an argument the search skips inactive children; passing true below adds the hidden
  // one.
  auto active = model->GetComponentsInChildren<MeshRenderer>();
  // This has to be fatal, because active[0] is read below.
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(model->GetComponentsInChildren<MeshRenderer>(true).size(), 2u);
  MaterialPtr m = active[0]->sharedMaterial();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->name, "skin");
  EXPECT_EQ(m->renderQueue, 3000);
  // An id belongs to a property name, not to a material: the same name gives the same id again,
  // and another name gives a different one. HasProperty accepts either form.
  int id = Shader::PropertyToID("_BaseColor");
  EXPECT_EQ(id, Shader::PropertyToID("_BaseColor"));
  EXPECT_NE(id, Shader::PropertyToID("_Color"));
  EXPECT_TRUE(m->HasProperty(id));
  EXPECT_FALSE(m->HasProperty("_Color"));
  EXPECT_EQ(m->GetColor(id), Color::white());
}

TEST_F(RendererTest, CopiesShareMaterialsUntilOneTakesItsOwn) {
  GameObject* model = BuildModel();
  // Instantiating copies the renderer but not its material, so both renderers point at one object.
  GameObject* copy = Instantiate(model);
  auto* a = model->GetComponentInChildren<MeshRenderer>();
  auto* b = copy->GetComponentInChildren<MeshRenderer>();
  ASSERT_EQ(a->sharedMaterial(), b->sharedMaterial());
  // A write through the shared material of one renderer therefore shows up in the other.
  a->sharedMaterial()->SetColor("_BaseColor", Color(0.75f, 0, 0, 1));
  EXPECT_EQ(b->sharedMaterial()->GetColor("_BaseColor"), Color(0.75f, 0, 0, 1));
  // Asking for material() is what separates b: it makes a copy, stores it in b and returns that
  // same copy next time. Raising the copy's queue to 3100 then leaves a's material at 3000.
  MaterialPtr own = b->material();
  EXPECT_NE(own, a->sharedMaterial());
  EXPECT_EQ(b->material(), own);
  own->renderQueue = 3100;
  EXPECT_EQ(a->sharedMaterial()->renderQueue, 3000);
  EXPECT_TRUE(b->hasOwnMaterial());
}

TEST_F(RendererTest, MaterialJsonRoundTrips) {
  Material m("x");
  m.shader = Shader::FindOrMake("Diffuse");
  m.renderQueue = 4500;
  m.SetColor("_BaseColor", Color(0.5f, 0.25f, 0, 1));
  m.SetFloat(Shader::PropertyToID("_Cutoff"), 0.3f);
  // The material goes to JSON and straight back, so the checks below cover both directions at
  // once. A field that either side left out would come back with a default instead of the value
  // set above.
  MaterialPtr back = MaterialFromJson(MaterialToJson(m));
  EXPECT_EQ(back->name, "x");
  EXPECT_EQ(back->shaderName(), "Diffuse");
  EXPECT_EQ(back->renderQueue, 4500);
  EXPECT_EQ(back->GetColor("_BaseColor"), Color(0.5f, 0.25f, 0, 1));
  EXPECT_FLOAT_EQ(back->GetFloat(Shader::PropertyToID("_Cutoff")), 0.3f);
}

}  // namespace
