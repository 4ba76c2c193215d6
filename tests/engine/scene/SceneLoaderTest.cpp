/*
 * Feeds JSON scenes and templates to the loader and checks the object trees that come out, the
 * errors for bad documents and the copying of live objects. A test component, registered once for
 * the suite under a type name with its fields by name, stands for what an application would add;
 * documents reach it only through that registration. Text goes in from a temporary file or a
 * parsed value, and the result is read back from the engine's global scene by object name. Loading
 * a bad document throws, while an unknown field or an unregistered component in a copy only logs a
 * warning.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace engine;
using enginetest::EngineTest;
using json = nlohmann::json;

namespace {

// On is 4 and not 1, so storing the position in the list instead of the number from the document
// would be noticed.
enum class Mode { Off = 0, On = 4 };

// Has one field of each kind the loader must convert: number, text, enum, vector, object
// reference, component reference and list. The defaults differ from the values in kScene, so a
// field that was skipped shows up.
class Spinner : public Component {
 public:
  float speed = 1;
  std::string label;
  Mode mode = Mode::Off;
  Vector3 axis = Vector3::up();
  Ref<GameObject> target;
  Ref<Spinner> buddy;
  std::vector<int> steps;
  // What Awake saw: fields are set before it runs.
  float speedAtAwake = -1;
  bool targetAtAwake = false;
  void Awake() override {
    speedAtAwake = speed;
    // True only if the reference already points to an object, which needs the whole tree to exist
    // before the first Awake.
    targetAtAwake = static_cast<bool>(target);
  }
};

// Stays out of the registry below, so the copying code has no field list for it.
class Plain : public Component {};

class SceneLoaderTest : public EngineTest {
 protected:
  // Runs once before the first test of the suite. The text "Spinner" is what documents give as
  // "type". The two values recorded in Awake are not listed, so a document cannot set them.
  static void SetUpTestSuite() {
    ComponentRegistry::Register<Spinner>("Spinner")
        .Field("speed", &Spinner::speed)
        .Field("label", &Spinner::label)
        .Field("mode", &Spinner::mode)
        .Field("axis", &Spinner::axis)
        .Field("target", &Spinner::target)
        .Field("buddy", &Spinner::buddy)
        .Field("steps", &Spinner::steps);
  }
};

// A "$ref" names an "id", not a "name". The object "spin" refers to "spin2", which comes after it,
// so references can be resolved only when all objects have been made. "buddy" names the same kind
// of id as "target" but has to end up as the Spinner on that object.
const char* kScene = R"({
  "name": "First",
  "objects": [
    {"name": "UI Root", "id": "root", "layer": 5, "position": [1, 2, 3],
     "components": [{"type": "UIRoot", "fields": {"manualHeight": 1080}}],
     "children": [
       {"name": "Camera", "components": [{"type": "Camera", "fields": {"cullingMask": 256}}, {"type": "UICamera"}]},
       {"name": "mask", "id": "mask", "active": false, "scale": [0.5, 0.5, 1]},
       {"name": "spin", "id": "spin", "components": [
          {"type": "Spinner", "fields": {"speed": 2.5, "label": "hi", "mode": 4, "axis": [0, 0, 1],
                                         "target": {"$ref": "mask"}, "buddy": {"$ref": "spin2"}, "steps": [1, 2]}}]},
       {"name": "spin2", "id": "spin2", "components": [{"type": "Spinner", "enabled": false}]}
     ]},
    {"name": "Second"}
  ]
})";

}  // namespace

TEST_F(SceneLoaderTest, LoadsTreeComponentsFieldsAndReferences) {
  test::TempDir dir;
  std::string path = dir.Write("scene.json", kScene);
  SceneManager::LoadSceneFile(path);

  EXPECT_EQ(SceneManager::activeSceneName(), "First");
  auto roots = GameObject::RootObjects();
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->name, "UI Root");
  EXPECT_EQ(roots[1]->name, "Second");
  GameObject* root = roots[0];
  EXPECT_EQ(root->layer, 5);
  EXPECT_EQ(root->transform()->localPosition, (Vector3{1, 2, 3}));
  // The four are Camera, mask, spin and spin2, so index 1 is "mask" even though it is inactive.
  ASSERT_EQ(root->transform()->childCount(), 4);
  EXPECT_EQ(root->transform()->GetChild(1)->gameObject()->name, "mask") << "children keep their order";

  GameObject* spin = GameObject::Find("spin");
  ASSERT_NE(spin, nullptr);
  auto* s = spin->GetComponent<Spinner>();
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->speed, 2.5f);
  // Would be 1, the default, if Awake ran before the fields were set.
  EXPECT_FLOAT_EQ(s->speedAtAwake, 2.5f);
  EXPECT_TRUE(s->targetAtAwake) << "references resolve before Awake";
  EXPECT_EQ(s->label, "hi");
  EXPECT_EQ(s->mode, Mode::On);
  EXPECT_EQ(s->axis, (Vector3{0, 0, 1}));
  EXPECT_EQ(s->steps, (std::vector<int>{1, 2}));
  // The second argument makes the search include inactive objects, which "mask" is.
  GameObject* mask = GameObject::Find("mask", true);
  EXPECT_EQ(s->target.get(), mask);
  EXPECT_FALSE(mask->activeSelf());
  auto* s2 = GameObject::Find("spin2")->GetComponent<Spinner>();
  EXPECT_EQ(s->buddy.get(), s2) << "a component reference takes the component of that type";
  EXPECT_FALSE(s2->enabled());
}

// Each case breaks the document at a different point, and all must end the same way: a SceneError
// that names the file and the problem, the old object still there and no part of the new tree.
TEST_F(SceneLoaderTest, ErrorsNameTheSourceAndKeepTheOldScene) {
  test::TempDir dir;
  GameObject::Create("old");
  struct Case {
    const char* name;
    std::string content;
    std::string expected;
  };
  // The "torn" text stops inside an open object. In "bad field" the fault is in a child, so its
  // parent has to be cleaned up as well. Layer 40 is above 31, the highest layer there is. In
  // "duplicate id" each object is fine alone and only the pair is wrong.
  const Case cases[] = {
      {"torn", R"({"objects": [{"name": "a")", "malformed JSON"},
      {"unknown type", R"({"objects": [{"name": "a", "components": [{"type": "NoSuchThing"}]}]})",
       "unknown component type \"NoSuchThing\""},
      {"bad ref", R"({"objects": [{"name": "a", "components": [{"type": "Spinner", "fields": {"target": {"$ref": "nope"}}}]}]})",
       "unknown object id \"nope\""},
      {"bad field", R"({"objects": [{"name": "a", "children": [{"name": "b", "components": [{"type": "Spinner", "fields": {"speed": "fast"}}]}]}]})",
       "field \"speed\""},
      {"bad layer", R"({"objects": [{"name": "a", "layer": 40}]})", "\"layer\""},
      {"duplicate id", R"({"objects": [{"name": "a", "id": "x"}, {"name": "b", "id": "x"}]})", "duplicate id"},
      {"not an object", R"([1, 2])", "must be a JSON object"},
  };
  for (const Case& c : cases) {
    std::string path = dir.Write(std::string(c.name) + ".json", c.content);
    try {
      SceneManager::LoadSceneFile(path);
      // Reached only if nothing was thrown. It does not end the test, so the remaining cases still
      // run.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const SceneError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(path), std::string::npos) << c.name << ": " << what;
      EXPECT_NE(what.find(c.expected), std::string::npos) << c.name << ": " << what;
    }
    EXPECT_NE(GameObject::Find("old"), nullptr) << c.name;
    // Inactive objects are searched too, so a leftover that was never switched on would also be
    // found.
    EXPECT_EQ(GameObject::Find("a", true), nullptr) << c.name << ": nothing half-built is left";
  }
  EXPECT_THROW(SceneLoader::ReadFile(dir.file("missing.json")), SceneError);
}

// A misspelt field is skipped and the object is still made, unlike a known field with a value of
// the wrong type, which makes the whole load fail.
TEST_F(SceneLoaderTest, UnknownFieldIsAWarning) {
  SceneManager::LoadScene(json::parse(R"({"objects": [{"name": "a", "components": [{"type": "Spinner", "fields": {"sped": 3}}]}]})"));
  EXPECT_TRUE(Logged(LogType::Warning, "unknown field \"sped\""));
  EXPECT_NE(GameObject::Find("a"), nullptr);
}

TEST_F(SceneLoaderTest, TemplatesAndInstantiateCopyTrees) {
  // Stands apart from the template's tree, to serve as the target of an outer reference further
  // down.
  auto* outside = GameObject::Create("outside");
  Template tmpl("Row", json::parse(R"({"name": "Row", "components": [{"type": "Spinner", "fields": {"speed": 7, "target": {"$ref": "icon"}}}],
    "children": [{"name": "icon", "id": "icon"}, {"name": "text"}]})"));
  auto* parent = GameObject::Create("list");
  GameObject* row = Instantiate(tmpl, parent->transform());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->name, "Row(Clone)");
  EXPECT_EQ(row->transform()->parent(), parent->transform());
  auto* s = row->GetComponent<Spinner>();
  EXPECT_FLOAT_EQ(s->speedAtAwake, 7);
  // The id "icon" is looked up inside the new instance, so the reference leads to this row's own
  // first child.
  EXPECT_EQ(s->target.get(), row->transform()->GetChild(0)->gameObject());

  // A copy of a live object: inner references point to the copies, outer ones stay.
  s->buddy = Ref<Spinner>(outside->AddComponent<Spinner>());
  // Set on the live object and absent from the template, so the copy can have it only by reading
  // current values.
  s->steps = {3};
  row->AddComponent<Plain>();  // not registered: left out with a warning
  GameObject* copy = Instantiate(row);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "Row(Clone)(Clone)");
  // Without a parent argument the copy becomes a root object, although its source sits under
  // "list".
  EXPECT_EQ(copy->transform()->parent(), nullptr);
  auto* cs = copy->GetComponent<Spinner>();
  EXPECT_NE(cs, s);
  EXPECT_EQ(cs->target.get(), copy->transform()->GetChild(0)->gameObject());
  EXPECT_EQ(cs->buddy.get(), s->buddy.get());
  EXPECT_EQ(cs->steps, (std::vector<int>{3}));
  EXPECT_EQ(copy->GetComponent<Plain>(), nullptr);
  EXPECT_TRUE(Logged(LogType::Warning, "is not copied"));
  // The children "icon" and "text" are copied along.
  EXPECT_EQ(copy->transform()->childCount(), 2);

  Template bad("Bad", json::parse(R"({"name": "Bad", "components": [{"type": "Nope"}]})"));
  EXPECT_THROW(Instantiate(bad, parent->transform()), SceneError);
  // The one child is the row from above: its copy was made as a root, and the failed instance was
  // removed again.
  EXPECT_EQ(parent->transform()->childCount(), 1) << "a failed copy leaves nothing";
}

TEST_F(SceneLoaderTest, AddComponentByRegisteredName) {
  auto* go = GameObject::Create("a");
  // The explicit std::string picks the form that looks the type up by its registered name. An
  // unknown name gives null and an error in the log, where a scene document with the same fault
  // throws.
  Component* c = go->AddComponent(std::string("Spinner"));
  EXPECT_NE(dynamic_cast<Spinner*>(c), nullptr);
  EXPECT_EQ(go->AddComponent(std::string("Missing")), nullptr);
  EXPECT_TRUE(Logged(LogType::Error, "unknown component type \"Missing\""));
}
