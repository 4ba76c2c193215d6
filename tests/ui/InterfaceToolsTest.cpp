// The interface tools' rules: consecutive render queues, depth re-basing, layer checks, screen
// points on planes, printed character positions, the alpha hit test, and their script surface.
#include <gtest/gtest.h>

#include "engine/assets/Texture2D.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/Lua.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Application.h"
#include "engine/scene/Camera.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIToolkit.h"
#include "tests/support/EngineFixture.h"
#include "ui/UITools.h"
#include "ui/UiBindings.h"
#include "ui/ZulnExpand.h"

using namespace engine;

namespace {

// Checks the interface tools first through direct C++ calls and then through their Lua bindings.
// The fixture's helpers make materials with given render queues and a sprite whose pixel alpha is
// known at each x, so expected values can be worked out by hand. ChangeDepth and the label
// functions work through static scratch lists, which the tests require to be empty after each use,
// because leftovers would reach the next call. The script tests bind the engine before the
// interface tools, pass objects in as globals and read results back the same way.
class InterfaceToolsTest : public enginetest::EngineTest {
 public:
  // Makes a separate material for each entry, named by its position, so two with equal queues can
  // still be told apart by pointer.
  static std::vector<MaterialPtr> Mats(std::vector<int> queues) {
    std::vector<MaterialPtr> out;
    for (int q : queues) {
      out.push_back(std::make_shared<Material>("m" + std::to_string(out.size())));
      out.back()->renderQueue = q;
    }
    return out;
  }
  static std::vector<int> Queues(const std::vector<MaterialPtr>& m) {
    std::vector<int> out;
    for (auto& x : m) out.push_back(x->renderQueue);
    return out;
  }
  // A 10x10 simple sprite over a 16x16 texture whose sprite is the 10x10 square at (2, 3); the
  // pixel alpha grows with x: alpha(x) = 51 * (x - 2) for x in 2..11.
  UISprite* Sprite() {
    // The clamp holds alpha at 0 up to x = 2 and at 255 from x = 7 on; between them it rises by 51
    // a pixel.
    auto tex = std::make_shared<Texture2D>(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) tex->SetPixel(x, y, Color32{255, 255, 255, static_cast<uint8_t>(std::clamp(51 * (x - 2), 0, 255))});
    GameObject* a = GameObject::Create("atlas");
    auto* atlas = a->AddComponent<UIAtlas>();
    atlas->spriteList.push_back({"s", 2, 3, 10, 10});
    atlas->textureWidth = atlas->textureHeight = 16;
    atlas->texture = tex;
    auto* sprite = GameObject::Create("sprite")->AddComponent<UISprite>();
    sprite->atlas = atlas;
    sprite->spriteName = "s";
    sprite->width = sprite->height = 10;
    // With the pivot at the bottom left, local x runs from 0 to 10 and is the texture x less 2.
    sprite->pivot = UIWidget::Pivot::BottomLeft;
    return sprite;
  }
};

// Materials with equal queues share a number and the next different one gets the next number,
// starting from the given value. With sorting on, the vector itself is put in queue order first.
TEST_F(InterfaceToolsTest, SortMatsRenderQNumbersQueuesConsecutivelyKeepingEqualOnesEqual) {
  struct Case {
    std::vector<int> in;
    bool sort;
    std::vector<int> out;
  };
  // The first two cases give the same numbers for different reasons. Unsorted, 3002 comes before
  // 3001 and takes 101; sorted, 101 belongs to the material that had 3001.
  const std::vector<Case> cases = {
      {{3000, 3000, 3002, 3001}, false, {100, 100, 101, 102}},
      {{3000, 3000, 3002, 3001}, true, {100, 100, 101, 102}},
      {{3100, 3000, 3000}, true, {100, 100, 101}},
      {{}, true, {}},
  };
  for (const auto& c : cases) {
    auto mats = Mats(c.in);
    UITools::SortMatsRenderQ(mats, 100, c.sort);
    EXPECT_EQ(Queues(mats), c.out);
  }
  auto sorted = Mats({3000, 3000, 3002, 3001});
  // The numbers alone cannot show the reordering, so the 3001 material is followed by pointer from
  // index 3 to index 2.
  MaterialPtr last = sorted[3];
  UITools::SortMatsRenderQ(sorted, 100, true);
  EXPECT_EQ(sorted[2], last) << "3001 ordered before 3002";
}

// The panel with depth 5 takes the new base 4000 and the others keep their distance to it: 7
// becomes 4002 and 6 becomes 4001. The starting render queue follows the depth.
TEST_F(InterfaceToolsTest, ChangeDepthKeepsOffsetsFromTheFirstPanel) {
  GameObject* win = GameObject::Create("win");
  std::vector<UIPanel*> panels;
  for (int d : {5, 7, 6}) {
    GameObject* g = GameObject::Create("p" + std::to_string(d));
    g->transform()->SetParent(win->transform(), false);
    panels.push_back(g->AddComponent<UIPanel>());
    panels.back()->depth = d;
  }
  UITools::ChangeDepth(win->transform(), 4000);
  const int expected[] = {4000, 4002, 4001};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(panels[i]->depth, expected[i]);
    EXPECT_EQ(panels[i]->startingRenderQueue, expected[i]);
  }
  EXPECT_TRUE(UITools::helpList.empty());
  EXPECT_TRUE(UITools::zeroList.empty());
  // The global panel list has to be in the new depth order, 4000, 4001, 4002, which is not the
  // order of creation.
  EXPECT_EQ(UIPanel::list(), (std::vector<UIPanel*>{panels[0], panels[2], panels[1]})) << "sorted once";
  // A subtree without panels changes nothing.
  GameObject* bare = GameObject::Create("bare");
  // With no panels there is no first depth to measure from, so the call has to return early and
  // leave other panels alone.
  UITools::ChangeDepth(bare->transform(), 10);
  EXPECT_EQ(panels[0]->depth, 4000);
}

