// The phone SDK and analytics SDK stand-ins: objects by class name, scripted answers and
// exceptions, the call record, the inbound path, and the analytics record with its dynamic
// properties.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/PhoneSdk.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::sdk::AndroidJavaClass;
using engine::sdk::AndroidJavaException;
using engine::sdk::AndroidJavaObject;
using engine::sdk::Analytics;
using engine::sdk::JavaValue;
using engine::sdk::PhoneSdk;

// The phone SDK and the analytics keep their state in static members, so classes, answers and
// records would pass from one test to the next. They are reset before and after each test, inside
// the engine's own set-up and tear-down.
class SdkStandInTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    PhoneSdk::Reset();
    Analytics::Reset();
  }
  void TearDown() override {
    PhoneSdk::Reset();
    Analytics::Reset();
    EngineTest::TearDown();
  }
};

TEST_F(SdkStandInTest, ObjectsComeByClassNameAndCallsAreScriptedAndRecorded) {
  // A class must be added before an object of it can be made; otherwise creation throws as a
  // missing Java class would.
  EXPECT_THROW(AndroidJavaObject::Create("com.example.Missing"), AndroidJavaException);
  PhoneSdk::AddClass("com.example.Helper");
  auto helper = AndroidJavaObject::Create("com.example.Helper");
  // Text is wrapped in std::string because a bare literal is a pointer, which a value type that
  // can also hold a bool may take as true.
  PhoneSdk::SetAnswer("com.example.Helper", "getValue", std::string("v1"));
  PhoneSdk::SetAnswer("com.example.Helper", "getAppID", 42);
  PhoneSdk::SetAnswer("com.example.Helper", "isLogined", true);
  PhoneSdk::SetException("com.example.Helper", "login", "java.lang.IllegalStateException: not ready");
  EXPECT_EQ(helper->CallString("getValue", {std::string("k")}), "v1");
  EXPECT_EQ(helper->CallInt("getAppID"), 42);
  EXPECT_TRUE(helper->CallBool("isLogined"));
  // A method without an answer is no error: it gives the empty text and is still recorded.
  EXPECT_EQ(helper->CallString("unscripted"), "");
  EXPECT_THROW(helper->Call("login", {std::string("{}")}), AndroidJavaException);
  // The record keeps the order of the calls and includes "login", so a call is noted before its
  // scripted exception is thrown. Creating the object and scripting the answers leave no entry.
  std::vector<std::string> methods;
  for (const auto& c : PhoneSdk::calls()) methods.push_back(c.method);
  EXPECT_EQ(methods, (std::vector<std::string>{"getValue", "getAppID", "isLogined", "unscripted", "login"}));
  EXPECT_EQ(std::get<std::string>(PhoneSdk::calls()[0].args.at(0)), "k");
  // An entry names the object by its ToString() text, so calls on different objects can be told
  // apart.
  EXPECT_EQ(PhoneSdk::calls()[0].object, helper->ToString());
}

TEST_F(SdkStandInTest, ThePlayerClassGivesTheCurrentActivityOrNone) {
  AndroidJavaClass player(AndroidJavaClass::kPlayerClass);
  // There is no activity until the test switches it on, and callers get null for that, not an
  // exception.
  EXPECT_EQ(player.GetStatic("currentActivity"), nullptr);
  PhoneSdk::SetCurrentActivity(true);
  ASSERT_NE(player.GetStatic("currentActivity"), nullptr);
  EXPECT_EQ(player.GetStatic("currentActivity")->className(), PhoneSdk::kActivityClass);
  // The activity is switched on at this point, so the null comes from the class name alone.
  EXPECT_EQ(AndroidJavaClass("other").GetStatic("currentActivity"), nullptr);
}

// Keeps each text it is sent. The any_cast throws std::bad_any_cast unless the sender passes
// exactly a std::string, which is why the sends below wrap their literals.
struct Receiver : engine::Component {
  Receiver() {
    DeclareMessage("callBack", [this](const std::any& a) { got.push_back(std::any_cast<std::string>(a)); });
  }
  std::vector<std::string> got;
};

// SendMessage tells by its result whether the message arrived. An unknown name and an inactive
// object both give false, and the message is dropped, not kept for later.
TEST_F(SdkStandInTest, TheInboundPathReachesAnActiveObjectByName) {
  engine::GameObject* go = engine::GameObject::Create("Bridge");
  auto* r = go->AddComponent<Receiver>();
  EXPECT_TRUE(PhoneSdk::SendMessage("Bridge", "callBack", std::string("one")));
  EXPECT_FALSE(PhoneSdk::SendMessage("Nobody", "callBack", std::string("lost")));
  go->SetActive(false);
  EXPECT_FALSE(PhoneSdk::SendMessage("Bridge", "callBack", std::string("asleep")));
  EXPECT_EQ(r->got, (std::vector<std::string>{"one"}));
}

// The tracker runs once for each Track and not for Init or Flush: "a" gets user_id 1 and "b" gets
// 2, so asked ends at 2. The five records are Init, Track, Flush, Track, Init, which puts the
// tracks at 1 and 3.
TEST_F(SdkStandInTest, AnalyticsRecordsEveryCallAndMergesTheDynamicPropertiesOnEveryTrack) {
  int asked = 0;
  Analytics::SetDynamicSuperPropertiesTracker([&] {
    ++asked;
    return Analytics::Properties{{"user_id", asked}, {"level", 3}};
  });
  Analytics::Init("app", "https://127.0.0.1/");
  Analytics::Track("a");
  Analytics::Flush();
  Analytics::Track("b", Analytics::Properties{{"level", 9}, {"list", {1, 2}}});
  Analytics::Init("app", "https://127.0.0.1/");
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Analytics::initCount(), 2);
  auto calls = Analytics::calls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[1].properties, (Analytics::Properties{{"user_id", 1}, {"level", 3}}));
  EXPECT_EQ(calls[1].flushCount, 0);
  // The tracker gave level 3, but a property passed with the call itself wins.
  EXPECT_EQ(calls[3].properties["level"], 9);
  EXPECT_EQ(calls[3].properties["user_id"], 2);
  // Each record holds the number of flushes made before it: 0 for "a", 1 for "b".
  EXPECT_EQ(calls[3].flushCount, 1);
  EXPECT_EQ(Analytics::Tracks("b").size(), 1u);
}

}  // namespace
