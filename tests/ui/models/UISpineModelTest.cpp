// The skeletal models in windows over body models packed by tools/assetpack, driven from real Lua:
// one load per model name, actions asked for before the model arrives, the kept end callback, the
// helper's single completion callback, the colour blend, and the login effect's "In" then "Loop".
#include "effects/EffectsBindings.h"
#include "effects/EffectsComponents.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "tests/core/module/ModuleTestFixture.h"
#include "ui/models/LoginEffect.h"
#include "ui/models/UISpineHelper.h"
#include "ui/models/UISpineModel.h"
#include "ui/models/UiModelsBindings.h"

namespace {

// Packs small body models, loads them through the real asset path and drives the model component,
// the spine helper and the login effect, mostly by Lua snippets acting on globals. A test first
// writes its bodies, then packs and loads them, then creates a component and runs frames until the
// skeleton is there. What a script asks for before that moment has to be remembered and applied on
// arrival, which is what many of the checks are about. The helper and login tests skip the packing
// and build their skeleton data in memory.
class UISpineModelTest : public ModuleTest {
 public:
  void SetUp() override {
    ModuleTest::SetUp();
    // Component types are registered once per process, while the Lua bindings go into the state of
    // each test. The base set-up has to come first, because that state is used below.
    static bool registered = false;
    if (!registered) {
      registered = true;
      RegisterEffectsComponents();
      RegisterUiModelsComponents();
    }
    RegisterEffectsBindings(*state);
    RegisterUiModelsBindings(*state);
  }
  // A body model "Model_<name>" with a skeleton of the given animations (name, duration), a
  // "shadow" child and a renderer whose material has "_BaseColor".
  void Body(const std::string& name) {
    // One name ties the pieces together: the folder, the skeleton file, the skeletonData field
    // that refers to it and the prefab that the bundle names as its main asset. A mismatch in one
    // of them leaves the model without its animations or unloaded.
    const std::string dir = "AvatarRes/Model/Model_" + name + ".tavno3d/";
    Source(dir + name + ".skel", R"({"name": ")" + name + R"(", "animations": [{"name": "Standby", "duration": 1.0},
            {"name": "Attack", "duration": 0.5}, {"name": "Win", "duration": 2.0}]})");
    Source(dir + name + ".prefab", R"({"name": ")" + name + R"(", "children": [
      {"name": "spine", "components": [{"type": "SkeletonAnimation", "fields": {"skeletonData": ")" + name + R"("}},
        {"type": "MeshRenderer", "fields": {"sharedMaterials": [{"name": "body", "shader": "Spine/Skeleton",
          "colors": {"_BaseColor": [1, 1, 1, 1]}}]}}]},
      {"name": "shadow"}]})");
    Source(dir + "bundle.json", R"({"mainAsset": ")" + name + R"(.prefab"})");
  }
  UISpineModel* NewModel() {
    engine::GameObject* go = engine::GameObject::Create("model");
    // Set before the model is loaded, so that a test can see the loaded body take over the layer
    // of its host.
    go->layer = 5;
    auto* m = go->AddComponent<UISpineModel>();
    // The global M is replaced on each call, so scripts act on the newest model only.
    SetGlobal("M", m);
    return m;
  }
  bool Arrived(UISpineModel* m) {
    return RunUntil([&] { return static_cast<bool>(m->skeleton); });
  }
  // Reads through the skeleton, so call it only after Arrived has returned true.
  static std::string Current(UISpineModel* m) { return m->skeleton->state().currentAnimationName(); }
};