// Scripts can write the static scratch lists, so a panel may be destroyed while still listed. It
// must then read as nil, and the next ChangeDepth must not carry it into the panel list.
TEST_F(InterfaceToolsTest, PanelsScriptsLeftInTheScratchListsNeitherDangleNorReachThePanelList) {
  lua::State state;
  lua::RegisterEngineBindings(state);
  RegisterUiBindings(state);
  GameObject* gone = GameObject::Create("gone");
  lua::Push(state.L(), gone->AddComponent<UIPanel>());
  lua_setglobal(state.L(), "p");
  state.DoString("UITools.zeroList = {p} UITools.helpList = {p}");
  // Destroying the object takes its panel along, while both lists still name it.
  Destroy(gone);
  Application::RunFrame();  // the panel's memory is released
  state.DoString("for _, l in ipairs({UITools.zeroList, UITools.helpList}) do assert(l[1] == nil) end");
  GameObject* win = GameObject::Create("win");
  auto* kept = UIToolkit::AddChild(win)->AddComponent<UIPanel>();
  // Works through the same scratch lists, so a stale entry would show up in the results below.
  UITools::ChangeDepth(win->transform(), 30);
  EXPECT_EQ(kept->depth, 30);
  EXPECT_EQ(UIPanel::list(), std::vector<UIPanel*>{kept}) << "only the live panel";
  EXPECT_TRUE(UITools::zeroList.empty());
  EXPECT_TRUE(UITools::helpList.empty());
}

// The root's layer decides for the whole subtree: if it already matches, children are not looked
// at, even when theirs differ. Otherwise the new layer goes to the children too.
TEST_F(InterfaceToolsTest, SetAllLayerCheckLooksAtTheRootOnly) {
  GameObject* root = GameObject::Create("root");
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(root->transform(), false);
  root->layer = 5;
  child->layer = 3;
  UITools::SetAllLayerCheck(root->transform(), 5);
  EXPECT_EQ(child->layer, 3) << "the root already has the layer";
  UITools::SetAllLayerCheck(root->transform(), 8);
  EXPECT_EQ(child->layer, 8);
  EXPECT_EQ(UITools::Vector3ToString(Vector3(1.5f, -2, 0.25f)), "1.5,-2,0.25");
}

