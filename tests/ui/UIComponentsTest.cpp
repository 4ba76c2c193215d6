// The small interface components on real parts: tab panels and the object store driven from real
// Lua, the icon atlases and the chat-face atlas of a "UI/Common.tavno3d" packed by tools/assetpack,
// a texture bundle shown by the self-loading texture, the short-content scroll view, the mask, the
// screen-sized widget, the depth offset and the right-aligned grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/lua/Lua.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"
#include "engine/ui/UIToggle.h"
#include "assets/AssetsManager.h"
#include "tests/core/module/ModuleTestFixture.h"
#include "ui/CommonPaintTexture.h"
#include "ui/UIAtlasHelp.h"
#include "ui/UIAutoSetSceneSize.h"
#include "ui/UIAutoWidgetChildrenDepth.h"
#include "ui/UIConfigLabel.h"
#include "ui/UIGridRight.h"
#include "ui/UIMask.h"
#include "ui/UIScrollViewAdv.h"
#include "ui/UIStorage.h"
#include "ui/UITabPanel.h"
#include "ui/UIToggleIDHelp.h"

using namespace engine;

namespace {

// Builds the bracketed sprite list shared by the two atlas forms below. The size is fixed at 24 by
// 16, and the pixel-perfect check of the icon test relies on that width.
std::string Sprites(const std::vector<std::string>& names) {
  std::string list;
  for (const auto& s : names)
    list += (list.empty() ? "" : ",") + std::string(R"({"name": ")") + s + R"(", "width": 24, "height": 16})";
  return "[" + list + "]";
}
// The template form: an object carrying a UIAtlas component. It sets no texture size.
std::string SizedAtlasTemplate(const std::string& name, const std::vector<std::string>& sprites) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "UIAtlas", "fields": {"spriteList": )" + Sprites(sprites) + "}}]}";
}
// The asset form: the atlas fields at the top level, without an object around them. The texture
// width of 256 lets a test tell this form from a template.
std::string AtlasAsset(const std::vector<std::string>& sprites) {
  return R"({"textureWidth": 256, "textureHeight": 128, "spriteList": )" + Sprites(sprites) + "}";
}

