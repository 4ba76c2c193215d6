// The toolkit's progress bar, dynamic fonts from the installed system fonts, a button's click
// binding driven by an injected click, and the browser opened on a URL.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/http/EscapeURL.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/DynamicFont.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIProgressBar.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Drives toolkit parts through their setters, scene data or injected clicks and reads back the
// values, widths and calls that result. Much of what they use is static: the installed font names,
// the sound handler, the injector's state and the opened URLs. SetUp and TearDown therefore both
// clear the injector and the font names, so no test depends on the one before it.
class ProgressFontTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InputInjector::Reset();
    DynamicFont::SetOSInstalledFontNames({});
  }
  void TearDown() override {
    DynamicFont::SetOSInstalledFontNames({});
    // The handler is static while the lambda set by a test refers to that test's locals, so it has
    // to go before another test can call it.
    UIEventListener::onSoundManagerEventPlayOneShot2DHandler = nullptr;
    InputInjector::Reset();
    EngineTest::TearDown();
  }
};

TEST_F(ProgressFontTest, ProgressBarClampsItsValueAndRunsItsChangeListOnlyOnAChange) {
  GameObject* go = GameObject::Create("bar");
  auto* fg = GameObject::Create("fg")->AddComponent<UILabel>();
  auto* bar = go->AddComponent<UIProgressBar>();
  bar->foregroundWidget = Ref<UIWidget>(fg);
  bar->fullWidth = 200;
  std::vector<float> seen;
  // Filled inside the change list, because UIProgressBar::current names the bar only while that
  // list runs and is null again afterwards.
  UIProgressBar* during = nullptr;
  EventDelegate::Add(bar->onChange, [&] {
    seen.push_back(bar->value());
    during = UIProgressBar::current;
  });

  struct Case {
    float in;
    float value;
    int width;
  };
  // Values are clamped to 0..1 and the width is the value times 200, so 0.505 gives 101. NaN
  // counts as 0. The order matters: each result differs from the one before, NaN's 0 from 0.505
  // too, so every case must run the change list once.
  const Case cases[] = {{0.25f, 0.25f, 50}, {-3.0f, 0.0f, 0}, {7.0f, 1.0f, 200}, {0.505f, 0.505f, 101},
                        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0}};
  for (const Case& c : cases) {
    bar->SetValue(c.in);
    EXPECT_FLOAT_EQ(bar->value(), c.value) << c.in;
    EXPECT_EQ(fg->width, c.width) << c.in;
  }
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.0f, 1.0f, 0.505f, 0.0f}));
  EXPECT_EQ(during, bar);
  EXPECT_EQ(UIProgressBar::current, nullptr);
  bar->SetValue(0.0f);  // no change: no call
  EXPECT_EQ(seen.size(), 5u);
}

TEST_F(ProgressFontTest, ProgressBarComesFromATemplateWithItsValue) {
  // The scene gives no foreground widget, so the bar has to take its value with nothing to resize.
  SceneManager::LoadScene(
      {{"name", "S"},
       {"objects",
        {{{"name", "bar"}, {"components", {{{"type", "UIProgressBar"}, {"fields", {{"value", 0.5}, {"fullWidth", 80}}}}}}}}}},
      "progress scene");
  GameObject* go = GameObject::Find("bar");
  ASSERT_NE(go, nullptr);
  auto* bar = go->GetComponent<UIProgressBar>();
  ASSERT_NE(bar, nullptr);
  EXPECT_FLOAT_EQ(bar->value(), 0.5f);
  EXPECT_EQ(bar->fullWidth, 80);
}

TEST_F(ProgressFontTest, DynamicFontsComeOnlyFromInstalledFonts) {
  EXPECT_TRUE(DynamicFont::GetOSInstalledFontNames().empty());
  EXPECT_EQ(DynamicFont::CreateDynamicFontFromOSFont("DejaVu Sans", 16), nullptr);

  DynamicFont::SetOSInstalledFontNames({"DejaVu Sans", "Noto Sans Coptic"});
  auto font = DynamicFont::CreateDynamicFontFromOSFont("Noto Sans Coptic", 16);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->name, "Noto Sans Coptic");
  EXPECT_EQ(font->size, 16);
  // A name that is not installed gives null, not some other font in its place.
  EXPECT_EQ(DynamicFont::CreateDynamicFontFromOSFont("Missing", 16), nullptr);

  // A label measures with it: every character advances by the font size, scaled to the label's.
  auto* label = GameObject::Create("l")->AddComponent<UILabel>();
  label->font = font;
  label->SetFontSize(32);
  // The font is made at 16 and the label is at 32, so each character advances 16 x 32 / 16 = 32,
  // and three make 96.
  EXPECT_FLOAT_EQ(label->CalculatePrintedSize("abc").x, 96.0f);
}

TEST_F(ProgressFontTest, ClickBindingRunsOnAnInjectedClickOfAnActiveButtonOnly) {
  GameObject* btn = GameObject::Create("btn");
  int clicks = 0;
  std::vector<std::string> sounds;
  UIEventListener::onSoundManagerEventPlayOneShot2DHandler = [&](const std::string& url) { sounds.push_back(url); };
  UIEventListener::Get(btn)->onClick.Set([&](GameObject* go) {
    EXPECT_EQ(go, btn);
    ++clicks;
  });
  UIEventListener::SetSoundUrl(btn, "click.ogg");
  InputInjector::Click(btn);
  EXPECT_EQ(clicks, 1);
  // The click plays the sound as well as running the binding; the handler gets the URL just as it
  // was set.
  EXPECT_EQ(sounds, std::vector<std::string>{"click.ogg"});
  btn->SetActive(false);
  // The binding is still in place, but an inactive object takes no click, so the count stays at 1.
  InputInjector::Click(btn);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ProgressFontTest, OpenUrlIsRecordedAndLoggedAndResetForgetsIt) {
  std::vector<std::string> lines;
  // Added just before the first URL is opened, so the first line it collects is the one for that
  // URL.
  Debug::AddLogCallback([&](const std::string& t, const std::string&, LogType) { lines.push_back(t); });
  Application::OpenURL("https://example.test/get?a=1");
  Application::OpenURL("https://example.test/two");
  EXPECT_EQ(Application::openedURLs(),
            (std::vector<std::string>{"https://example.test/get?a=1", "https://example.test/two"}));
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find("https://example.test/get?a=1"), std::string::npos);
  Application::Reset();
  EXPECT_TRUE(Application::openedURLs().empty());
  // The callback refers to the local list of lines, so it must be gone before the test returns.
  Debug::ClearLogCallbacks();
}

TEST_F(ProgressFontTest, EscapeUrlEncodesEverythingButUnreservedCharacters) {
  // Letters, digits and - _ . ~ pass unchanged. A space becomes %20, not a plus sign, and text
  // outside ASCII is escaped byte by byte in UTF-8, so each of the two Chinese characters gives
  // three escapes.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"gm", "gm"}, {"a b&c=d", "a%20b%26c%3Dd"}, {"A-z_0.9~", "A-z_0.9~"}, {"渠道", "%E6%B8%A0%E9%81%93"}, {"?#/", "%3F%23%2F"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(EscapeURL(in), out) << in;
}

}  // namespace
