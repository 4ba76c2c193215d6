// The effect widgets inside panels over packed effect bundles and the effect rows in real Lua:
// render queues following the draw call, the clip shader variant, the shadow rule, the row's
// scale, callbacks, and the per-renderer speed and colour.
#include "effects/EffectsBindings.h"
#include "effects/MonsterEffectWidget.h"
#include "effects/UIEffectDepth.h"
#include "effects/UIEffectWidget.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UIDrawCall.h"
#include "engine/lua/Lua.h"
#include "engine/ui/UIPanel.h"
#include "effects/image/ImageBindings.h"
#include "tests/effects/EffectsFixture.h"

namespace {

// Puts effect widgets into panels and checks what they do to the materials of the effect they
// load. Effects packs the templates and has to run before an id is set; Widget then builds a fresh
// panel and widget, and SetEffId starts the player. Gathered materials are in m_listMat, and their
// queues are numbered from the widget's draw call. Loading and batching take frames, so tests wait
// for the materials and then run two more frames. The monster test needs no bundle and gathers
// from renderers made by hand.
class UIEffectWidgetTest : public EffectsTest {
 public:
  void SetUp() override {
    EffectsTest::SetUp();
    Lua(R"(DB.effectCfg = {
      [1] = { name = "Fx" }, [2] = { name = "Fx2" },
      [3] = { name = "Fx", scale_x = -1, scale_y = -1, scale_z = 0 },
      [4] = { name = "Fx", scale_x = 0, scale_y = 2, scale_z = 0 },
      [5] = { name = "Fx", life_time = 1 } })");
  }
  // A material of a renderer in a template.
  static std::string Mesh(const std::string& name, int queue, const std::string& extra = "") {
    // The extra text is pasted into the material object right after the queue number, so it has to
    // begin with a comma.
    return R"({"name": ")" + name + R"(", "components": [{"type": "MeshRenderer", "fields": {"sharedMaterials": [
              {"name": ")" + name + R"(", "shader": "Particles/GameUI/Transparent1", "renderQueue": )" +
           std::to_string(queue) + extra + "}]}}]}";
  }
  void Effects() {
    Effect("Fx", "[" + Particles(1, 1) + "]",
           "[" + Mesh("a", 3000, R"(, "floats": {"_Speed": 2})") + "," + Mesh("b", 3000, R"(, "colors": {"_Color": [1, 0, 0, 1]})") +
               "," + Mesh("c", 3100) + "]");
    Effect("Fx2", "[" + Particles(1, 1) + "]", "[" + Mesh("d", 3000, R"(, "floats": {"_Speed": 4})") + "]");
    Source("Shader/S_Common.tavno3d/Particles - GameUI - Transparent2.shader", R"({"name": "Particles/GameUI/Transparent2"})");
    // Packing comes after all sources are declared. The shader bundle is then loaded and made
    // ready, so that the second clip variant can be found by name when a widget swaps shaders.
    PackAndLoad();
    LoadBundle("Shader/S_Common.tavno3d");
    ShaderManager::instance()->ReadyShaders();
  }
  // A panel (clipping when clips) holding a label before the widget, so the widget's draw call
  // has the queue after it.
  UIEffectWidget* Widget(bool clips = false) {
    engine::GameObject* p = engine::GameObject::Create("panel");
    // The field holds the panel of the latest call only. A test that makes several widgets has to
    // use it before calling Widget again.
    panel = p->AddComponent<engine::UIPanel>();
    if (clips) panel->clipping = engine::UIPanel::Clipping::SoftClip;
    engine::GameObject* w = engine::GameObject::Create("widget");
    w->transform()->SetParent(p->transform(), false);
    return w->AddComponent<UIEffectWidget>();
  }
  static std::vector<int> Queues(UIEffectWidget* w) {
    std::vector<int> q;
    for (auto& m : w->m_listMat) q.push_back(m->renderQueue);
    return q;
  }
  engine::UIPanel* panel = nullptr;
};