class UIComponentsTest : public ModuleTest {
 public:
  void SetUp() override {
    ModuleTest::SetUp();
    // Static state, reset before and after each test: a filled icon table would not be filled
    // again from this test's bundle, and the tab test expects 20001 as the next group id.
    UIAtlasHelp::ResetForTest();
    UIToggleIDHelp::maxId = 20000;
  }
  void TearDown() override {
    UIAtlasHelp::ResetForTest();
    UIToggleIDHelp::maxId = 20000;
    // The screen size is global as well, and the scene-size test changes it.
    Screen::SetResolution(1280, 720);
    ModuleTest::TearDown();
  }
  static GameObject* Load(const std::string& json) { return SceneLoader::Build(nlohmann::json::parse(json), nullptr, "test"); }
  // Push leaves one value on the Lua stack and lua_setglobal takes it off again, so the stack
  // stays balanced.
  void SetGlobal(const char* name, Object* o) {
    lua::Push(state->L(), o);
    lua_setglobal(state->L(), name);
  }
  // Reads a Lua global as text. Strings and numbers come through lua_tostring, so 1 gives "1"; it
  // returns null for a boolean, which is then spelled out, and whatever is left, a table included,
  // gives "nil".
  std::string Global(const char* name) {
    lua_getglobal(state->L(), name);
    const char* s = lua_tostring(state->L(), -1);
    // Copied before the pop, because Lua keeps the characters valid only while the value is on the
    // stack.
    std::string out = s ? s : (lua_isboolean(state->L(), -1) ? (lua_toboolean(state->L(), -1) ? "true" : "false") : "nil");
    lua_pop(state->L(), 1);
    return out;
  }
  // Runs frames until the loader calls back. A failed ASSERT leaves this helper but not the test
  // that called it.
  void LoadBundle(const std::string& url) {
    bool done = false;
    loader->Load(std::vector<std::string>{url}, [&] { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
  }
};

TEST_F(UIComponentsTest, TabPanelSelectsOnePageAndTellsItsScriptOnce) {
  GameObject* go = Load(R"({"name": "tabs", "components": [{"type": "UITabPanel", "fields": {
      "rootToggle": {"$ref": "toggles"}, "rootContent": {"$ref": "pages"}}}], "children": [
      {"name": "toggles", "id": "toggles", "children": [
        {"name": "t0", "components": [{"type": "UIToggle", "fields": {"group": 3}}]},
        {"name": "label"},
        {"name": "t1", "components": [{"type": "UIToggle"}]},
        {"name": "t2", "components": [{"type": "UIToggle"}]}]},
      {"name": "pages", "id": "pages", "children": [{"name": "p0"}, {"name": "p1"}, {"name": "p2"}]}]})");
  auto* tabs = go->GetComponent<UITabPanel>();
  ASSERT_EQ(tabs->tabButtons.size(), 3u) << "children without a toggle are skipped";
  ASSERT_EQ(tabs->contents.size(), 3u);
  // The first toggle came with group 3 and the others with none; all get the same new id, so
  // switching one on switches the others off.
  for (auto& t : tabs->tabButtons) EXPECT_EQ(t->group, 20001) << "one new group for the tabs";
  SetGlobal("tabs", tabs);
  // With three tabs the valid indices are 0 to 2, so 3 is ignored: the index stays -1 and the
  // handler is not called. Setting 1 then calls it once. The handler also notes whether
  // UITabPanel.current is set, which holds only while the handlers run.
  state->DoString(R"(
    Changes, Selected, Current = 0, "", "nil"
    LuaUIEventListener.AddEvent_EventDelegate(tabs, tabs.onChange, function()
      Changes = Changes + 1
      Selected = Selected .. tabs.selectedIndex
      Current = tostring(UITabPanel.current ~= nil)
    end)
    tabs.selectedIndex = 3
    Ignored = tabs.selectedIndex
    tabs.selectedIndex = 1
    Count = #tabs.tabButtons
  )", "=tabs");
  EXPECT_EQ(Global("Ignored"), "-1");
  EXPECT_EQ(Global("Changes"), "1");
  EXPECT_EQ(Global("Selected"), "1");
  EXPECT_EQ(Global("Current"), "true");
  EXPECT_EQ(Global("Count"), "3");
  EXPECT_EQ(UITabPanel::current, nullptr);
  auto page = [&](int i) { return tabs->contents[static_cast<size_t>(i)]->activeSelf(); };
  EXPECT_FALSE(page(0));
  EXPECT_TRUE(page(1));
  EXPECT_FALSE(page(2));

  // A click on another tab: its page, the index and one more change.
  InputInjector::Click(tabs->tabButtons[2]->gameObject());
  EXPECT_EQ(Global("Changes"), "2");
  EXPECT_EQ(tabs->selectedIndex(), 2);
  EXPECT_TRUE(page(2));
  EXPECT_FALSE(page(1));
  // The old tab is switched off by the group, and that must not count as a change of its own: the
  // click adds one, not two.
  EXPECT_FALSE(tabs->tabButtons[1]->value());
  InputInjector::Click(tabs->tabButtons[2]->gameObject());
  EXPECT_EQ(Global("Changes"), "2") << "the selected tab of a group stays on";
}

