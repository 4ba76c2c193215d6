// The toolkit's toggles, grids, sprite animation, texture widgets, button colours and atlas
// assets, as templates and bundles give them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AtlasAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/runtime/Application.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UISpriteAnimation.h"
#include "engine/ui/UITexture.h"
#include "engine/ui/UIToggle.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class WidgetsTest : public enginetest::EngineTest {
 protected:
  void TearDown() override {
    // The injected input state is cleared while the base fixture's world is still up, and before
    // the next test begins.
    InputInjector::Reset();
    EngineTest::TearDown();
  }
  // Malformed JSON makes the parse throw, so a typo in a template fails the test at once. The
  // object returned is the root of the built tree, and the tests look up its children from there.
  static GameObject* Load(const std::string& json) { return SceneLoader::Build(nlohmann::json::parse(json), nullptr, "test"); }
};

// Toggles a and b share group 4, and a starts on. Their two marks show the state through alpha: b
// fades at once through instantTween, while a takes some frames. The third toggle has no group and
// so is not held on.
TEST_F(WidgetsTest, TogglesOfAGroupKeepOneOnAndTellTheirChangesWithCurrentSet) {
  GameObject* root = Load(R"({"name": "r", "children": [
      {"name": "a", "components": [{"type": "UIToggle", "fields": {"group": 4, "startsActive": true, "activeSprite": {"$ref": "ma"}}}],
       "children": [{"name": "ma", "id": "ma", "components": [{"type": "UIWidget"}]}]},
      {"name": "b", "components": [{"type": "UIToggle", "fields": {"group": 4, "instantTween": true, "activeSprite": {"$ref": "mb"}}}],
       "children": [{"name": "mb", "id": "mb", "components": [{"type": "UIWidget"}]}]},
      {"name": "free", "components": [{"type": "UIToggle"}]}]})");
  auto tog = [&](const char* n) { return root->transform()->Find(n)->GetComponent<UIToggle>(); };
  // The name is a path from the root, so "a/ma" reaches the mark below toggle a.
  auto mark = [&](const char* n) { return root->transform()->Find(n)->GetComponent<UIWidget>(); };
  EXPECT_TRUE(tog("a")->value());
  EXPECT_FLOAT_EQ(mark("a/ma")->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(mark("b/mb")->alpha(), 0.0f);
  EXPECT_EQ(UIToggle::GetActiveToggle(4), tog("a"));
  std::vector<std::string> heard;
  // The name is captured by value because n changes with each pass, while heard is shared by the
  // three callbacks.
  for (const char* n : {"a", "b", "free"})
    EventDelegate::Add(tog(n)->onChange, [&heard, n] {
      // The callback reads the static current, not the toggle it was added to, so a wrong or unset
      // current shows up as a wrong "on" or "off" in the list.
      heard.push_back(std::string(n) + "=" + (UIToggle::current && UIToggle::current->value() ? "on" : "off"));
    });

  // The order counts: the toggle that loses its place reports first, then the clicked one, giving
  // a=off, b=on.
  InputInjector::Click(tog("b")->gameObject());
  EXPECT_EQ(heard, (std::vector<std::string>{"a=off", "b=on"}));
  EXPECT_FLOAT_EQ(mark("b/mb")->alpha(), 1.0f) << "instant";
  EXPECT_FLOAT_EQ(mark("a/ma")->alpha(), 1.0f) << "a tween fades the other";
  // Right after the click the mark of a is still at 1. It reaches 0 only once frames have run, so
  // this step must come before the next check.
  Application::RunFrames(5);
  EXPECT_FLOAT_EQ(mark("a/ma")->alpha(), 0.0f);
  // Outside a callback current is null again, so it can't be used to ask for the last change.
  EXPECT_EQ(UIToggle::current, nullptr);

  heard.clear();
  // Clicking the toggle that is already on must neither switch it off nor notify. The second part
  // is covered by the check on heard further down, which spans this click and the silent Set.
  InputInjector::Click(tog("b")->gameObject());
  EXPECT_TRUE(tog("b")->value()) << "the active toggle of a group stays on";
  // The second argument holds back only the notification. The state does change, which is why the
  // next click on this toggle reports free=off.
  tog("free")->Set(true, false);
  EXPECT_TRUE(heard.empty()) << "no notification asked";
  InputInjector::Click(tog("free")->gameObject());
  EXPECT_EQ(heard, (std::vector<std::string>{"free=off"}));
  EXPECT_EQ(root->GetComponentsInChildren<UIToggle>(true).size(), 3u);
  tog("a")->gameObject()->SetActive(false);
  EXPECT_EQ(root->GetComponentsInChildren<UIToggle>().size(), 2u);
  EXPECT_EQ(root->GetComponentsInChildren<UIToggle>(true).size(), 3u) << "inactive ones on request";
}

