// The object dump of values, the log switch's levels and the frame-rate overlay.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/runtime/Time.h"
#include "login/login.pb.h"
#include "platform/DecodeObjectUtils.h"
#include "platform/FPSText.h"
#include "platform/GameDebug.h"
#include "tests/platform/PlatformFixture.h"

namespace {

using V = DecodeObjectUtils::Value;

// Checks three diagnostic aids: the text dump of nested values, the log calls behind one static
// switch, and the overlay that shows frame rate, memory and collection gaps. The dump is compared
// as exact text, indentation included. The overlay test runs on a virtual clock, so its frame
// counts and refresh times can be calculated, and its steps build on each other in order. The
// switch and the overlay keep static state, which the fixture resets after each test.
TEST(DecodeObjectUtilsValuesTest, EveryValueEndsItsLineAndNestedValuesStartWithTheirIndent) {
  login::ServerList info;
  info.set_servername("east");
  info.set_serverid(3);
  struct Case {
    const char* name;
    V value;
    std::string text;
  } cases[] = {
      {"none", V(), "Null,\n"},
      {"list of 1 and 2", V(V::List{1, 2}), "{\n      [0] : 1,\n      [1] : 2,\n},\n"},
      {"map entry", V(V::Map{{"hp", 12}, {"name", "Ann"}}), "{\n      hp = 12,\n      name = Ann,\n},\n"},
      {"bools and none inside", V(V::List{true, V()}), "{\n      [0] : True,\n      [1] : Null,\n},\n"},
      {"nested list in a map", V(V::Map{{"ids", V::List{7}}}), "{\n      ids =       {\n            [0] : 7,\n      },\n},\n"},
      {"nested message", V(V::Map{{"server", V(static_cast<const google::protobuf::Message*>(&info))}}),
       "{\n      server =       {\n            serverName = east,\n            serverID = 3,\n"},
  };
  for (const auto& c : cases) {
    std::string text = DecodeObjectUtils::Decode(c.value);
    // Only the beginning is compared, because the expected text of the message case stops after
    // its first two fields.
    EXPECT_EQ(text.substr(0, c.text.size()), c.text) << c.name;
    EXPECT_EQ(text.back(), '\n') << c.name;
  }
}

class DiagnosticsTest : public platformtest::PlatformTest {
 protected:
  void TearDown() override {
    // These statics outlive the test, so a value left here would reach whichever test runs next.
    GameDebug::isEnabled = false;
    FPSText::moreText.clear();
    PlatformTest::TearDown();
  }
};

TEST_F(DiagnosticsTest, GameDebugPassesEachLevelOnlyWhileEnabled) {
  for (bool on : {false, true}) {
    logs.clear();
    GameDebug::isEnabled = on;
    GameDebug::Log("l");
    GameDebug::LogWarning("w");
    GameDebug::LogError("e");
    GameDebug::LogException(std::runtime_error("x"));
    EXPECT_EQ(logs.size(), on ? 4u : 0u);
  }
  // The enabled round comes last in the loop, so its four entries are still in the log here.
  EXPECT_TRUE(Logged(engine::LogType::Exception, "x"));
  EXPECT_TRUE(Logged(engine::LogType::Error, "e"));
}

TEST_F(DiagnosticsTest, TheOverlayRefreshesOverTheTimeSinceStartAndShowsACollectionGap) {
  engine::Application::UseVirtualClock(0.1);
  engine::Application::RunFrames(10);  // one second before the overlay exists
  engine::GameObject* go = engine::GameObject::Create("Fps");
  auto* label = go->AddComponent<engine::UILabel>();
  auto* fps = go->AddComponent<FPSText>();
  EXPECT_TRUE(FPSText::isActiveFpsShow);
  EXPECT_EQ(FPSText::instance.get(), fps);
  EXPECT_EQ(label->effectStyle, engine::UILabel::Effect::Outline);
  FPSText::moreText = "Lua: 1.00MB";
  engine::Profiler::SetMemory(64 << 20, 128 << 20, 32 << 20, 96 << 20);
  int n = 0;
  // The limit of 20 frames, two seconds on this clock, turns an overlay that never refreshes into
  // a failed assertion instead of an endless loop. The final n is the number of frames behind the
  // first figure.
  while (label->text().empty() && n < 20) {
    engine::Application::RunFrame();
    ++n;
  }
  ASSERT_FALSE(label->text().empty());
  // The first refresh divides the frames by the real time since the start, not since the overlay:
  // about 6 frames over 1.6 s, where the overlay's own 0.6 s would give 10.
  float now = engine::Time::realtimeSinceStartup();
  // Skips the five characters in front of the number.
  float shown = std::stof(label->text().substr(5));
  EXPECT_NEAR(shown, n / now, 0.01);
  // 6 / 1.6 is 3.75 and 6 / 0.6 is 10, so a limit of 5 separates the two ways of counting.
  EXPECT_LT(shown, 5.0f);
  EXPECT_EQ(label->text().substr(label->text().rfind('\n') + 1), "Lua: 1.00MB");
  EXPECT_EQ(std::count(label->text().begin(), label->text().end(), '\n'), 4);
  engine::Application::RunFrames(10);  // memory refresh at 1.5 s
  // The figures are bytes divided by 2^20, so 64 << 20 is shown as 64.00.
  EXPECT_EQ(fps->memoryText, "Managed: 64.00/128.00 MB");
  EXPECT_EQ(fps->tavnoText, "Tavno: 32.00/160.00MB");
  EXPECT_EQ(fps->gcText, "GCGap: 0s");
  engine::Profiler::SetMemory(80 << 20, 128 << 20, 32 << 20, 96 << 20);  // grew: no collection
  // Fifteen frames of 0.1 s make 1.5 s, enough for the next memory refresh to see the new figures.
  engine::Application::RunFrames(15);
  EXPECT_EQ(fps->gcText, "GCGap: 0s");
  engine::Profiler::SetMemory(40 << 20, 128 << 20, 32 << 20, 96 << 20);  // fell: a collection ran
  // Managed memory went from 80 to 40, and this drop between two refreshes is what counts as a
  // collection.
  engine::Application::RunFrames(15);
  // A reverse search limited to position 0 tests whether the text starts with the label; the gap
  // itself is not fixed here.
  EXPECT_EQ(fps->gcText.rfind("GCGap: ", 0), 0u);
  EXPECT_NE(fps->gcText, "GCGap: 0s");
  // Switching the object off must also clear the static pointer, or other code could reach an
  // overlay that is no longer shown.
  go->SetActive(false);
  EXPECT_FALSE(FPSText::isActiveFpsShow);
  EXPECT_EQ(FPSText::instance.get(), nullptr);
  engine::Profiler::SetMemory(0, 0, 0, 0);
}

}  // namespace