TEST_F(UIEffectWidgetTest, MaterialsFollowTheDrawCallWhenThePanelRebatches) {
  Effects();
  UIEffectWidget* w = Widget();
  w->m_renderQLen = 3;
  w->SetEffId(1);
  ASSERT_TRUE(RunUntil([&] { return w->currEffectMovie() && w->currEffectMovie()->isLoaded() && !w->m_listMat.empty(); }));
  engine::Application::RunFrames(2);
  ASSERT_TRUE(w->drawCall());
  EXPECT_EQ(w->drawCall()->renderQueue, 3000);
  // The template's queues 3000, 3000 and 3100 are packed together from the draw call's queue:
  // equal ones share a number, and the next distinct one gets one more.
  EXPECT_EQ(Queues(w), (std::vector<int>{3000, 3000, 3001}));
  // The panel moves to start at 3200: the draw call moves, the materials follow a frame later.
  panel->renderQueue = engine::UIPanel::RenderQueue::StartAt;
  panel->startingRenderQueue = 3200;
  engine::Application::RunFrames(1);
  EXPECT_EQ(w->drawCall()->renderQueue, 3200);
  EXPECT_EQ(Queues(w), (std::vector<int>{3000, 3000, 3001})) << "not in the frame of the re-batch";
  // Widgets take the draw call's queue a frame after the panel has changed it, so a change of the
  // start needs two frames to reach the materials.
  engine::Application::RunFrames(1);
  EXPECT_EQ(Queues(w), (std::vector<int>{3200, 3200, 3201}));
  panel->startingRenderQueue = 3300;
  engine::Application::RunFrames(2);
  EXPECT_EQ(Queues(w), (std::vector<int>{3300, 3300, 3301}));
  // A new gathering first gives back the queues from before the widget's numbering.
  std::vector<int> before;
  // helpDic keeps the template's queues although the materials have been renumbered several times.
  // They are sorted here because the order of the map is not part of the check.
  for (auto& [m, q] : w->helpDic) before.push_back(q);
  std::sort(before.begin(), before.end());
  EXPECT_EQ(before, (std::vector<int>{3000, 3000, 3100}));
}

TEST_F(UIEffectWidgetTest, ClipShadersTakeThePanelsClipCount) {
  Effects();
  for (bool nested : {true, false}) {
    SCOPED_TRACE(nested);
    UIEffectWidget* w = Widget(true);
    if (nested) {
      engine::GameObject* outer = engine::GameObject::Create("outer");
      outer->AddComponent<engine::UIPanel>()->clipping = engine::UIPanel::Clipping::SoftClip;
      // The panel now clips inside another clipping panel, which makes a clip count of 2 and
      // selects the shader variant ending in 2. It is moved before the id is set, so the nesting
      // is in place when the materials are gathered.
      panel->transform()->SetParent(outer->transform(), false);
    }
    w->SetEffId(1);
    ASSERT_TRUE(RunUntil([&] { return !w->m_listMat.empty(); }));
    engine::Application::RunFrames(2);
    auto* r = w->GetComponentInChildren<engine::MeshRenderer>(true);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->sharedMaterial()->shaderName(),
              nested ? "Particles/GameUI/Transparent2" : "Particles/GameUI/Transparent1");
    // The first renderer has the lowest queue of the template, so it gets exactly the draw call's
    // number. Changing the shader must not reset it.
    EXPECT_EQ(r->sharedMaterial()->renderQueue, w->drawCall()->renderQueue) << "the queue is kept";
  }
}

TEST_F(UIEffectWidgetTest, TheRowsScaleAndTheShadowRule) {
  Effects();
  struct Case {
    int id;
    engine::Vector3 scale;
  };
  // Row 3 has no positive component and falls back to one on every axis. Row 4 has one and is
  // taken as it stands, zeros included, unlike CreateEffectByUIEffectWidget, which turns the zeros
  // of such a row into ones.
  for (const Case& c : {Case{1, {1, 1, 1}}, Case{3, {1, 1, 1}}, Case{4, {0, 2, 0}}}) {
    UIEffectWidget* w = Widget();
    w->SetEffId(c.id);
    ASSERT_TRUE(w->currEffectMovie());
    EXPECT_EQ(w->currEffectMovie()->transform()->localScale, c.scale) << c.id;
  }
  // A renderer named "shadow" takes its panel's starting queue and is not sorted.
  UIEffectWidget* w = Widget();
  w->filterShadow = true;
  // The panel's queue mode is not switched to StartAt here; the rule reads the starting number
  // directly.
  panel->startingRenderQueue = 2500;
  engine::GameObject* shadow = engine::GameObject::Create("shadow");
  shadow->transform()->SetParent(w->transform(), false);
  auto m = std::make_shared<engine::Material>("shadow");
  m->renderQueue = 3000;
  shadow->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(m);
  w->ResetCache();
  EXPECT_EQ(m->renderQueue, 2500);
  EXPECT_TRUE(w->m_listMat.empty());
}

