// Labels: colour and style tags read, not printed; bitmap fonts from bundles and templates;
// colliders sized to their widget.
#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/TextTags.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIToolkit.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Follows label text from markup to measured size: TextTags strips the tags or splits the text
// into coloured runs, and UILabel measures what is left with its font. A bitmap font reaches a
// label either directly or by its name, looked up in the bundle that its template came from. The
// last test fits a box collider to a widget's size and pivot.
class LabelMarkupTest : public enginetest::EngineTest {};

TEST_F(LabelMarkupTest, TagsAreStripped) {
  struct Case {
    const char* text;
    const char* printed;
  };
  // Six and eight hex digits are a colour and two are an alpha. A bracket that holds none of the
  // known tags, or never closes, is kept as text, so ordinary brackets survive.
  const Case cases[] = {
      {"[ffcc00]Archer[-][ffffff]Lv3[-]", "ArcherLv3"},
      {"[ffcc00]Archer[-][00]xxxxx[-]", "Archerxxxxx"},  // alpha 0 still takes its place
      {"[b]bold[/b] [i]x[/i] [sub]2[/sub][sup]3[/sup]", "bold x 23"},
      {"[url=http://127.0.0.1/]link[/url]", "link"},
      {"[80ff00ff]a[-]", "a"},
      {"[zz]a [1] [-x] [", "[zz]a [1] [-x] ["},  // not tags
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextTags::Strip(c.text), c.printed);
  }
}

TEST_F(LabelMarkupTest, ColourRunsFollowTheTagStack) {
  // Each [-] takes off one colour: after the green c the first brings back red for d, the second
  // the base white for e. The closing [00] changes the alpha for f.
  auto runs = TextTags::Parse("a[ff0000]b[00ff00]c[-]d[-]e[00]f", Color::white());
  // The checks below index up to runs[5], so a wrong count has to stop the test here.
  ASSERT_EQ(runs.size(), 6u);
  EXPECT_EQ(runs[0].text, "a");
  EXPECT_EQ(runs[0].color, Color::white());
  EXPECT_EQ(runs[1].color, Color(1, 0, 0, 1));
  EXPECT_EQ(runs[2].color, Color(0, 1, 0, 1));
  EXPECT_EQ(runs[3].text, "d");
  EXPECT_EQ(runs[3].color, Color(1, 0, 0, 1));
  EXPECT_EQ(runs[4].color, Color::white());
  EXPECT_EQ(runs[5].text, "f");
  EXPECT_EQ(runs[5].color.a, 0.0f);
}

TEST_F(LabelMarkupTest, PrintedSizeIgnoresTagsAndUsesTheBitmapFont) {
  GameObject* go = GameObject::Create("label");
  auto* label = go->AddComponent<UILabel>();
  label->SetFontSize(20);
  label->SetText("[ff0000]-12[-]");
  EXPECT_EQ(label->processedText(), "-12");
  // With no bitmap font each character is as wide as the font size: 3 x 20 = 60.
  EXPECT_EQ(label->printedSize(), Vector2(60, 20));
  auto font = BitmapFont::FromJson(nlohmann::json::parse(R"({"name": "Red", "size": 20, "advance": 10,
                                                             "advances": {"-": 4}})"));
  label->SetBitmapFont(font);
  EXPECT_EQ(label->bitmapFont(), font);
  // The minus sign has its own advance of 4 and the digits use the default 10: 4 + 10 + 10 = 24.
  // Font and label are both size 20, so nothing is scaled.
  EXPECT_EQ(label->printedSize(), Vector2(24, 20));
  label->supportEncoding = false;
  label->width = 400;  // the tags printed as text: wider than the default width
  EXPECT_EQ(label->processedText(), "[ff0000]-12[-]");
}

TEST_F(LabelMarkupTest, TemplatesNameTheFontsOfTheirBundle) {
  std::string font = R"({"name": "NormalNumber", "size": 30, "advance": 15})";
  std::string tmpl = R"({"name": "Tip", "components": [{"type": "UILabel",
      "fields": {"bitmapFont": "NormalNumber", "fontSize": 30, "text": "100"}}]})";
  std::vector<std::pair<AssetBundleEntry, Bytes>> assets;
  // The template asks for NormalNumber, without the ending that the entry's name carries.
  assets.push_back({{"NormalNumber.font.json", "font", "a0"}, Bytes(font.begin(), font.end())});
  assets.push_back({{"Tip.prefab", "template", "a1"}, Bytes(tmpl.begin(), tmpl.end())});
  auto bundle = AssetBundle::LoadFromMemory(AssetBundle::Build(assets));
  ASSERT_TRUE(bundle);
  auto t = bundle->LoadAsset<Template>("Tip");
  ASSERT_TRUE(t);
  auto* label = Instantiate(*t)->GetComponent<UILabel>();
  ASSERT_TRUE(label->bitmapFont());
  EXPECT_EQ(label->bitmapFont()->name, "NormalNumber");
  // Three digits at the font's advance of 15 make 45, which shows that the bundle's font does the
  // measuring; the default would give 90.
  EXPECT_EQ(label->printedSize(), Vector2(45, 30));
  // Unknown names log and leave the default font.
  GameObject* other = SceneLoader::Build(nlohmann::json::parse(R"({"name": "x", "components": [
      {"type": "UILabel", "fields": {"bitmapFont": "Missing"}}]})"), nullptr, "test");
  EXPECT_FALSE(other->GetComponent<UILabel>()->bitmapFont());
  EXPECT_TRUE(Logged(LogType::Error, "Missing"));
}

TEST_F(LabelMarkupTest, ColliderSizedToTheWidgetAroundItsPivot) {
  GameObject* go = GameObject::Create("tap");
  // Without a widget there is no size to take, so no collider is made and the result is null.
  EXPECT_EQ(UIToolkit::AddWidgetCollider(go), nullptr);
  auto* w = go->AddComponent<UIWidget>();
  w->width = 80;
  w->height = 100;
  w->pivot = UIWidget::Pivot::Bottom;
  BoxCollider* box = UIToolkit::AddWidgetCollider(go);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->size, Vector3(80, 100, 0));
  // The origin sits on the middle of the bottom edge, so the box centre is half the height above
  // it: 100 / 2 = 50.
  EXPECT_EQ(box->center, Vector3(0, 50, 0));
  w->pivot = UIWidget::Pivot::TopLeft;
  UIToolkit::UpdateWidgetCollider(go);
  // From the top left corner the centre is 40 to the right and 50 down. The box made earlier is
  // refitted, so the old pointer stays good.
  EXPECT_EQ(box->center, Vector3(40, -50, 0));
  // Asking again returns the existing box and does not stack a second one.
  EXPECT_EQ(UIToolkit::AddWidgetCollider(go), box);
}

}  // namespace