TEST_F(WidgetsTest, GridPlacesItsChildrenByLineWhenItStartsAndWhenAsked) {
  GameObject* go = Load(R"({"name": "grid", "components": [{"type": "UIGrid", "fields": {"cellWidth": 10, "cellHeight": 20, "maxPerLine": 2}}],
      "children": [{"name": "a"}, {"name": "b", "active": false}, {"name": "c"}, {"name": "d", "position": [0, 0, 5]}]})");
  // The grid lays out its children when it starts, so one frame has to pass before positions are
  // read.
  Application::RunFrame();
  auto pos = [&](const char* n) { return go->transform()->Find(n)->localPosition; };
  EXPECT_EQ(pos("a"), (Vector3{0, 0, 0}));
  // The inactive b still takes a cell here, because hideInactive has not been set yet.
  EXPECT_EQ(pos("b"), (Vector3{10, 0, 0}));
  EXPECT_EQ(pos("c"), (Vector3{0, -20, 0}));
  // Only x and y are laid out; the z of 5 from the template is kept.
  EXPECT_EQ(pos("d"), (Vector3{10, -20, 5}));
  auto* grid = go->GetComponent<UIGrid>();
  // Leaving out b makes a, c and d the indexes 0, 1 and 2. Vertical fills a column of two first,
  // so c goes to (0, -20) and d opens the next column at (10, 0).
  grid->hideInactive = true;
  grid->arrangement = UIGrid::Arrangement::Vertical;
  // This flag is a request that the next frame carries out and clears, so a second layout needs it
  // set again.
  grid->repositionNow = true;
  Application::RunFrame();
  EXPECT_FALSE(grid->repositionNow);
  EXPECT_EQ(pos("c"), (Vector3{0, -20, 0}));
  EXPECT_EQ(pos("d"), (Vector3{10, 0, 5}));
}

// The atlas lists its sprites out of order and with a foreign name "g", so the expected list shows
// both the filter by prefix and the sorting. The sprite finds its atlas through the id of its own
// object.
TEST_F(WidgetsTest, SpriteAnimationStepsThroughTheSpritesOfItsPrefix) {
  GameObject* go = Load(R"({"name": "face", "id": "face", "components": [
      {"type": "UIAtlas", "fields": {"spriteList": [{"name": "f1_2", "width": 5}, {"name": "f1_1", "width": 4}, {"name": "g"}, {"name": "f1_3", "width": 6}]}},
      {"type": "UISprite", "fields": {"atlas": {"$ref": "face"}}},
      {"type": "UISpriteAnimation", "fields": {"framesPerSecond": 10, "namePrefix": "f1_"}}]})");
  auto* anim = go->GetComponent<UISpriteAnimation>();
  auto* sprite = go->GetComponent<UISprite>();
  Application::RunFrame();
  EXPECT_EQ(anim->spriteNames(), (std::vector<std::string>{"f1_1", "f1_2", "f1_3"}));
  anim->ResetToBeginning();
  EXPECT_EQ(sprite->spriteName, "f1_1");
  // The widget takes the size of the frame shown: f1_1 is 4 wide in the atlas.
  EXPECT_EQ(sprite->width, 4);
  std::string seen;
  for (int i = 0; i < 4; ++i) {
    Application::RunFrames(2);  // 0.2 s: two frames of 10 a second
    // Cutting off the three characters of "f1_" leaves the digit. From f1_1, two steps a pass
    // would give 3, 2, 1, 3, but the checks below ask only for four digits with a 3 among them,
    // not for exact timing.
    seen += sprite->spriteName.substr(3);
  }
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_NE(seen.find('3'), std::string::npos);
  anim->Pause();
  std::string held = sprite->spriteName;
  Application::RunFrames(5);
  EXPECT_EQ(sprite->spriteName, held);
  // A new prefix rebuilds the list and shows its first sprite at once, without a frame and
  // although the animation is paused.
  anim->SetNamePrefix("g");
  EXPECT_EQ(anim->frames(), 1);
  EXPECT_EQ(sprite->spriteName, "g");
}