TEST_F(UIComponentsTest, IconsComeFromTemplatesAndAtlasAssetsTheHigherNumberWinning) {
  // The numbers 2, 5 and 7 leave gaps, so the search must not stop at the first number without an
  // atlas. "coin" is in 2 and 5, and number 7 exists both as a template and as an asset.
  Source("UI/Common.tavno3d/Atlas_Icon2.prefab", SizedAtlasTemplate("Atlas_Icon2", {"bag", "coin"}));
  Source("UI/Common.tavno3d/Atlas_Icon5.asset", AtlasAsset({"coin", "gem"}));
  Source("UI/Common.tavno3d/Atlas_Icon7.prefab", SizedAtlasTemplate("Atlas_Icon7", {"cup"}));
  Source("UI/Common.tavno3d/Atlas_Icon7.asset", AtlasAsset({"shadowed"}));
  Source("UI/Common.tavno3d/ChatFaceAtlas.asset", AtlasAsset({"face_1", "face_2"}));
  PackAndLoad();
  EXPECT_EQ(UIAtlasHelp::chatFaceAtlas(), nullptr) << "the bundle is not loaded yet";
  LoadBundle("UI/Common.tavno3d");

  GameObject* go = Load(R"({"name": "icon", "components": [{"type": "UISprite", "fields": {"spriteName": "old"}}]})");
  auto* sprite = go->GetComponent<UISprite>();
  SetGlobal("sprite", sprite);
  // LoadAtlas is not called anywhere in this test: SetItemIcon has to fill the table by itself on
  // first use.
  state->DoString(R"(
    UIAtlasHelp.SetItemIcon(sprite, "coin")
    Name = sprite.spriteName
    Faces = table.concat(UIAtlasHelp.chatFaceAtlas:GetListOfSprites(), ",")
  )", "=icons");
  EXPECT_EQ(Global("Name"), "coin");
  ASSERT_TRUE(sprite->atlas);
  EXPECT_EQ(sprite->atlas.get(), UIAtlasHelp::GetAtlas("gem")) << "the atlas asset of number 5 replaces number 2";
  // The width is written only by the asset form, so this shows that the sprite's atlas was read
  // from the .asset file.
  EXPECT_EQ(sprite->atlas->textureWidth, 256);
  EXPECT_EQ(Global("Faces"), "face_1,face_2");
  // Asked for twice, the chat-face atlas must be the same object and not a new one per call.
  EXPECT_EQ(UIAtlasHelp::chatFaceAtlas(), UIAtlasHelp::chatFaceAtlas());
  EXPECT_NE(UIAtlasHelp::GetAtlas("bag"), UIAtlasHelp::GetAtlas("gem"));
  EXPECT_TRUE(UIAtlasHelp::GetAtlas("cup"));
  EXPECT_FALSE(UIAtlasHelp::GetAtlas("shadowed")) << "a template is taken before the asset of its number";

  struct Miss {
    std::string icon;
  };
  // An unknown icon logs one error and leaves the sprite as it was, both its name and its atlas,
  // so the old picture stays on screen.
  for (const Miss& m : {Miss{"nope"}, Miss{""}}) {
    logs.clear();
    engine::UIAtlas* before = sprite->atlas.get();
    UIAtlasHelp::SetItemIcon(sprite, m.icon);
    EXPECT_EQ(CountLogs(LogType::Error, "Icon图标不存在（找策划）：" + m.icon), 1);
    EXPECT_EQ(sprite->spriteName, "coin");
    EXPECT_EQ(sprite->atlas.get(), before);
  }
  // The width of 24 comes from the sprite's entry in the atlas, so name and atlas must fit
  // together.
  sprite->MakePixelPerfect();
  EXPECT_EQ(sprite->width, 24);
}