TEST_F(UIEffectWidgetTest, TheSameIdDoesNothingAndOneShotCallbacksFireOnce) {
  Effects();
  UIEffectWidget* w = Widget();
  int loaded = 0, ended = 0;
  w->SetIsOneShot(true);
  w->SetCallBack([&] { ++loaded; }, [&] { ++ended; });
  w->SetEffId(5);
  // A checked handle, because the player destroys itself when the row's life time of 1 s is over.
  engine::Ref<UEffectMovie> first(w->currEffectMovie());
  w->SetEffId(5);
  EXPECT_EQ(w->currEffectMovie(), first.get()) << "the same id: nothing";
  engine::Application::RunSeconds(2);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(first) << "the player destroyed itself at its end";
  EXPECT_EQ(w->currEffectMovie(), nullptr) << "a checked handle";
  // The id is compared with the one set last, not with whether a player is still there, so setting
  // it again does not replay an ended effect.
  w->SetEffId(5);
  EXPECT_EQ(w->currEffectMovie(), nullptr) << "still the same id, even after its end";
  // A different id does start a new effect, and its loading would raise the count if the one-shot
  // callbacks were still held.
  w->SetEffId(1);
  engine::Application::RunSeconds(1);
  EXPECT_EQ(loaded, 1) << "dropped after once";
}

TEST_F(UIEffectWidgetTest, SpeedAndColourGoThroughPropertyBlocksOfTheCurrentEffect) {
  Effects();
  UIEffectWidget* w = Widget();
  // White is the state without a tint, so a widget that has no effect yet has nothing to do.
  w->SetColor(engine::Color::white(), false);
  EXPECT_TRUE(w->enabled()) << "white on a fresh widget: nothing";
  w->SetEffId(1);
  ASSERT_TRUE(RunUntil([&] { return w->currEffectMovie()->isLoaded(); }));
  auto renderers = w->currEffectMovie()->GetComponentsInChildren<engine::MeshRenderer>(true);
  ASSERT_EQ(renderers.size(), 3u);
  const int speed = ShaderManager::instance()->property_Speed;
  const int color = ShaderManager::instance()->property_Color;
  w->SetSpeed(3, false);
  // The block holds the material's own _Speed times the factor: 2 * 3 = 6. The factor goes into a
  // property block because other effects may share the material.
  EXPECT_FLOAT_EQ(renderers[0]->propertyBlock().floats.at(speed), 6);
  EXPECT_TRUE(renderers[1]->propertyBlock().isEmpty()) << "no _Speed";
  EXPECT_FLOAT_EQ(renderers[0]->sharedMaterial()->GetFloat(speed), 2) << "shared materials untouched";
  w->SetColor(engine::Color(0, 1, 0, 1), false);
  // The colour replaces the material's red; multiplying the two would have given black.
  EXPECT_EQ(renderers[1]->propertyBlock().colors.at(color), engine::Color(0, 1, 0, 1));

  // Another effect: the caches are gathered again, for the new effect's renderers only.
  w->SetEffId(2);
  ASSERT_TRUE(RunUntil([&] { return w->currEffectMovie() && w->currEffectMovie()->isLoaded(); }));
  auto next = w->currEffectMovie()->GetComponentsInChildren<engine::MeshRenderer>(true);
  ASSERT_EQ(next.size(), 1u);
  w->SetSpeed(2, false);
  // 4 * 2 = 8: the base is the new material's own speed, and neither the old effect's value nor
  // the earlier factor of 3 is carried over.
  EXPECT_FLOAT_EQ(next[0]->propertyBlock().floats.at(speed), 8);
}