TEST_F(WidgetsTest, TextureWidgetSnapsToItsTextureAndButtonColourSaysWhetherItTakesClicks) {
  auto* tex = GameObject::Create("t")->AddComponent<UITexture>();
  tex->MakePixelPerfect();
  // The width of 100 is the widget's own starting size, which must survive a snap without a
  // texture.
  EXPECT_EQ(tex->width, 100) << "no texture, no change";
  EXPECT_FALSE(tex->hasGeometry());
  tex->mainTexture = std::make_shared<Texture2D>(2, 2, TextureFormat::Alpha8, false);
  tex->pivot = UIWidget::Pivot::TopLeft;
  tex->depth = 9;
  tex->SetAlpha(0.5f);
  tex->MakePixelPerfect();
  EXPECT_EQ(tex->width, 2);
  EXPECT_EQ(tex->height, 2);
  EXPECT_TRUE(tex->hasGeometry());

  GameObject* b = Load(R"({"name": "b", "components": [{"type": "UIButton"}]})");
  // The lookup by base type must find the derived UIButton. Enabling and disabling then go through
  // that base pointer, while the clicks are counted on the button itself.
  UIButtonColor* colour = b->GetComponent<UIButtonColor>();
  ASSERT_NE(colour, nullptr) << "a button is a button colour";
  int clicks = 0;
  EventDelegate::Add(b->GetComponent<UIButton>()->onClick, [&] { ++clicks; });
  colour->SetIsEnabled(false);
  InputInjector::Click(b);
  EXPECT_EQ(clicks, 0);
  colour->SetIsEnabled(true);
  InputInjector::Click(b);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(colour->isEnabled());
}

TEST_F(WidgetsTest, AtlasAssetsOfABundleFillAnAtlas) {
  // The 7 in the sprite list is no object. It must be passed over without losing sprite a.
  std::string json = R"({"textureWidth": 64, "textureHeight": 32, "spriteList": [{"name": "a", "x": 1, "y": 2, "width": 3, "height": 4}, 7]})";
  AssetBundleEntry entry{"Atlas_Icon1.asset", "atlas", "a0"};
  // The second entry holds the single byte x, which is no JSON. The bundle as a whole still loads,
  // and only asking for that one asset gives null.
  Bytes bundleBytes = AssetBundle::Build({{entry, Bytes(json.begin(), json.end())}, {{"Bad.asset", "atlas", "a1"}, Bytes{'x'}}});
  AssetBundlePtr bundle = AssetBundle::LoadFromMemory(bundleBytes);
  ASSERT_NE(bundle, nullptr);
  auto asset = bundle->LoadAsset<AtlasAsset>("Atlas_Icon1.asset");
  ASSERT_NE(asset, nullptr);
  // The asset is requested by its full entry name, but its own name drops the extension.
  EXPECT_EQ(asset->name, "Atlas_Icon1");
  auto* atlas = GameObject::Create("atlas")->AddComponent<UIAtlas>();
  asset->ApplyTo(*atlas);
  EXPECT_EQ(atlas->textureWidth, 64);
  EXPECT_EQ(atlas->GetListOfSprites(), (std::vector<std::string>{"a"})) << "entries that are no objects are skipped";
  ASSERT_NE(atlas->GetSprite("a"), nullptr);
  EXPECT_EQ(atlas->GetSprite("a")->height, 4);
  EXPECT_EQ(bundle->LoadAsset<AtlasAsset>("Bad.asset"), nullptr);
}

}  // namespace