TEST_F(UIComponentsTest, StoreFillsScriptTablesAndRefusesATableWithoutItsObject) {
  // Four records with three keys: "m_node" appears twice with different objects, and "m_gone" has
  // no source. Neither may cause a warning.
  GameObject* go = Load(R"({"name": "view", "components": [{"type": "UIStorage", "fields": {"items": [
      {"key": "m_node", "source": {"$ref": "node"}, "typeName": "GameObject"},
      {"key": "m_label", "source": {"$ref": "label", "component": "UILabel"}, "typeName": "UILabel"},
      {"key": "m_gone", "source": null},
      {"key": "m_node", "source": {"$ref": "label"}}]}}],
      "children": [{"name": "node", "id": "node"},
                   {"name": "label", "id": "label", "components": [{"type": "UILabel", "fields": {"text": "hi"}}]}]})");
  auto* storage = go->GetComponent<UIStorage>();
  EXPECT_FALSE(storage->enabled()) << "no per-frame callback";
  GameObject* label = go->transform()->Find("label")->gameObject();
  EXPECT_EQ(storage->GetObject("m_node"), label) << "a later duplicate key wins";
  // This record names a component, so the store holds the UILabel itself and not its object.
  EXPECT_EQ(storage->GetObject("m_label"), label->GetComponent<UILabel>());
  EXPECT_EQ(storage->GetObject("m_gone"), nullptr);
  EXPECT_EQ(CountLogs(LogType::Warning), 0);

  SetGlobal("go", go);
  SetGlobal("storage", storage);
  // FillTableAttr takes the object from the table's gameObject field or from its second argument.
  // The empty table has neither, so the call raises an error, which pcall catches. Kept is a
  // global on purpose: it holds the label for the check after its object is destroyed. Lua counts
  // items from 1, so items[2] is the "m_label" record.
  state->DoString(R"(
    local view = { gameObject = go }
    UIStorage.FillTableAttr(view)
    Node = view.m_node.name
    Text = view.m_label.text
    Gone = tostring(view.m_gone == nil)
    Kept = view.m_label
    local other = {}
    UIStorage.FillTableAttr(other, go)
    Other = other.m_node.name
    local ok, err = pcall(UIStorage.FillTableAttr, {})
    Refused = tostring(not ok) .. ":" .. tostring(err)
    local items = storage.items
    Items = #items .. ":" .. items[2].key .. ":" .. items[2].typeName
  )", "=storage");
  EXPECT_EQ(Global("Node"), "label") << "FillObjects walks the records in order: the last m_node stays";
  EXPECT_EQ(Global("Text"), "hi");
  EXPECT_EQ(Global("Gone"), "true");
  EXPECT_EQ(Global("Other"), "label");
  // The text is searched rather than compared, so that anything Lua puts around the message does
  // not matter.
  EXPECT_NE(Global("Refused").find("true:"), std::string::npos);
  EXPECT_NE(Global("Refused").find("lua脚本需要继承LuaBehaviour"), std::string::npos);
  // The list keeps all four records, the duplicate key included; only the lookup is reduced to the
  // last one.
  EXPECT_EQ(Global("Items"), "4:m_label:UILabel");

  // A kept value whose object is gone is a script error, not a read of freed memory.
  DestroyImmediate(label);
  Application::RunFrame();
  // Reading through the stale reference must raise a Lua error, which pcall turns into false.
  state->DoString(R"(
    local ok, err = pcall(function() return Kept.text end)
    KeptOk = tostring(ok)
  )", "=kept");
  EXPECT_EQ(Global("KeptOk"), "false");
}

TEST_F(UIComponentsTest, PaintTextureShowsTheBundleTextureAtItsOwnSizeWhenNoneIsGiven) {
  // Encoded as a real PNG, so the packer gets an image it can decode. The 40 by 20 pixels are the
  // texture's own size in the table below.
  Texture2D png(40, 20);
  std::vector<uint8_t> bytes = png.EncodeToPNG();
  // Built from a pair of iterators because image data holds zero bytes, at which a C string would
  // end.
  Source("UITexture/Test/Plane.tavno3d/Plane.png", std::string(bytes.begin(), bytes.end()));
  PackAndLoad();
  struct Case {
    int width, height;
    int expectW, expectH;
  };
  // The given size counts only when both numbers are positive. With 0 by 50 or 100 by -1 the good
  // number is dropped too and the texture shows at 40 by 20; 100 by 50 is taken as it is.
  for (const Case& c : {Case{0, 50, 40, 20}, Case{100, -1, 40, 20}, Case{100, 50, 100, 50}}) {
    GameObject* go = GameObject::Create("plane");
    auto* paint = go->AddComponent<CommonPaintTexture>();
    SetGlobal("paint", paint);
    // From Lua the pivot is passed as a number, and 6 is BottomLeft; the 7 before it is the depth.
    // Ended is set back to 0 for each row, so the wait below cannot be satisfied by the row
    // before.
    state->DoString("Ended = 0\npaint:Show('UITexture/Test/Plane.tavno3d', " + std::to_string(c.width) + ", " +
                        std::to_string(c.height) + ", 7, 6, function() Ended = Ended + 1 end)",
                    "=paint");
    ASSERT_TRUE(RunUntil([&] { return Global("Ended") == "1"; }));
    // The object was given no UITexture, so the component must have made one itself.
    UITexture* tex = paint->texture.get();
    ASSERT_NE(tex, nullptr);
    ASSERT_NE(tex->mainTexture, nullptr);
    EXPECT_EQ(tex->mainTexture->width(), 40);
    EXPECT_EQ(tex->width, c.expectW);
    EXPECT_EQ(tex->height, c.expectH);
    EXPECT_EQ(tex->depth, 7);
    EXPECT_EQ(tex->pivot, UIWidget::Pivot::BottomLeft);
    DestroyImmediate(go);
  }
  // Destroyed before the load completes: nothing is shown, the callback never runs.
  AssetsManager::ClearAsset("UITexture/Test/Plane.tavno3d");
  GameObject* go = GameObject::Create("late");
  auto* paint = go->AddComponent<CommonPaintTexture>();
  int ended = 0;
  paint->Show("UITexture/Test/Plane.tavno3d", 0, 0, 0, UIWidget::Pivot::Center, [&] { ++ended; });
  // Destroy is called while the load is under way; the 30 frames after it give the load time to
  // complete and to find its component gone.
  Destroy(go);
  Application::RunFrames(30);
  EXPECT_EQ(ended, 0);
}

