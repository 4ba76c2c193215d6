/*
 * Checks scale tweens, callback lists, and how interface cameras, the main camera and roots are
 * looked up. Most tests load a small JSON scene or create an object, step the application frame by
 * frame, and then read the results. A frame advances a tween by 0.1 s, which the expected scales
 * and frame counts depend on. The lookups go through static functions and must follow objects as
 * they are activated and deactivated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Application.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UITweener.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {
class UITest : public EngineTest {};

// Records in its Awake whether the cameras can already be found. The results are static because
// the scene loader creates the instance, and the test reads them without looking for it.
struct Probe : Component {
  static inline bool sawUi = false, sawMain = false;
  void Awake() override {
    sawUi = UICamera::FindCameraForLayer(8) != nullptr;
    sawMain = Camera::main() != nullptr;
  }
};
}  // namespace

TEST_F(UITest, ScaleTweenPlaysWhenActivatedAndCallsItsFinishedList) {
  // A splash mask: inactive in the scene, with a scale tween of 0.25 s that ignores the time scale.
  SceneManager::LoadScene(nlohmann::json::parse(R"({"objects": [
    {"name": "mask", "active": false, "scale": [0, 0, 1],
     "components": [{"type": "TweenScale", "fields": {"from": [0, 0, 1], "to": [1, 1, 1], "duration": 0.25}}]}]})"));
  GameObject* mask = GameObject::Find("mask", true);
  auto* tw = mask->GetComponent<TweenScale>();
  ASSERT_NE(tw, nullptr);
  int finished = 0;
  UITweener* seen = nullptr;
  EventDelegate::Add(tw->onFinished, [&] {
    ++finished;
    seen = UITweener::current;
  });
  // With the time scale at 0, any progress below shows that the tween runs on unscaled time.
  Time::SetTimeScale(0);
  Application::RunFrames(2);
  EXPECT_EQ(finished, 0);
  mask->SetActive(true);
  Application::RunFrame();  // start
  // The first frame already moves the tween: 0.1 / 0.25 = 0.4. The second reaches 0.8, and the
  // third passes the end, is held at 1 and calls the finished list.
  EXPECT_NEAR(mask->transform()->localScale.x, 0.4f, 1e-4f);
  Application::RunFrame();
  EXPECT_EQ(finished, 0);
  Application::RunFrame();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(seen, tw);
  EXPECT_FALSE(tw->enabled());
  EXPECT_FLOAT_EQ(mask->transform()->localScale.x, 1.0f);
  Application::RunFrames(3);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(UITweener::current, nullptr);
}

TEST_F(UITest, ZeroDurationEndsInOneStepAndBeginRestarts) {
  auto* go = GameObject::Create("g");
  TweenScale* tw = TweenScale::Begin(go, 0.2f, {2, 2, 2});
  int done = 0;
  EventDelegate::Add(tw->onFinished, [&] { ++done; }, true);
  Application::RunFrames(3);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(go->transform()->localScale.y, 2.0f);
  EXPECT_TRUE(tw->onFinished.empty()) << "a one-shot callback is removed after its call";

  // The finished tween has to be rewound and played again, and its one-shot callback is gone, so a
  // new one is added before the frame.
  tw->duration = 0;
  tw->to = {3, 3, 3};
  tw->ResetToBeginning();
  tw->PlayForward();
  EventDelegate::Add(tw->onFinished, [&] { ++done; });
  Application::RunFrame();
  EXPECT_EQ(done, 2);
  EXPECT_FLOAT_EQ(go->transform()->localScale.x, 3.0f);
}

TEST_F(UITest, EventDelegateLists) {
  std::vector<EventDelegate> list;
  std::vector<int> order;
  int a = EventDelegate::Add(list, [&] { order.push_back(1); });
  EventDelegate::Add(list, [&] { order.push_back(2); }, true);
  EventDelegate::Add(list, [&] {
    order.push_back(3);
    EventDelegate::Remove(list, a);
  });
  // The first run calls 1, 2 and 3. It drops the one-shot 2, and handler 3 removes 1 during the
  // run, which leaves only 3 for the second. Its repeated Remove of a finds nothing and does no
  // harm.
  EventDelegate::Execute(list);
  EventDelegate::Execute(list);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 3}));
  EventDelegate::Set(list, [&] { order.push_back(9); });
  EXPECT_EQ(list.size(), 1u);
  EXPECT_TRUE(EventDelegate::IsValid(list));
}

// A culling mask has one bit for each layer: 256 is bit 8, the layer of the root, and 1 is bit 0.
// The main camera draws layer 0 but has no UICamera, so the interface lookup ignores it.
TEST_F(UITest, CameraForLayerMainCameraAndRoots) {
  SceneManager::LoadScene(nlohmann::json::parse(R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {"cullingMask": 1}}]},
    {"name": "UI Root", "layer": 8, "components": [{"type": "UIRoot", "fields": {"manualHeight": 960}}],
     "children": [{"name": "Camera", "layer": 8,
                   "components": [{"type": "Camera", "fields": {"cullingMask": 256}}, {"type": "UICamera"}]}]}]})"));
  GameObject* root = GameObject::Find("UI Root");
  auto* uiRoot = root->GetComponent<UIRoot>();
  ASSERT_NE(uiRoot, nullptr);
  EXPECT_EQ(uiRoot->activeHeight(), 960);
  EXPECT_EQ(UIRoot::list().size(), 1u);
  EXPECT_EQ(UIRoot::FindRootOf(root->transform()->GetChild(0)->gameObject()), uiRoot);

  UICamera* uiCam = UICamera::FindCameraForLayer(root->layer);
  ASSERT_NE(uiCam, nullptr);
  EXPECT_EQ(uiCam->gameObject()->name, "Camera");
  EXPECT_EQ(UICamera::FindCameraForLayer(0), nullptr) << "the main camera is not an interface camera";
  ASSERT_NE(Camera::main(), nullptr);
  EXPECT_EQ(Camera::main()->gameObject()->name, "Main Camera");

  // Deactivating the object takes its camera out of the lookup at once, with no frame in between.
  uiCam->gameObject()->SetActive(false);
  EXPECT_EQ(UICamera::FindCameraForLayer(8), nullptr);
  GameObject::Find("Main Camera")->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

// The switch is static and starts off, so it is put back for the tests that follow.
TEST_F(UITest, TextLayoutSwitch) {
  EXPECT_FALSE(TextLayout::isIgnoreMarkTheEndOfWord);
  TextLayout::isIgnoreMarkTheEndOfWord = true;
  EXPECT_TRUE(TextLayout::isIgnoreMarkTheEndOfWord);
  TextLayout::isIgnoreMarkTheEndOfWord = false;
}

TEST_F(UITest, CameraLookupsWorkDuringTheSceneAwakePass) {
  // An object before the cameras in the document looks them up in its Awake.
  ComponentRegistry::Register<Probe>("UITestProbe");
  // The probe's object comes first, so its Awake may run before those of the cameras; the lookups
  // must not depend on that order.
  SceneManager::LoadScene(nlohmann::json::parse(R"({"objects": [
    {"name": "entry", "components": [{"type": "UITestProbe"}]},
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Camera", "components": [{"type": "Camera", "fields": {"cullingMask": 256}}, {"type": "UICamera"}]}]})"));
  EXPECT_TRUE(Probe::sawUi);
  EXPECT_TRUE(Probe::sawMain);
  // Cleared so that a repeated run in the same process cannot pass on old results.
  Probe::sawUi = Probe::sawMain = false;
}