TEST_F(UIEffectWidgetTest, MonsterWidgetsSortFromTheMonstersQueueAndFollowSkeletonMaterials) {
  engine::GameObject* p = engine::GameObject::Create("panel");
  p->AddComponent<engine::UIPanel>();
  engine::GameObject* go = engine::GameObject::Create("fx");
  go->transform()->SetParent(p->transform(), false);
  auto* w = go->AddComponent<MonsterEffectWidget>();
  w->renderQ = 3000;
  std::vector<engine::MaterialPtr> mats;
  for (int q : {3100, 3050, 3050}) {
    engine::GameObject* r = engine::GameObject::Create("r");
    r->transform()->SetParent(go->transform(), false);
    mats.push_back(std::make_shared<engine::Material>("m"));
    mats.back()->renderQueue = q;
    r->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mats.back());
  }
  engine::GameObject* marked = engine::GameObject::Create("depth");
  marked->transform()->SetParent(go->transform(), false);
  auto own = std::make_shared<engine::Material>("own");
  // If this renderer were sorted too, its queue of 10 would come first and push the others to
  // 3001, 3001 and 3002.
  own->renderQueue = 10;
  marked->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(own);
  marked->AddComponent<UIEffectDepth>();
  w->ResetCache();
  std::vector<int> q;
  for (auto& m : w->m_listMat) q.push_back(m->renderQueue);
  // The list is ordered by queue and not by child order, so the material with 3100 comes last
  // although it was added first. Numbering starts at renderQ, which the test sets itself, and not
  // at a draw call.
  EXPECT_EQ(q, (std::vector<int>{3000, 3000, 3001}));
  EXPECT_EQ(own->renderQueue, 10) << "UIEffectDepth renderers are not sorted";
  // This map is static and shared by the monster widgets, so it has to be left empty after a
  // gathering.
  EXPECT_TRUE(MonsterEffectWidget::helpDic.empty());
}

TEST_F(UIEffectWidgetTest, ScriptsDriveTheWidgetAndItsPlayerWhileTheyExist) {
  Effects();
  RegisterImageBindings(*state);
  RegisterEffectsBindings(*state);
  UIEffectWidget* w = Widget();
  engine::lua::Push(state->L(), w);
  lua_setglobal(state->L(), "w");
  Lua(R"(
    w.m_renderQLen = 3
    w.m_needBatch = false
    loaded, ended = 0, 0
    w:SetCallBack(function() loaded = loaded + 1 end, function() ended = ended + 1 end)
    w.EffId = 1
    firstId = w.EffId
    movie = w.currEffectMovie
  )");
  EXPECT_EQ(w->EffId(), 1);
  EXPECT_EQ(w->m_renderQLen, 3);
  EXPECT_FALSE(w->m_needBatch);
  ASSERT_TRUE(RunUntil([&] { return w->currEffectMovie() && w->currEffectMovie()->isLoaded() && !w->m_listMat.empty(); }));
  engine::Application::RunFrames(2);
  // A failing assert in the script comes out of Lua() as an exception and so fails the test.
  Lua(R"(
    assert(movie.isLoaded and movie.isPlay, "the widget's player, loaded and playing")
    assert(loaded == 1, "loaded once: " .. loaded)
    w:SetSpeed(3, false)
    w:SetColor(Color(0, 1, 0, 1), false)
    w:ResetCache()
    w.IsOneShot = true
    oneShot = w.IsOneShot
  )");
  auto renderers = w->currEffectMovie()->GetComponentsInChildren<engine::MeshRenderer>(true);
  ASSERT_EQ(renderers.size(), 3u);
  EXPECT_FLOAT_EQ(renderers[0]->propertyBlock().floats.at(ShaderManager::instance()->property_Speed), 6);
  EXPECT_EQ(renderers[1]->propertyBlock().colors.at(ShaderManager::instance()->property_Color), engine::Color(0, 1, 0, 1));
  EXPECT_TRUE(w->IsOneShot());
  // ResetCache ran from the script on materials that were already numbered, and the result is the
  // same because the template's queues are restored before they are numbered again.
  EXPECT_EQ(Queues(w), (std::vector<int>{3000, 3000, 3001}));

  // Another effect: the kept player is gone, and the script's handle to it says so.
  Lua("w.EffId = 2");
  // Destruction is complete only after a frame, so the stale handle is tried after it.
  engine::Application::RunFrames(1);
  EXPECT_THROW(Lua("local _ = movie.isLoaded"), engine::lua::LuaException);
  // The widget destroyed: a kept handle is a script error, not a dangling pointer.
  engine::Destroy(w->gameObject());
  engine::Application::RunFrames(1);
  EXPECT_THROW(Lua("w.EffId = 1"), engine::lua::LuaException);
  // Assigning a property and calling a method reach the widget in different ways, and both have to
  // check that it still exists.
  EXPECT_THROW(Lua("w:SetSpeed(1, false)"), engine::lua::LuaException);
}

}  // namespace