TEST_F(UIComponentsTest, ShortContentIsPinnedToTheTopLeftOfTheView) {
  struct Case {
    float width, height, centreY;
    bool instant;
    UIScrollView::DragEffect effect;
    Vector3 adv;      // the move of UIScrollViewAdv
    Vector3 toolkit;  // the move of the toolkit's scroll view
  };
  using DE = UIScrollView::DragEffect;
  // The view reaches from -200 to 200 in x and its top is at 300. Content 200 high at centre 0 has
  // its top at 100 and moves up by 200; at centre -150 its top is at -50 and it moves by 350.
  // Content 100 wide has its left edge at -50 and moves by -150. Content 800 high at centre 0
  // covers the view and stays; at -300 a gap of 200 opens above it, which both classes close. The
  // last row is 199.7, rounded to 200.
  const std::vector<Case> cases = {
      {400, 200, 0, true, DE::MomentumAndSpring, {0, 200, 0}, {0, 0, 0}},
      {400, 200, -150, true, DE::Momentum, {0, 350, 0}, {0, 0, 0}},
      {100, 200, 0, true, DE::Momentum, {-150, 200, 0}, {0, 0, 0}},
      {400, 800, 0, true, DE::Momentum, {0, 0, 0}, {0, 0, 0}},
      {400, 800, -300, true, DE::Momentum, {0, 200, 0}, {0, 200, 0}},
      {400, 200, 0.3f, false, DE::MomentumAndSpring, {0, 200, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    for (bool adv : {true, false}) {
      GameObject* go = GameObject::Create("view");
      auto* panel = go->AddComponent<UIPanel>();
      panel->clipping = UIPanel::Clipping::SoftClip;
      // Centre x, centre y, width and height: the view is 400 by 600 around the origin.
      panel->baseClipRegion = {0, 0, 400, 600};
      UIScrollView* sv = adv ? go->AddComponent<UIScrollViewAdv>() : go->AddComponent<UIScrollView>();
      sv->movement = UIScrollView::Movement::Unrestricted;
      sv->dragEffect = c.effect;
      GameObject* content = GameObject::Create("content");
      content->transform()->SetParent(go->transform(), false);
      content->transform()->localPosition = {0, c.centreY, 0};
      auto* w = content->AddComponent<UIWidget>();
      w->width = static_cast<int>(c.width);
      w->height = static_cast<int>(c.height);
      Vector3 expect = adv ? c.adv : c.toolkit;
      bool moved = sv->RestrictWithinBounds(c.instant);
      // The return value tells whether anything had to move, so it must be false in the rows whose
      // expected move is zero.
      EXPECT_EQ(moved, expect.sqrMagnitude() > 0.1f) << c.height << " adv " << adv;
      // The view itself is moved and its content goes along, so the position is read from the view
      // and not from the content.
      Vector3 got = go->transform()->localPosition;
      // Without the instant flag the view has not moved yet: a spring was started, and the place
      // it is heading for is compared instead.
      if (!c.instant && moved) {
        auto* spring = go->GetComponent<SpringPanel>();
        ASSERT_NE(spring, nullptr);
        EXPECT_TRUE(spring->enabled());
        got = spring->target;
      }
      EXPECT_NEAR(got.x, expect.x, 1e-3) << c.height << " adv " << adv;
      EXPECT_NEAR(got.y, expect.y, 1e-3) << c.height << " adv " << adv;
      DestroyImmediate(go);
    }
  }
}

TEST_F(UIComponentsTest, MaskGivesItsFirstTextureTheSharedOpaqueAlphaTexture) {
  GameObject* go = Load(R"({"name": "mask", "components": [{"type": "UIMask"}], "children": [
      {"name": "bg", "components": [{"type": "UITexture"}]}, {"name": "second", "components": [{"type": "UITexture"}]}]})");
  // This mask is given its texture in the template. It must then leave both children alone, the
  // named one as well as the first.
  GameObject* named = Load(R"({"name": "named", "components": [{"type": "UIMask", "fields": {"uiTexture": {"$ref": "own"}}}],
      "children": [{"name": "first", "components": [{"type": "UITexture"}]}, {"name": "own", "id": "own", "components": [{"type": "UITexture"}]}]})");
  Application::RunFrame();
  auto* bg = go->transform()->Find("bg")->GetComponent<UITexture>();
  // The cast gives null both for no texture and for one of another type, so the next check covers
  // the two.
  auto tex = std::dynamic_pointer_cast<Texture2D>(bg->mainTexture);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex, UIMask::maskTexture);
  // The transparency sits on the widget. The shared texture itself is fully opaque, as the pixel
  // check below shows.
  EXPECT_FLOAT_EQ(bg->alpha(), 0.8f);
  EXPECT_EQ(go->transform()->Find("second")->GetComponent<UITexture>()->mainTexture, nullptr);
  EXPECT_EQ(tex->width(), 2);
  EXPECT_EQ(tex->height(), 2);
  EXPECT_EQ(tex->format, TextureFormat::Alpha8);
  EXPECT_FALSE(tex->mipChain);
  EXPECT_EQ(tex->wrapMode, TextureWrapMode::Clamp);
  EXPECT_EQ(tex->filterMode, FilterMode::Bilinear);
  // i % 2 and i / 2 walk the four pixels (0,0), (1,0), (0,1) and (1,1).
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tex->GetPixel(i % 2, i / 2).a, 255);
  for (const char* n : {"first", "own"}) {
    auto* t = named->transform()->Find(n)->GetComponent<UITexture>();
    EXPECT_EQ(t->mainTexture, nullptr) << n;
    EXPECT_FLOAT_EQ(t->alpha(), 1.0f) << n;
  }
}