TEST_F(UISpineModelTest, OneLoadPerNameAndActionsAskedForWhileLoadingStartOnArrival) {
  // Each case gets a name of its own. A model the loader already holds arrives at once, as the end
  // of this test shows, and the check for a model still loading would then fail.
  for (const char* n : {"Orc0", "Orc1", "Orc2", "Orc", "Elf"}) Body(n);
  PackAndLoad();
  struct Case {
    std::string script;   // run right after the first SetModel, before the load completes
    std::string started;  // the action on track 0 once the model is there
    bool loop;
  };
  // With nothing asked for, the model stands in a looping Standby. The third case repeats SetModel
  // for the same name with depth 1 and scale 1, yet the checks below still expect depth 3, scale 2
  // and a single load: the repeated call changes nothing.
  const std::vector<Case> cases = {
      {"", "Standby", true},
      {"M:Play('Attack', false, nil)", "Attack", false},
      {"M:SetModel(Name, 1, 1, 1, false) M:Play('Win', true, nil)", "Win", true},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.script);
    UISpineModel* m = NewModel();
    Run("Name = 'Orc" + std::to_string(i) + "' M:SetModel(Name, 3, 2, 2, true)");
    Run(c.script);
    EXPECT_FALSE(m->skeleton) << "still loading";
    ASSERT_TRUE(Arrived(m));
    EXPECT_EQ(m->loadRequests(), 1) << "one load for one name";
    EXPECT_EQ(m->container->transform()->childCount(), 1);
    EXPECT_EQ(m->container->transform()->localScale, engine::Vector3(2, 2, 1));
    EXPECT_EQ(m->model->layer, 5);
    EXPECT_EQ(Current(m), c.started);
    EXPECT_EQ(m->skeleton->state().GetCurrent(0)->loop, c.loop);
    ASSERT_TRUE(m->depthWidget);
    EXPECT_EQ(m->depthWidget->depth, 3);
    EXPECT_TRUE(m->depthWidget->m_needClipChild);
    EXPECT_FALSE(m->depthWidget->filterShadow);
    EXPECT_EQ(Lua<int>("M.Depth"), 3);
  }
  // Another name: the old model goes, the new one comes, the loader already holding it.
  UISpineModel* m = NewModel();
  Run("M:SetModel('Elf', 0, 1, 1, false)");
  ASSERT_TRUE(Arrived(m));
  // The Ref turns empty once its object is destroyed, so it has to be taken before the switch to
  // the other name.
  engine::Ref<engine::GameObject> elf(m->model.get());
  Run("M:SetModel('Orc0', 0, 1, 1, false)");
  EXPECT_EQ(m->modelUrl, "AvatarRes/Model/Model_Orc0.tavno3d");
  EXPECT_TRUE(m->skeleton) << "held by the loader: at once";
  // The old body is gone only after a frame has run, so the child count is checked after it.
  engine::Application::RunFrame();
  EXPECT_FALSE(elf);
  EXPECT_EQ(m->container->transform()->childCount(), 1);
}

TEST_F(UISpineModelTest, TheSameActionKeepsItsFirstCallbackAndLoopFlag) {
  Body("Orc");
  PackAndLoad();
  UISpineModel* m = NewModel();
  Run("Ends = {} M:SetModel('Orc', 0, 1, 1, false)");
  Run("M:Play('Attack', false, function() Ends[#Ends + 1] = 'first' end)");
  // Both the loop flag true and the second callback are dropped, because Attack is already the
  // action asked for.
  Run("M:Play('Attack', true, function() Ends[#Ends + 1] = 'second' end)");
  ASSERT_TRUE(Arrived(m));
  EXPECT_FALSE(m->skeleton->state().GetCurrent(0)->loop);
  // Attack lasts 0.5 seconds and does not loop, so its end comes by itself while frames run.
  ASSERT_TRUE(RunUntil([&] { return Lua<int>("#Ends") >= 1; }, 60));
  EXPECT_EQ(Lua<std::string>("table.concat(Ends, ',')"), "first");
}

TEST_F(UISpineModelTest, ShadowAndColourBlend) {
  Body("Orc");
  PackAndLoad();
  UISpineModel* m = NewModel();
  // The shadow is switched off while the model is still loading, so the wish must be kept and
  // applied to the child on arrival.
  Run("M:SetModel('Orc', 0, 1, 1, false) M:SetShadowActive(false)");
  ASSERT_TRUE(Arrived(m));
  EXPECT_FALSE(m->model->transform()->Find("shadow")->gameObject()->activeSelf());
  Run("M:SetShadowActive(true)");
  EXPECT_TRUE(m->model->transform()->Find("shadow")->gameObject()->activeSelf());
  struct Case {
    float time;
    engine::Color expected;
  };
  // The blend factor is held between 0 and 1: 1.5 gives the second colour, -2 the first, and 0.5
  // the middle, where green is (0 + 0.5) / 2 = 0.25.
  for (const Case& c : {Case{1.5f, {0, 0.5f, 1, 1}}, Case{0.5f, {0.5f, 0.25f, 0.5f, 1}}, Case{-2, {1, 0, 0, 1}}}) {
    Run("M:SetColorLerp(Color(1, 0, 0, 1), Color(0, 0.5, 1, 1), " + std::to_string(c.time) + ")");
    auto* r = m->model->GetComponentInChildren<engine::MeshRenderer>(true);
    engine::Color got = r->material()->GetColor("_BaseColor");
    EXPECT_NEAR(got.r, c.expected.r, 1e-6) << c.time;
    EXPECT_NEAR(got.g, c.expected.g, 1e-6) << c.time;
    EXPECT_NEAR(got.b, c.expected.b, 1e-6) << c.time;
  }
  // The script keeps its handle after the object is gone: using it is a script error.
  engine::Destroy(m->gameObject());
  // Destroy takes effect with the frame, so one is run before the script touches its stale handle.
  engine::Application::RunFrame();
  EXPECT_FALSE(Lua<bool>("pcall(function() M:Play('Win', false, nil) end)"));
  EXPECT_FALSE(Lua<bool>("pcall(function() return M.Depth end)"));
}

