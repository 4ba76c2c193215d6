// The battle stick with injected touches and a listener in real Lua: the report and the knob for a
// finger inside and beyond the radius, a second touch while one drives, the knob following the
// driving touch beyond the radius, a release with and without listeners, the stop switch, and the
// listener list changed from several threads at once.
#include <cmath>
#include <thread>

#include "battle/BattleBindings.h"
#include "battle/Joystick.h"
#include "engine/runtime/Application.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/InputInjector.h"
#include "tests/core/module/ModuleTestFixture.h"

namespace {

using Modules::Fight::Joystick;

class JoystickTest : public ModuleTest {
 public:
  void SetUp() override {
    ModuleTest::SetUp();
    RegisterBattleBindings(*state);
    Joystick::Ev_JsCont.Clear();
    Joystick::bool_canMove = true;
    engine::Screen::SetResolution(1280, 720);
    engine::GameObject* camGo = engine::GameObject::Create("UICamera");
    cam = camGo->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 1;
    camGo->AddComponent<engine::UICamera>();
    camGo->transform()->localPosition = {0, 0, -10};
    stickGo = engine::GameObject::Create("Joystick");
    stickGo->transform()->localPosition = cam->ScreenToWorldPoint({300, 200, 10});
    auto* box = stickGo->AddComponent<engine::BoxCollider>();
    box->size = {100, 100, 0};
    engine::GameObject* knob = engine::GameObject::Create("Spr_Pre");
    knob->transform()->SetParent(stickGo->transform(), false);
    knob->transform()->localPosition = {0, 0, 0};
    stick = stickGo->AddComponent<Joystick>();
    SetGlobal("stick", stick);
    Run("Reports = {} function Listen(a, r) Reports[#Reports + 1] = string.format('%.2f,%.2f', a, r) end "
        "Modules.Fight.Joystick.AddEv_JsCont(Listen)");
    engine::Application::RunFrame();  // Start, then the centre
    rest = stick->tra_pre->position();
  }
  void TearDown() override {
    Joystick::Ev_JsCont.Clear();
    engine::Input::Reset();
    engine::InputInjector::Reset();
    ModuleTest::TearDown();
  }
  // The knob in screen pixels.
  engine::Vector2 Knob() const {
    engine::Vector3 p = cam->WorldToScreenPoint(stick->tra_pre->position());
    return {p.x, p.y};
  }
  std::string LastReport() { return Lua<std::string>("Reports[#Reports] or ''"); }
  int Reports() { return Lua<int>("#Reports"); }
  void Touches(std::vector<engine::Vector2> points) {
    std::vector<engine::Touch> t;
    for (size_t i = 0; i < points.size(); ++i) t.push_back({static_cast<int>(i), points[i], engine::TouchPhase::Moved});
    engine::Input::SetTouches(t);
  }
  static void ExpectNear(engine::Vector2 got, engine::Vector2 want) {
    EXPECT_NEAR(got.x, want.x, 0.01) << "x";
    EXPECT_NEAR(got.y, want.y, 0.01) << "y";
  }