TEST_F(UIComponentsTest, SceneSizedWidgetCoversTheScreenPlusItsPadding) {
  GameVars::uiRoot->manualHeight = 1280;
  struct Case {
    int screenW, screenH;
    bool stretch;
    int padding, w, h;
    int expectW, expectH;
  };
  // With a UI height of 1280, a 900 by 1950 screen is 590 units wide, cut down from 590.8.
  // Unstretched, the widget keeps its proportions and grows until it covers both sides: 100 by 100
  // becomes 1280 by 1280, plus 10 on each side, 1300. Stretched, it takes 590 by 1280 and the
  // padding does not count. At 1920 by 1080 the 2:1 widget is scaled by its height to 2560 by
  // 1280, wider than the 2275 needed.
  for (const Case& c : {Case{900, 1950, false, 10, 100, 100, 1300, 1300}, Case{900, 1950, true, 10, 100, 100, 590, 1280},
                        Case{1920, 1080, false, 0, 100, 50, 2560, 1280}}) {
    // Set before Load, because the size is worked out while the object is built; no frame runs
    // before the checks.
    Screen::SetResolution(c.screenW, c.screenH);
    GameObject* go = Load(R"({"name": "bg", "components": [{"type": "UIWidget", "fields": {"width": )" + std::to_string(c.w) +
                          R"(, "height": )" + std::to_string(c.h) + R"(}}, {"type": "UIAutoSetSceneSize", "fields": {"stretch": )" +
                          (c.stretch ? "true" : "false") + R"(, "padding": )" + std::to_string(c.padding) + "}}]}");
    auto* w = go->GetComponent<UIWidget>();
    EXPECT_EQ(w->width, c.expectW) << c.screenW << "x" << c.screenH;
    EXPECT_EQ(w->height, c.expectH) << c.screenW << "x" << c.screenH;
    DestroyImmediate(go);
  }
}