// The tools cast a ray from the camera through the screen point and meet the plane through the
// transform's origin, across its z axis. Screen point (100, 50) is the middle of the 200 x 100
// screen.
TEST_F(InterfaceToolsTest, ScreenPointsMeetThePlaneOrAnswerFalseAndZero) {
  Screen::SetResolution(200, 100);
  GameObject* camGo = GameObject::Create("cam");
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographic = true;
  camGo->transform()->localPosition = Vector3(0, 0, -10);
  GameObject* plane = GameObject::Create("plane");
  plane->transform()->localPosition = Vector3(0, 0, 5);
  Vector3 local, world;
  EXPECT_TRUE(UITools::ScreenPointToWorldPointInTransform(plane->transform(), Vector2(100, 50), cam, world));
  // The plane stands at z = 5, so the world point has that z and the same point in the plane's own
  // space has z = 0.
  EXPECT_NEAR(world.z, 5, 1e-4);
  EXPECT_TRUE(UITools::ScreenPointToLocalPointInTransform(plane->transform(), Vector2(100, 50), cam, local));
  EXPECT_NEAR(local.z, 0, 1e-4);
  // Turned 90 degrees about y: the camera's rays run parallel to the plane.
  plane->transform()->SetLocalEulerAngles(Vector3(0, 90, 0));
  // Filled with nines so the zero below proves that a miss also writes the result.
  local = Vector3(9, 9, 9);
  EXPECT_FALSE(UITools::ScreenPointToLocalPointInTransform(plane->transform(), Vector2(100, 50), cam, local));
  EXPECT_EQ(local, Vector3::zero());
}

TEST_F(InterfaceToolsTest, PrintedPositionsOfLabels) {
  auto* label = GameObject::Create("label")->AddComponent<UILabel>();
  // A label without a font has no printed characters, so the answer is zero and not an error.
  EXPECT_EQ(ZulnExpand::GetPositionAtCharacterIndex(label, 0, true), Vector3::zero()) << "no font: not valid";
  auto font = std::make_shared<UIFont>();
  // Size and advance of 10 make each glyph a 10 x 10 cell, which keeps the expected positions easy
  // to work out.
  font->size = 10;
  font->advance = 10;
  label->font = font;
  label->SetFontSize(10);
  label->SetText("ab\ncd");
  struct Case {
    int index;
    Vector3 pos;
  };
  // Two positions per glyph, bottom left and top right: a at 0, b at 2, c at 4, d at 6; line 2
  // from y = -10 down to -20.
  for (const Case& c : {Case{0, {0, -10, 0}}, Case{1, {10, 0, 0}}, Case{2, {10, -10, 0}}, Case{4, {0, -20, 0}},
                        Case{7, {20, -10, 0}}, Case{8, {10, -20, 0}}, Case{50, {10, -20, 0}}}) {
    // Four glyphs give eight positions, 0 to 7. Index 7 is the top right of d, (20, -10). Indices
    // 8 and 50 are past the end and answer position 8 - 2 = 6, the bottom left of d.
    EXPECT_EQ(ZulnExpand::GetPositionAtCharacterIndex(label, c.index, true), c.pos) << c.index;
  }
  // Two glyphs of 10 make the width 20 and two lines the height 20; y is negative as text runs
  // downwards from 0.
  EXPECT_EQ(ZulnExpand::GetLabelFontSize(label, true), Vector4(0, 0, 20, -20));
  EXPECT_TRUE(ZulnExpand::mTempVerts.empty() && ZulnExpand::mTempIndices.empty());
  // One glyph: an index past its two positions answers the one two before the end.
  label->SetText("x");
  // Two positions, so index 2 falls back to 2 - 2 = 0, the bottom left corner.
  EXPECT_EQ(ZulnExpand::GetPositionAtCharacterIndex(label, 2, true), Vector3(0, -10, 0));
  EXPECT_EQ(ZulnExpand::GetPositionAtCharacterIndex(label, 1, true), Vector3(10, 0, 0));
}