  engine::Camera* cam = nullptr;
  engine::GameObject* stickGo = nullptr;
  Joystick* stick = nullptr;
  engine::Vector3 rest;
};

TEST_F(JoystickTest, TheReportAndTheKnobForOneFinger) {
  ExpectNear(stick->ve2_center, {300, 200});
  EXPECT_NEAR(stick->rect_Joystick.x, 250, 1e-3);
  EXPECT_NEAR(stick->rect_Joystick.width, 100, 1e-3);
  struct Case {
    engine::Vector2 start, finger;
    std::string report;
    engine::Vector2 knob;
  };
  const float d = 40 / std::sqrt(2.0f);
  const std::vector<Case> cases = {
      {{320, 200}, {320, 200}, "90.00,0.40", {320, 200}},
      {{300, 230}, {300, 400}, "0.00,1.00", {300, 240}},
      {{300, 230}, {300, 0}, "180.00,1.00", {300, 160}},
      {{280, 200}, {100, 200}, "-90.00,1.00", {260, 200}},
      {{320, 220}, {500, 400}, "45.00,1.00", {300 + d, 200 + d}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    engine::InputInjector::Press(stickGo, 0);
    Touches({c.start});
    engine::Application::RunFrame();
    EXPECT_EQ(stick->int_touchIndex, 0);
    Touches({c.finger});
    engine::Application::RunFrame();
    EXPECT_EQ(LastReport(), c.report);
    ExpectNear(Knob(), c.knob);
    engine::InputInjector::Release(0);
    EXPECT_EQ(LastReport(), "0.00,-1.00");
    EXPECT_EQ(stick->int_touchIndex, -1);
    EXPECT_EQ(stick->tra_pre->position(), rest);
    engine::Input::SetTouches({});
  }
  EXPECT_NEAR(Lua<float>("stick:Axis2Angle(true)"), 45, 1e-3);
  EXPECT_NEAR(Lua<float>("stick:Axis2Angle(false)"), 0.7853982f, 1e-5);
}

TEST_F(JoystickTest, ASecondTouchChangesNothingAndTheKnobFollowsTheDrivingTouch) {
  engine::InputInjector::Press(stickGo, 0);
  Touches({{320, 200}});
  engine::Application::RunFrame();
  const int before = Reports();
  // A second finger in the area: the first still drives.
  Touches({{320, 200}, {300, 180}});
  engine::Application::RunFrames(2);
  EXPECT_EQ(stick->int_touchIndex, 0);
  EXPECT_EQ(Reports(), before + 2);
  EXPECT_EQ(LastReport(), "90.00,0.40");
  ExpectNear(Knob(), {320, 200});
  engine::InputInjector::Release(0);
  // The driving touch is the second one; the first lies outside the area, between the centre and
  // the bound on x. Beyond the radius the knob follows the driving touch, not the first touch.
  engine::InputInjector::Press(stickGo, 1);
  Touches({{310, 700}, {320, 220}});
  engine::Application::RunFrame();
  EXPECT_EQ(stick->int_touchIndex, 1);
  Touches({{310, 700}, {500, 400}});
  engine::Application::RunFrame();
  EXPECT_EQ(LastReport(), "45.00,1.00");
  const float d = 40 / std::sqrt(2.0f);
  ExpectNear(Knob(), {300 + d, 200 + d});
}

TEST_F(JoystickTest, WithoutListenersNothingIsReportedAndOnlyTheKnobAndTouchChangeOnRelease) {
  engine::InputInjector::Press(stickGo, 0);
  Touches({{320, 200}});
  engine::Application::RunFrame();
  ExpectNear(Knob(), {320, 200});
  Run("assert(Modules.Fight.Joystick.RemoveEv_JsCont(Listen)) assert(not Modules.Fight.Joystick.RemoveEv_JsCont(Listen))");
  const int before = Reports();
  Touches({{330, 200}});
  engine::Application::RunFrames(3);
  ExpectNear(Knob(), {320, 200});  // the knob does not follow
  const engine::Vector2 center = stick->ve2_center;
  engine::InputInjector::Release(0);
  EXPECT_EQ(Reports(), before);
  EXPECT_EQ(stick->int_touchIndex, -1);
  EXPECT_EQ(stick->tra_pre->position(), rest);
  EXPECT_EQ(stick->ve2_center, center);
  EXPECT_FALSE(stick->bool_InJoy);
  // A script's handle to a stick that is gone.
  engine::Destroy(stickGo);
  engine::Application::RunFrame();
  EXPECT_FALSE(Lua<bool>("pcall(function() stick:OnPress(true) end)"));
  EXPECT_FALSE(Lua<bool>("pcall(function() return stick.int_touchIndex end)"));
}

TEST_F(JoystickTest, WhileMovingIsNotAllowedEveryFrameReportsStopped) {
  Run("Modules.Fight.Joystick.bool_canMove = false");
  engine::InputInjector::Press(stickGo, 0);
  Touches({{320, 200}});
  const int before = Reports();
  engine::Application::RunFrames(3);
  EXPECT_EQ(Reports(), before + 3);
  EXPECT_EQ(LastReport(), "0.00,-1.00");
  EXPECT_EQ(stick->int_touchIndex, -1);
  Run("Modules.Fight.Joystick.bool_canMove = true");
  engine::Application::RunFrame();
  EXPECT_EQ(LastReport(), "90.00,0.40");
}

// The script listener goes with the state that made it: once the state is closed it is never
// called (it would throw every frame), and the stick's next frame drops it.
TEST_F(JoystickTest, AClosedStatesListenersAreDroppedNotCalled) {
  engine::InputInjector::Press(stickGo, 0);
  Touches({{320, 200}});
  engine::Application::RunFrame();
  EXPECT_EQ(LastReport(), "90.00,0.40");
  EXPECT_EQ(Joystick::scriptListenerCount(), 1u);
  state->Dispose();
  Touches({{330, 200}});
  engine::Application::RunFrames(3);
  EXPECT_EQ(CountLogs(engine::LogType::Exception), 0);
  EXPECT_EQ(Joystick::scriptListenerCount(), 0u);
  EXPECT_TRUE(Joystick::Ev_JsCont.empty());
  EXPECT_EQ(Joystick::Ev_JsCont.size(), 0u) << "the entry itself is gone, not only skipped";
  engine::InputInjector::Release(0);
  engine::Application::RunFrame();
  EXPECT_EQ(CountLogs(engine::LogType::Exception), 0);
}

TEST(JoystickListeners, AddsAndRemovesFromManyThreadsAreNeverLost) {
  engine::AtomicMulticast<float, float> list;
  constexpr int kThreads = 6, kEach = 500;
  std::vector<int> tags(kThreads * kEach);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) list.Add([](float, float) {}, &tags[static_cast<size_t>(t * kEach + i)]);
      for (int i = 0; i < kEach; i += 2) list.Remove(&tags[static_cast<size_t>(t * kEach + i)]);
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(list.size(), static_cast<size_t>(kThreads * kEach / 2));
  int calls = 0;
  list.Add([&](float a, float r) { calls += a == 1 && r == 2; });
  list(1, 2);
  EXPECT_EQ(calls, 1);
}

}  // namespace