TEST_F(UIComponentsTest, DepthOffsetMovesTheWidgetsItFoundAtSetUp) {
  GameObject* go = Load(R"({"name": "root", "components": [{"type": "UIWidget", "fields": {"depth": 1}},
      {"type": "UIAutoWidgetChildrenDepth"}], "children": [
      {"name": "a", "components": [{"type": "UIWidget", "fields": {"depth": 3}}]},
      {"name": "off", "active": false, "components": [{"type": "UIWidget", "fields": {"depth": 7}}]}]})");
  // The component collects its widgets during this frame, so the child made below comes too late
  // for it.
  Application::RunFrame();
  GameObject* late = GameObject::Create("late");
  late->transform()->SetParent(go->transform(), false);
  late->AddComponent<UIWidget>()->depth = 4;
  SetGlobal("d", go->GetComponent<UIAutoWidgetChildrenDepth>());
  // The offset is added to the depth found at set-up and not to the current one: after 10 and then
  // 20 the root is at 1 + 20 = 21, not 31.
  state->DoString("d.addDepth = 10\nA = d.addDepth\nd.addDepth = 20", "=depth");
  EXPECT_EQ(Global("A"), "10");
  EXPECT_EQ(go->GetComponent<UIWidget>()->depth, 21);
  EXPECT_EQ(go->transform()->Find("a")->GetComponent<UIWidget>()->depth, 23);
  EXPECT_EQ(go->transform()->Find("off")->GetComponent<UIWidget>()->depth, 7) << "inactive at set-up";
  EXPECT_EQ(late->GetComponent<UIWidget>()->depth, 4) << "added later";

  auto* label = GameObject::Create("cfg")->AddComponent<UIConfigLabel>();
  label->SetText("kept");
  // The id is stored and can be read back, while the update leaves the text of the label
  // untouched.
  label->SetTextId(1001);
  label->UpdateConfigText();
  EXPECT_EQ(label->TextId(), 1001);
  EXPECT_EQ(label->text(), "kept");
}

TEST_F(UIComponentsTest, RightGridLaysChildrenOutLeftwardsAndSkipsLongNames) {
  struct Case {
    int arrangement;  // 0 horizontal, 1 vertical
    std::vector<Vector2> expect;
  };
  // At 30 characters the name is over the limit for children the grid places.
  const std::string longName(30, 'n');
  // Cells are 50 by 40 with three to a line. Horizontally, child 4 is the second of the second
  // row: x = -50 * (4 % 3) = -50 and y = -40 * (4 / 3) = -40. Vertically the two terms swap: child
  // 3 starts the second column at x = -50, y = 0.
  for (const Case& c : {Case{0, {{0, 0}, {-50, 0}, {-100, 0}, {0, -40}, {-50, -40}}},
                        Case{1, {{0, 0}, {0, -40}, {0, -80}, {-50, 0}, {-50, -40}}}}) {
    std::string kids;
    for (int i = 0; i < 5; ++i) {
      // Put between c1 and c2, so that if it took up a cell, c2 and the children after it would be
      // one place off.
      if (i == 2) kids += R"({"name": ")" + longName + R"(", "position": [7, 7, 0]},)";
      kids += R"({"name": "c)" + std::to_string(i) + R"(", "position": [1, 1, 3]})" + (i < 4 ? "," : "");
    }
    GameObject* go = Load(R"({"name": "grid", "components": [{"type": "UIGridRight", "fields": {"cellWidth": 50, "cellHeight": 40,
        "maxPerLine": 3, "arrangement": )" + std::to_string(c.arrangement) + R"(}}], "children": [)" + kids + "]}");
    auto* grid = go->GetComponent<UIGridRight>();
    // The flag asks for a layout in the next frame, which clears it again.
    grid->repositionNow = true;
    Application::RunFrame();
    EXPECT_FALSE(grid->repositionNow);
    for (int i = 0; i < 5; ++i) {
      Vector3 p = go->transform()->Find("c" + std::to_string(i))->localPosition;
      // The children start with z at 3 and must keep it: the grid sets x and y only.
      EXPECT_EQ(p, (Vector3{c.expect[static_cast<size_t>(i)].x, c.expect[static_cast<size_t>(i)].y, 3})) << i;
    }
    EXPECT_EQ(go->transform()->Find(longName)->localPosition, (Vector3{7, 7, 0}));
    DestroyImmediate(go);
  }
}

}  // namespace