// A point hits when the pixel beneath it has an alpha above 0.2. Points outside the sprite miss,
// and sprites that are not simple skip the pixel test.
TEST_F(InterfaceToolsTest, TheAlphaHitTestReadsTheSpritesPixel) {
  UISprite* sprite = Sprite();
  Transform* t = sprite->transform();
  // x = 2.5 falls in pixel 4 with alpha 102 / 255 = 0.4 and hits. x = 10.5 falls in pixel 12,
  // which is opaque, so that miss comes from the sprite's edge and not from the alpha.
  struct Case {
    float x;
    bool hit;
  };
  // Local x -> pixel u = x + 2: alpha 51 * x / 255, so x = 1 is exactly 0.2 and misses.
  for (const Case& c : {Case{0.5f, false}, Case{1.5f, false}, Case{2.5f, true}, Case{9.5f, true}, Case{10.5f, false}})
    EXPECT_EQ(ZulnExpand::HitAlphaCheck(sprite, t->TransformPoint(Vector3(c.x, 5, 0))), c.hit) << c.x;
  // The same point, x = 0.5, misses on the simple sprite above, so the type alone makes the
  // difference.
  for (auto type : {UISprite::Type::Sliced, UISprite::Type::Tiled}) {
    sprite->type = type;
    EXPECT_TRUE(ZulnExpand::HitAlphaCheck(sprite, t->TransformPoint(Vector3(0.5f, 5, 0)))) << "not simple: always hit";
  }
  sprite->type = UISprite::Type::Simple;
  // "_AlphaTex" of the material: its red channel is tested.
  auto alpha = std::make_shared<Texture2D>(16, 16);
  // Red is full and alpha is 0 everywhere, so a hit can only come from reading red.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) alpha->SetPixel(x, y, Color32{255, 0, 0, 0});
  sprite->material = std::make_shared<Material>("ui");
  sprite->material->SetTexture("_AlphaTex", alpha);
  EXPECT_TRUE(ZulnExpand::HitAlphaCheck(sprite, t->TransformPoint(Vector3(0.5f, 5, 0))));
  // Without the material the filter below reads the sprite's own texture again.
  sprite->material.reset();
  ZulnExpand::SetAlphaClickFilter(sprite, true, 0.9f);
  ASSERT_TRUE(sprite->hitCheck);
  EXPECT_FALSE(sprite->hitCheck(t->TransformPoint(Vector3(1, 5, 0)))) << "the level stays 0.2";
  // x = 3 is pixel 5 with alpha 153 / 255 = 0.6: a hit at level 0.2, but it would miss if the 0.9
  // passed in were used.
  EXPECT_TRUE(sprite->hitCheck(t->TransformPoint(Vector3(3, 5, 0))));
  ZulnExpand::SetAlphaClickFilter(sprite, false, 0);
  // Switching the filter off removes the check from the sprite.
  EXPECT_FALSE(sprite->hitCheck);
}

// Label and sprite functions are called as methods on the widgets themselves, the rest through the
// UITools table, which can also be called like a constructor.
TEST_F(InterfaceToolsTest, ScriptsReachTheToolsAndTheWidgetExtensions) {
  lua::State state;
  lua::RegisterEngineBindings(state);
  RegisterUiBindings(state);
  UISprite* sprite = Sprite();
  auto* label = GameObject::Create("label")->AddComponent<UILabel>();
  label->font = UIFont::Default();
  label->SetText("abc");
  lua::Push(state.L(), sprite);
  lua_setglobal(state.L(), "sprite");
  lua::Push(state.L(), label);
  lua_setglobal(state.L(), "label");
  // The sprite was left at the origin, so the world point (5, 5, 0) is also its local point: pixel
  // 7, alpha 255, a hit.
  state.DoString(R"(
    local p = label:GetPositionAtCharacterIndex(2, true)
    LabelX = p.x
    Bounds = label:GetLabelFontSize(false).z
    sprite:SetAlphaClickFilter(true, 0.5)
    Hit = sprite:HitAlphaCheck(Vector3(5, 5, 0))
    Text = UITools.Vector3ToString(Vector3(1, 2, 3))
    UITools.SetAllLayerCheck(label.transform, 9)
    local tools = UITools()
  )");
  // Reads a global as a number and pops it, which leaves the Lua stack as it was.
  auto num = [&](const char* n) {
    lua_getglobal(state.L(), n);
    double v = lua_tonumber(state.L(), -1);
    lua_pop(state.L(), 1);
    return v;
  };
  // Index 2 is the bottom left of b, one advance of 16 into the text; the width of all three
  // glyphs is 3 x 16 = 48.
  EXPECT_EQ(num("LabelX"), 16);
  EXPECT_EQ(num("Bounds"), 48);
  lua_getglobal(state.L(), "Text");
  EXPECT_STREQ(lua_tostring(state.L(), -1), "1,2,3");
  lua_getglobal(state.L(), "Hit");
  EXPECT_TRUE(lua_toboolean(state.L(), -1));
  EXPECT_TRUE(sprite->hitCheck);
  EXPECT_EQ(label->gameObject()->layer, 9);
}

