// The interface effect utilities from real Lua over packed effect bundles: effect life times and
// the end callback, the placement record's and the effect row's scale, missing records, grey,
// clearing effect nodes, the tweens, the effect loader with its particle scaler, and the clip frame.
#include "effects/EffectUtilBindings.h"
#include "effects/EffectsBindings.h"
#include "effects/EffectsComponents.h"
#include "effects/UIEffectLoad.h"
#include "effects/UIEffectUtil.h"
#include "effects/UIEffectWidget.h"
#include "effects/UIPanelEffectClip.h"
#include "engine/render/Mesh.h"
#include "effects/UIParticleScale.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Time.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"
#include "engine/ui/UITweener.h"
#include "tests/effects/EffectsFixture.h"

namespace {

// Calls the effect utilities from Lua as scripts do, then checks the resulting objects from C++.
// SetUp provides one packed effect, "Fx", reachable by name, through placement record 7 and
// through effect row 4. Mount builds a panel, a widget and a mount and publishes the mount as a
// script global, so a test calls it before running a script that names Mount. Scripts leave their
// results in globals, which Eval reads back. The last tests use the loader and clip components
// directly, without scripts.
class UIEffectUtilTest : public EffectsTest {
 public:
  void SetUp() override {
    EffectsTest::SetUp();
    static bool registered = false;
    // The component registry outlives a single test, so the types are registered once per process.
    // The Lua bindings belong to the test's own state and are registered each time.
    if (!registered) {
      registered = true;
      RegisterEffectsComponents();
    }
    RegisterEffectsBindings(*state);
    Lua(R"(DB.effectCfg = { [4] = { name = "Fx", scale_x = 0, scale_y = 2, scale_z = 0, offset_x = 5 } })");
    Effect("Fx", "[" + Particles(1, 1) + "]", R"([{"name": "p", "components": [{"type": "ParticleSystem", "fields": {"startSize": 3}}]}])");
    PackAndLoad();
    auto info = std::make_shared<EffectInfo>();
    info->id = 7;
    info->imgId = "Fx";
    info->posX = 1, info->posY = 2, info->posZ = 3;
    info->angleZ = 90;
    // Only the y scale is given. The x and z scales keep their defaults, which the scale test
    // below expects to count as one.
    info->scaleY = 2;
    UIEffectUtil::SetEffectInfos({{7, info}});
  }
  void TearDown() override {
    // The records are static and would otherwise still be there for the next test.
    UIEffectUtil::SetEffectInfos({});
    EffectsTest::TearDown();
  }
  // A panel holding an effect widget, the mount below it; the mount is the script global "Mount".
  engine::Transform* Mount(bool withWidget = true) {
    engine::GameObject* p = engine::GameObject::Create("panel");
    p->layer = 5;
    p->AddComponent<engine::UIPanel>();
    engine::GameObject* w = engine::GameObject::Create("widget");
    // The widget sits one level above the mount, so the utilities have to look upwards from the
    // mount to find it.
    w->transform()->SetParent(p->transform(), false);
    if (withWidget) w->AddComponent<UIEffectWidget>();
    engine::GameObject* m = engine::GameObject::Create("mount");
    m->layer = 5;
    m->transform()->SetParent(w->transform(), false);
    SetGlobal("Mount", m->transform());
    return m->transform();
  }
  template <class T>
  T Eval(const std::string& expr) {
    return ModuleTest::Lua<T>(expr);
  }
  engine::GameObject* Made() { return Eval<engine::GameObject*>("Made"); }
};

TEST_F(UIEffectUtilTest, LifeTimesEndTheEffectAndItsObjectGoesBeforeTheCallback) {
  struct Case {
    float lifeTime;
    bool ends;
  };
  // A life time of 0 means no end: the wait runs out with Ends still 0. For 1.5 s the end is
  // expected after about 45 frames at 30 frames a second, give or take 3.
  for (const Case& c : {Case{0, false}, Case{1.5f, true}}) {
    SCOPED_TRACE(c.lifeTime);
    Mount();
    Lua("Ends, Loaded = 0, 0 Made = UIEffectUtil.CreateEffectByName(Mount, 'Fx', false, false, " +
        std::to_string(c.lifeTime) + ", function() Ends = Ends + 1 EndAlive = Made ~= nil end, function() Loaded = Loaded + 1 end)");
    // A checked handle turns false once the object is destroyed, which a raw pointer could not
    // show.
    engine::Ref<engine::GameObject> made(Made());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->layer, 5);
    const int start = engine::Time::frameCount();
    RunUntil([&] { return Eval<int>("Ends") > 0; }, 90);
    EXPECT_EQ(Eval<int>("Loaded"), 1);
    if (!c.ends) {
      EXPECT_EQ(Eval<int>("Ends"), 0);
      EXPECT_TRUE(made) << "never ends by itself";
      continue;
    }
    EXPECT_EQ(Eval<int>("Ends"), 1);
    EXPECT_NEAR((engine::Time::frameCount() - start) / 30.0, 1.5, 0.1);
    EXPECT_TRUE(Eval<bool>("EndAlive")) << "destroyed at the end of the frame of the callback";
    engine::Application::RunFrame();
    EXPECT_FALSE(made);
    EXPECT_FALSE(Eval<bool>("pcall(function() return Made.layer end)")) << "a kept handle to a gone object is a script error";
    // Two more seconds, longer than the whole life time, would reveal a second end callback.
    engine::Application::RunFrames(60);
    EXPECT_EQ(Eval<int>("Ends"), 1);
  }
  // Without a widget on or above the mount: old effects go when asked, nothing is made.
  Mount();
  Lua("Old = UIEffectUtil.CreateEffectByName(Mount, 'Fx', false, true, 0, nil, nil)");
  engine::Ref<engine::GameObject> old(Eval<engine::GameObject*>("Old"));
  engine::GameObject* bare = engine::GameObject::Create("bare");
  // The effect is made under a proper mount and then moved, because a call on a parent without a
  // widget returns nil and could not have made it there.
  old->transform()->SetParent(bare->transform(), false);
  SetGlobal("Bare", bare->transform());
  EXPECT_TRUE(Eval<bool>("UIEffectUtil.CreateEffectByName(Bare, 'Fx', true, false, 0, nil, nil) == nil"));
  engine::Application::RunFrame();
  EXPECT_FALSE(old);
}