TEST_F(UISpineModelTest, AFailedLoadIsLoggedAndLeavesNoAnimation) {
  Body("Orc");
  PackAndLoad();
  UISpineModel* m = NewModel();
  // No body of this name was packed, so the load fails with an action still pending.
  Run("M:SetModel('Nobody', 0, 1, 1, false) M:Play('Attack', false, nil)");
  RunUntil([&] { return CountLogs(engine::LogType::Error) > 0; });
  EXPECT_GE(CountLogs(engine::LogType::Error, "AvatarController : OnLoadError : "), 1);
  EXPECT_FALSE(m->skeleton);
  EXPECT_FALSE(m->model);
}

// Adds skeletons built in memory to the model fixture, for components that play on a skeleton
// already in the scene.
class UISpineHelperTest : public UISpineModelTest {
 public:
  engine::SkeletonAnimation* Skeleton(engine::GameObject* parent) {
    // In lasts 0.5 seconds and Loop 1.0; the frame counts in the tests below are chosen against
    // these lengths.
    auto data = engine::SkeletonData::FromJson(
        {{"name", "Fx"}, {"animations", {{{"name", "In"}, {"duration", 0.5}}, {{"name", "Loop"}, {"duration", 1.0}}}}});
    datas.push_back(data);
    engine::GameObject* s = engine::GameObject::Create("spine");
    s->transform()->SetParent(parent->transform(), false);
    auto* player = s->AddComponent<engine::SkeletonAnimation>();
    player->SetSkeletonData(data);
    return player;
  }
  // Keeps the skeleton data for the whole test, beside the players that use it.
  std::vector<engine::SkeletonDataPtr> datas;
};

TEST_F(UISpineHelperTest, PlayAnimaTwiceCallsOnlyTheSecondCallbackOnce) {
  engine::GameObject* go = engine::GameObject::Create("helper");
  engine::SkeletonAnimation* player = Skeleton(go);
  SetGlobal("H", go->AddComponent<UISpineHelper>());
  Run("Calls = {} H:PlayAnima('Loop', function() Calls[#Calls + 1] = 'a' end, true)");
  // Asking again replaces the waiting callback, so a is dropped and b alone is left to be called.
  Run("H:PlayAnima('Loop', function() Calls[#Calls + 1] = 'b' end, true)");
  EXPECT_EQ(player->afterUpdateCount(), 2) << "applied at once each time";
  engine::Application::RunFrames(100);  // more than three loops
  // One b after more than three loops shows that the callback is taken off at the first
  // completion, although the animation goes on looping.
  EXPECT_EQ(Lua<std::string>("table.concat(Calls, ',')"), "b");
  EXPECT_EQ(player->state().completeHandlerCount(), 0);
  // Play: the same name again does nothing unless reset; a new one drops a pending callback.
  Run("H:PlayAnima('In', function() Calls[#Calls + 1] = 'c' end, false) H:Play('In', false, false)");
  // Play found In already running and was not told to reset, so the callback c is still waiting.
  EXPECT_EQ(player->state().completeHandlerCount(), 1);
  Run("H:Play('Loop', true, false)");
  EXPECT_EQ(player->state().completeHandlerCount(), 0);
  EXPECT_EQ(Lua<std::string>("H.palyingAnimaName"), "Loop");
  // Long enough for the one-second Loop to complete, so a callback c left behind would show up in
  // the list.
  engine::Application::RunFrames(40);
  EXPECT_EQ(Lua<std::string>("table.concat(Calls, ',')"), "b");
}

TEST_F(UISpineHelperTest, TheLoginEffectPlaysInOnceThenLoop) {
  engine::GameObject* root = engine::GameObject::Create("effectRoot");
  engine::SkeletonAnimation* player = Skeleton(root);
  engine::GameObject* go = engine::GameObject::Create("login");
  // The object is inactive while the component is added, so effectRoot can be set before the
  // component comes to life. Activating it afterwards starts the effect with its root in place.
  go->SetActive(false);
  auto* login = go->AddComponent<LoginEffect>();
  login->effectRoot = engine::Ref<engine::GameObject>(root);
  go->SetActive(true);
  engine::Application::RunFrame();
  EXPECT_EQ(player->state().currentAnimationName(), "In");
  EXPECT_FALSE(player->state().GetCurrent(0)->loop);
  engine::Application::RunFrames(20);  // past 0.5 s
  EXPECT_EQ(player->state().currentAnimationName(), "Loop");
  EXPECT_TRUE(player->state().GetCurrent(0)->loop);
  // Runs past the end of a Loop round, to show that the effect stays there and does not go back to
  // In.
  engine::Application::RunFrames(40);
  EXPECT_EQ(player->state().currentAnimationName(), "Loop");
}

}  // namespace