// In Lua the sorted list and the mapped point come back as return values, where C++ changes its
// arguments.
TEST_F(InterfaceToolsTest, ScriptsSortMaterialsRebaseDepthsAndMapScreenPoints) {
  lua::State state;
  lua::RegisterEngineBindings(state);
  RegisterUiBindings(state);
  auto mats = Mats({3000, 3000, 3002, 3001});
  GameObject* holder = GameObject::Create("holder");
  auto* r = holder->AddComponent<MeshRenderer>();
  r->sharedMaterials = mats;
  GameObject* win = GameObject::Create("win");
  for (int d : {5, 7, 6}) {
    GameObject* g = GameObject::Create("p" + std::to_string(d));
    g->transform()->SetParent(win->transform(), false);
    g->AddComponent<UIPanel>()->depth = d;
  }
  Screen::SetResolution(200, 100);
  GameObject* camGo = GameObject::Create("cam");
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographic = true;
  camGo->transform()->localPosition = Vector3(0, 0, -10);
  GameObject* plane = GameObject::Create("plane");
  plane->transform()->localPosition = Vector3(0, 0, 5);
  lua::Push(state.L(), r);
  lua_setglobal(state.L(), "renderer");
  lua::Push(state.L(), win);
  lua_setglobal(state.L(), "win");
  lua::Push(state.L(), cam);
  lua_setglobal(state.L(), "cam");
  lua::Push(state.L(), plane);
  lua_setglobal(state.L(), "plane");
  // The sort returns its own list and leaves the renderer's order alone, so entry 4 is still the
  // former 3001 material, now with queue 101. The screen point is mapped once with the plane
  // facing the camera and once turned parallel to the rays, where the result is the zero vector.
  state.DoString(R"(
    local sorted = UITools.SortMatsRenderQ(renderer.sharedMaterials, 100, true)
    local q = {}
    for i, m in ipairs(sorted) do q[i] = m.renderQueue end
    Sorted = table.concat(q, ",")
    Kept = renderer.sharedMaterials[4].renderQueue
    UITools.ChangeDepth(win.transform, 4000)
    local p = UITools.ScreenPointToLocalPointInTransform(plane.transform, Vector2(100, 50), cam)
    LocalZ = p.z
    plane.transform.localEulerAngles = Vector3(0, 90, 0)
    Missed = UITools.ScreenPointToLocalPointInTransform(plane.transform, Vector2(100, 50), cam).x
    Sides = #UITools.GetScreenSides(plane)
  )", "=test");
  lua_getglobal(state.L(), "Sorted");
  EXPECT_STREQ(lua_tostring(state.L(), -1), "100,100,101,102");
  // The script worked on the same material objects, so the new queues show here, in the original
  // order: 3002 became 102 and 3001 became 101.
  EXPECT_EQ(Queues(mats), (std::vector<int>{100, 100, 102, 101})) << "the renderer's materials carry the queues";
  auto num = [&](const char* n) {
    lua_getglobal(state.L(), n);
    double v = lua_tonumber(state.L(), -1);
    lua_pop(state.L(), 1);
    return v;
  };
  EXPECT_EQ(num("Kept"), 101);
  EXPECT_NEAR(num("LocalZ"), 0, 1e-4);
  EXPECT_EQ(num("Missed"), 0);
  EXPECT_EQ(num("Sides"), 4);
  std::vector<int> depths;
  for (UIPanel* p : win->GetComponentsInChildren<UIPanel>(true)) depths.push_back(p->depth);
  // Hierarchy order, not depth order: the panels that had 5, 7 and 6.
  EXPECT_EQ(depths, (std::vector<int>{4000, 4002, 4001}));
}

}  // namespace