TEST_F(UIEffectUtilTest, ZeroScaleComponentsOfRecordsStandForOne) {
  struct Case {
    std::string call;
    engine::Vector3 scale;
    engine::Vector3 position;
  };
  // Record 7 and row 4 both have the scale (0, 2, 0), which becomes (1, 2, 1). A scale argument of
  // all zeros means the record's own scale is used. Once one component is set, the argument is
  // taken as it stands, so (0, 0, 0.5) keeps its zeros. The x position of 5 in the last case is
  // the row's offset_x.
  const std::vector<Case> cases = {
      {"UIEffectUtil.CreateEffect(Mount, 7, false, false, 0, nil, nil)", {1, 2, 1}, {1, 2, 3}},
      {"UIEffectUtil.CreateEffectByScale(Mount, 7, Vector3(0, 0, 0), false, false, 0, nil)", {1, 2, 1}, {1, 2, 3}},
      {"UIEffectUtil.CreateEffectByScale(Mount, 7, Vector3(0, 0, 0.5), false, false, 0, nil)", {0, 0, 0.5f}, {1, 2, 3}},
      {"UIEffectUtil.CreateEffectByUIEffectWidget(Mount, 4, false, true, 9, 3, 100, 50, 4)", {1, 2, 1}, {5, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    Mount();
    Lua("Made = " + c.call);
    engine::GameObject* made = Made();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->transform()->localScale, c.scale);
    EXPECT_EQ(made->transform()->localPosition, c.position);
    EXPECT_EQ(made->layer, 5);
  }
  // The record's rotation, and the widget node's settings.
  EXPECT_NEAR(engine::Vector3::Distance(Made()->transform()->localEulerAngles(), {0, 0, 0}), 0, 1e-3);
  // Made is still the object of the last case, so the CreateEffectByUIEffectWidget call has to
  // stay last in the list. The id 4 and the trailing 3, 100, 50 and 4 of that call come back here
  // as id, depth, width, height and queue length.
  auto* w = Made()->GetComponent<UIEffectWidget>();
  ASSERT_TRUE(w);
  EXPECT_EQ(Made()->name, "UIEffectNode");
  EXPECT_EQ(w->EffId(), 4);
  EXPECT_EQ(w->depth, 3);
  EXPECT_EQ(w->width, 100);
  EXPECT_EQ(w->height, 50);
  EXPECT_EQ(w->m_renderQLen, 4);
  Mount();
  Lua("Made = UIEffectUtil.CreateEffect(Mount, 7, false, false, 0, nil, nil)");
  EXPECT_NEAR(Made()->transform()->localEulerAngles().z, 90, 1e-3);
}

TEST_F(UIEffectUtilTest, WithoutARecordNothingIsMadeAndTheOldEffectsStay) {
  // Both calls pass true for clearing old effects, yet nothing is cleared. The record is looked up
  // first, and a missing one ends the call before the old effects are touched. On a mount without
  // a widget the order is different: there the old effects go although nothing is made.
  for (const std::string call : {"UIEffectUtil.CreateEffect(Mount, 99, true, false, 0, nil, nil)",
                                 "UIEffectUtil.CreateEffectByScale(Mount, 99, Vector3(1, 1, 1), true, false, 0, nil)"}) {
    SCOPED_TRACE(call);
    Mount();
    Lua("Old = UIEffectUtil.CreateEffectByName(Mount, 'Fx', false, true, 0, nil, nil)");
    engine::Ref<engine::GameObject> old(Eval<engine::GameObject*>("Old"));
    EXPECT_TRUE(Eval<bool>(call + " == nil"));
    // Destruction takes effect at the end of a frame, so a wrongly cleared effect would only be
    // seen as gone after this one.
    engine::Application::RunFrame();
    EXPECT_TRUE(old);
  }
  // No record source in the system: an empty table makes none.
  UIEffectUtil::SetEffectInfos({});
  // Record 7 was there from SetUp, so nil can only come from the emptied table.
  Mount();
  EXPECT_TRUE(Eval<bool>("UIEffectUtil.CreateEffect(Mount, 7, false, false, 0, nil, nil) == nil"));
}

TEST_F(UIEffectUtilTest, GreyAndColoursReachInactiveSpritesTexturesAndLabels) {
  engine::GameObject* item = engine::GameObject::Create("item");
  engine::GameObject* hidden = engine::GameObject::Create("hidden");
  hidden->transform()->SetParent(item->transform(), false);
  hidden->SetActive(false);
  auto* sprite = hidden->AddComponent<engine::UISprite>();
  auto* label = item->AddComponent<engine::UILabel>();
  engine::GameObject* picture = engine::GameObject::Create("picture");
  picture->transform()->SetParent(item->transform(), false);
  auto* texture = picture->AddComponent<engine::UITexture>();
  // The start colour has an alpha of 0.4, so the alpha of 1 checked below has to be written by
  // SetGrey.
  sprite->color = label->color = texture->color = {0.1f, 0.2f, 0.3f, 0.4f};
  SetGlobal("Item", item);
  struct Case {
    std::string args;
    engine::Color sprite, label;
  };
  const float g = 127.0f / 255.0f;
  // The three numbers colour labels only; sprites and textures turn white. Each number is cut to a
  // byte: 300 becomes 44, -1 becomes 255 and 256 becomes 0. When grey is on, the numbers are
  // ignored and everything gets 127/255. The third case follows the grey one on the same objects,
  // so it also shows that colours are replaced and not multiplied.
  const std::vector<Case> cases = {
      {"false, 300, 0, 255", {1, 1, 1, 1}, {44.0f / 255.0f, 0, 1, 1}},
      {"true, 300, 0, 255", {g, g, g, 1}, {g, g, g, 1}},
      {"false, -1, 256, 128", {1, 1, 1, 1}, {1, 0, 128.0f / 255.0f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Lua("UIEffectUtil.SetGrey(Item, " + c.args + ")");
    for (auto [got, want] :
         {std::pair{sprite->color, c.sprite}, std::pair{texture->color, c.sprite}, std::pair{label->color, c.label}}) {
      EXPECT_NEAR(got.r, want.r, 1e-6);
      EXPECT_NEAR(got.g, want.g, 1e-6);
      EXPECT_NEAR(got.b, want.b, 1e-6);
      EXPECT_EQ(got.a, 1);
    }
  }
}

TEST_F(UIEffectUtilTest, ClearingTakesOnlyDirectEffectNodesAndActiveWidgets) {
  engine::Transform* mount = Mount();
  // These are plain objects without a widget, so the name alone makes one count as an effect node.
  auto child = [](engine::Transform* parent, const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    return go;
  };
  engine::Ref<engine::GameObject> direct(child(mount, "UIEffectNode"));
  engine::GameObject* holder = child(mount, "holder");
  engine::Ref<engine::GameObject> grandchild(child(holder->transform(), "UIEffectNode"));
  Lua("UIEffectUtil.ClearOldEffecNode(Mount)");
  engine::Application::RunFrame();
  EXPECT_FALSE(direct);
  EXPECT_TRUE(grandchild) << "a grandchild is left alone";
  // The static work list has to be empty again after a call, or it would carry pointers to
  // destroyed objects into the next one.
  EXPECT_TRUE(UIEffectUtil::helpNeedDestroy.empty());
  // Widgets below the mount: depth and batching of the active ones, then their removal.
  engine::GameObject* a = child(mount, "a");
  engine::GameObject* b = child(mount, "b");
  auto* wa = a->AddComponent<UIEffectWidget>();
  auto* wb = b->AddComponent<UIEffectWidget>();
  b->SetActive(false);
  Lua("UIEffectUtil.ChangeDepthEffectInUIEffectWidget(Mount, 12) UIEffectUtil.SetNeedBatch(Mount, false)");
  EXPECT_EQ(wa->depth, 12);
  EXPECT_FALSE(wa->m_needBatch);
  // The inactive widget keeps its defaults, depth 0 and batching on. It is skipped by the removal
  // below as well.
  EXPECT_EQ(wb->depth, 0);
  EXPECT_TRUE(wb->m_needBatch);
  engine::Ref<engine::GameObject> ra(a), rb(b);
  Lua("UIEffectUtil.DestoryOldEffectInUIEffectWidget(Mount)");
  engine::Application::RunFrame();
  EXPECT_FALSE(ra);
  EXPECT_TRUE(rb);
}

TEST_F(UIEffectUtilTest, TweensRunFromTheirStartAndCallOnlyTheLastEnd) {
  engine::GameObject* e = engine::GameObject::Create("e");
  e->AddComponent<engine::UIWidget>();
  SetGlobal("E", e);
  Lua("Ends = {} UIEffectUtil.StartTweenPos(E, Vector3(0, 0, 0), Vector3(10, 0, 0), 0.5, function() Ends[#Ends + 1] = 'a' end)");
  // The first tween is stopped a third of the way through its 0.5 s. The second one on the same
  // object takes over, and the first one's end callback is dropped, not called early.
  engine::Application::RunFrames(5);
  Lua("UIEffectUtil.StartTweenPos(E, Vector3(0, 0, 0), Vector3(0, 20, 0), 0.5, function() Ends[#Ends + 1] = 'b' end)");
  Lua("UIEffectUtil.StartTweenAlpha(E, 1, 0, 0.2, nil) UIEffectUtil.StartTweenScale(E, Vector3(1, 1, 1), Vector3(2, 2, 2), 0.2, nil)");
  // One second, enough for the 0.5 s and 0.2 s tweens to finish.
  engine::Application::RunFrames(30);
  EXPECT_EQ(Eval<std::string>("table.concat(Ends, ',')"), "b");
  EXPECT_EQ(e->transform()->localPosition, engine::Vector3(0, 20, 0));
  EXPECT_EQ(e->transform()->localScale, engine::Vector3(2, 2, 2));
  EXPECT_EQ(e->GetComponent<engine::UIWidget>()->alpha(), 0);
  // The local path: through the points in the time given, ending on the last.
  e->transform()->localPosition = {};
  Lua("UIEffectUtil.StartTweenDoLocalPath(E, { Vector3(10, 0, 0), Vector3(10, 10, 0), Vector3(0, 10, 5) }, 1, 1)");
  // Ten frames are a third of the path's one second, so the object has to be under way. The next
  // thirty go past the end and check that it stops exactly on the last point.
  engine::Application::RunFrames(10);
  engine::Vector3 mid = e->transform()->localPosition;
  EXPECT_GT(mid.x, 0);
  engine::Application::RunFrames(30);
  EXPECT_EQ(e->transform()->localPosition, engine::Vector3(0, 10, 5));
}

TEST_F(UIEffectUtilTest, TheEffectLoaderPlaysItsEffectAndScalesItsParticlesOnce) {
  GameVars::uiRoot->manualHeight = 1280;
  engine::GameObject* go = engine::GameObject::Create("load");
  go->transform()->SetParent(GameVars::uiRoot->transform(), false);
  // Kept inactive until bundleName is set, so the loader does not start with an empty name.
  go->SetActive(false);
  auto* load = go->AddComponent<UIEffectLoad>();
  load->bundleName = "Fx";
  go->SetActive(true);
  ASSERT_TRUE(RunUntil([&] { return load->effect && load->effect->isLoaded(); }));
  engine::Application::RunFrames(2);
  auto* ps = go->GetComponentInChildren<UIParticleScale>(true);
  ASSERT_TRUE(ps);
  // The template's startSize of 3 is scaled by 640 over the active height; a height of 1280 would
  // give 1.5. The comparison is exact, so a different order of division and multiplication here
  // could round differently and fail.
  const float expected = 640.0f / static_cast<float>(GameVars::uiRoot->activeHeight()) * 3.0f;
  std::vector<float> sizes;
  for (auto* s : go->GetComponentsInChildren<engine::ParticleSystem>(true)) sizes.push_back(s->startSize);
  // The effect's main particle system is in the list too, so the scaled size is searched for and
  // not expected at a fixed index.
  EXPECT_NE(std::find(sizes.begin(), sizes.end(), expected), sizes.end());
  // A scaler that ran every frame would shrink the sizes further during these five frames.
  engine::Application::RunFrames(5);
  std::vector<float> again;
  for (auto* s : go->GetComponentsInChildren<engine::ParticleSystem>(true)) again.push_back(s->startSize);
  EXPECT_EQ(sizes, again) << "scaled once";
  EXPECT_EQ(load->effect->bundleName, "Effect/Fx.tavno3d");
}

// The interface's depth setter, where the build has none yet: the fields the loader hands it.
class StandInDepthSet : public engine::Component {
 public:
  int depth = 0;
  engine::Ref<engine::UIPanel> uiPanel;
};

TEST_F(UIEffectUtilTest, WithAPanelTheLoaderHandsTheDepthSetterThePanelAndDepth) {
  // Registered only when the name is still free, so a depth setter that the build already has is
  // the one tested. That is why the checks below reach its fields through the registry and never
  // through the C++ class.
  if (!engine::ComponentRegistry::Find("UIDepthSet"))
    engine::ComponentRegistry::Register<StandInDepthSet>("UIDepthSet")
        .Field("depth", &StandInDepthSet::depth)
        .Field("uiPanel", &StandInDepthSet::uiPanel);
  const engine::ComponentType* type = engine::ComponentRegistry::Find("UIDepthSet");
  engine::GameObject* panelGo = engine::GameObject::Create("panel");
  auto* panel = panelGo->AddComponent<engine::UIPanel>();
  engine::GameObject* go = engine::GameObject::Create("load");
  go->transform()->SetParent(panelGo->transform(), false);
  go->SetActive(false);
  auto* load = go->AddComponent<UIEffectLoad>();
  load->bundleName = "Fx";
  load->depth = 7;
  load->autoScale = false;
  load->uiPanel = engine::Ref<engine::UIPanel>(panel);
  go->SetActive(true);
  engine::Component* setter = nullptr;
  ASSERT_TRUE(RunUntil([&] {
    for (engine::Component* c : go->GetComponents<engine::Component>())
      if (engine::ComponentRegistry::FindFor(*c) == type) setter = c;
    return setter != nullptr;
  }));
  EXPECT_EQ(go->GetComponentInChildren<UIParticleScale>(true), nullptr) << "no scaling without autoScale";
  engine::SaveContext ctx;
  // A reference is saved as the id of the object it points into. Giving the panel's object an id
  // makes the saved field readable as {"$ref": "panel"}, although the field refers to the panel
  // component.
  ctx.ids[panelGo] = "panel";
  EXPECT_EQ(type->FindField("depth")->save(*setter, ctx), 7);
  EXPECT_EQ(type->FindField("uiPanel")->save(*setter, ctx), (nlohmann::json{{"$ref", "panel"}}));
}

TEST_F(UIEffectUtilTest, OnlyASoftClippingPanelGetsAClipFrame) {
  for (auto clipping : {engine::UIPanel::Clipping::None, engine::UIPanel::Clipping::ConstrainButDontClip,
                        engine::UIPanel::Clipping::SoftClip}) {
    engine::GameObject* parent = engine::GameObject::Create("parent");
    engine::GameObject* go = engine::GameObject::Create("clipped");
    go->layer = 5;
    go->transform()->SetParent(parent->transform(), false);
    go->transform()->localPosition = {4, 5, 6};
    auto* panel = go->AddComponent<engine::UIPanel>();
    panel->clipping = clipping;
    panel->baseClipRegion = {10, 20, 200, 100};
    auto* clip = go->AddComponent<UIPanelEffectClip>();
    // The clip component makes its frame during this frame, so the clipping mode and region have
    // to be set before it.
    engine::Application::RunFrame();
    const bool soft = clipping == engine::UIPanel::Clipping::SoftClip;
    EXPECT_EQ(static_cast<bool>(clip->m_goClipPanel), soft);
    EXPECT_EQ(parent->transform()->childCount(), soft ? 2 : 1);
    if (!soft) continue;
    engine::GameObject* frame = clip->m_goClipPanel.get();
    EXPECT_EQ(frame->name, "Clip Panel");
    EXPECT_EQ(frame->transform()->parent(), parent->transform());
    // The frame is a sibling of the panel at the same x and y, with z moved by 10, from 6 to 16.
    EXPECT_EQ(frame->transform()->localPosition, engine::Vector3(4, 5, 16));
    EXPECT_EQ(frame->layer, 5);
    ASSERT_TRUE(frame->GetComponent<engine::MeshRenderer>());
    // The object is drawn with the frame: its mesh filter holds the 8 vertices and 24 indices.
    auto* filter = frame->GetComponent<engine::MeshFilter>();
    ASSERT_TRUE(filter);
    ASSERT_TRUE(filter->sharedMesh);
    const engine::Mesh& mesh = *filter->sharedMesh;
    engine::Vector3 corners[4];
    panel->GetLocalCorners(corners);
    // Vertices 0 to 3 are a large outer square and 4 to 7 the panel's corners, both in the order
    // bottom-left, top-left, top-right, bottom-right. The clip region is a centre and a size: x
    // runs over 10 -/+ 100 and y over 20 -/+ 50, which gives (-90, -30) to (110, 70).
    std::vector<engine::Vector3> vertices = {{-3000, -3000, 0}, {-3000, 3000, 0}, {3000, 3000, 0}, {3000, -3000, 0}};
    for (const engine::Vector3& c : corners) vertices.push_back({c.x, c.y, 0});
    EXPECT_EQ(mesh.vertices(), vertices);
    EXPECT_EQ(mesh.vertices()[4], engine::Vector3(-90, -30, 0)) << "the panel's bottom-left corner";
    EXPECT_EQ(mesh.vertices()[6], engine::Vector3(110, 70, 0)) << "the panel's top-right corner";
    // Two triangles for each side of the ring between the squares, wound clockwise. No triangle
    // covers the inside of the panel, so the frame has a hole there. A change in vertex order has
    // to be matched in these indices.
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 5, 1, 2, 5, 5, 2, 6, 2, 3, 6, 6, 3, 7, 3, 0, 7, 7, 0, 4, 0, 5, 4}));
    engine::Ref<engine::GameObject> kept(frame);
    // The frame hangs under the panel's parent and not under the panel, so it is not removed as a
    // child of the clipped object. The component itself has to destroy it.
    engine::Destroy(clip);
    engine::Application::RunFrame();
    EXPECT_FALSE(kept) << "the frame goes with the component";
  }
}

}  // namespace
