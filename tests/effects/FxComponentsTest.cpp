// The effect timing and replay components on their engine calls: time windows, a late child, a
// fixed render queue, stray objects, and the clip index of animator controllers.
#include "effects/AnimationData.h"
#include "effects/AutoDestroySelf.h"
#include "effects/DelayActiveObj.h"
#include "effects/FxActiveObjs.h"
#include "effects/FxRenderQSet.h"
#include "tests/support/EngineFixture.h"

namespace {

// Runs the effect components on a virtual clock that moves 0.25 s a frame and reads back what they
// did to their objects. The timing cases build a root and child, set the component's fields before
// the first frame, then step frame by frame and toggle the root to check the restart. The clip
// case needs no frames, since it calls the index directly.
class FxComponentsTest : public enginetest::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Application::UseVirtualClock(0.25);  // exact in binary: the bounds are checked exactly
  }
  // An effect root with one hidden child.
  engine::GameObject* Effect(engine::GameObject*& child) {
    engine::GameObject* root = engine::GameObject::Create("fx");
    // The child goes back through the reference and is not deactivated here, so its visibility
    // later is the work of the component under test.
    child = engine::GameObject::Create("part");
    child->transform()->SetParent(root->transform(), false);
    return root;
  }
};

TEST_F(FxComponentsTest, AWindowShowsItsChildStrictlyInsideItAndRestartsOnEnable) {
  struct Case {
    float wait, life;
    std::vector<bool> visibleAfterFrame;  // 0.25 s a frame
  };
  // Frame n is checked at n * 0.25 s. With wait 0.5 and life 1 the window runs from 0.5 to 1.5, so
  // frames 3 to 5 (0.75, 1.0 and 1.25) show the child.
  const std::vector<Case> cases = {
      {0.5f, 1, {false, false, true, true, true, false, false}},  // hidden at 0.5 and at 1.5 exactly
      {0, 0.5f, {true, false, false}},                             // the frame time is added before the check
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wait);
    engine::GameObject* child = nullptr;
    engine::GameObject* root = Effect(child);
    auto* fx = root->AddComponent<FxActiveObjs>();
    fx->items.push_back({child, c.wait, c.life});
    for (size_t i = 0; i < c.visibleAfterFrame.size(); ++i) {
      engine::Application::RunFrames(1);
      EXPECT_EQ(child->activeSelf(), c.visibleAfterFrame[i]) << "frame " << i + 1;
    }
    // By now the time is past the window. The restart must happen inside the enable call, because
    // totalTime is read before another frame runs.
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(fx->totalTime, 0) << "restarted on enable";
    engine::Application::RunFrames(1);
    EXPECT_EQ(child->activeSelf(), c.visibleAfterFrame[0]);
  }
}

TEST_F(FxComponentsTest, ALateChildShowsAfterItsDelayOnEveryEnable) {
  engine::GameObject* child = nullptr;
  engine::GameObject* root = Effect(child);
  auto* late = root->AddComponent<DelayActiveObj>();
  late->obj = child;
  late->delayTime = 0.5f;
  engine::Application::RunFrames(1);  // set-up at start, then 0.25 s
  EXPECT_FALSE(child->activeSelf());
  // This brings the time to exactly 0.5, which already counts as reached, unlike the strict start
  // of a window above.
  engine::Application::RunFrames(1);
  EXPECT_TRUE(child->activeSelf()) << "0.5 s of frame time";
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_FALSE(child->activeSelf()) << "hidden again on enable";
  engine::Application::RunFrames(2);
  EXPECT_TRUE(child->activeSelf());

  // A delay of 0 shows the child in the same enable call.
  engine::GameObject* child0 = nullptr;
  engine::GameObject* root0 = Effect(child0);
  auto* now = root0->AddComponent<DelayActiveObj>();
  now->obj = child0;
  engine::Application::RunFrames(1);
  root0->SetActive(false);
  EXPECT_FALSE(root0->activeInHierarchy());
  // Hidden by hand while the root is off, so only the enable call can turn it on again; no frame
  // runs in between.
  child0->SetActive(false);
  root0->SetActive(true);
  EXPECT_TRUE(child0->activeSelf());
  EXPECT_TRUE(now->isDone);
}

TEST_F(FxComponentsTest, RenderQueueOnceAndStrayObjectsGoAtOnce) {
  auto mat = std::make_shared<engine::Material>("m");
  engine::GameObject* go = engine::GameObject::Create("q");
  auto* set = go->AddComponent<FxRenderQSet>();
  set->mat = mat;
  set->renderQ = 3100;
  // One frame copies the queue, after which the component disables itself and so applies it once.
  engine::Application::RunFrames(1);
  EXPECT_EQ(mat->renderQueue, 3100);
  EXPECT_FALSE(set->enabled());

  engine::GameObject* stray = engine::GameObject::Create("stray");
  // The reference turns false when its object is destroyed, where the raw pointer would dangle.
  engine::Ref<engine::GameObject> ref(stray);
  stray->AddComponent<AutoDestroySelf>();
  engine::Application::RunFrames(1);
  EXPECT_FALSE(ref);
}

TEST_F(FxComponentsTest, ClipsOfOneNameComeFromTheLaterController) {
  auto clip = [](const std::string& n, float len) {
    auto c = std::make_shared<engine::AnimationClip>();
    c->name = n;
    c->length = len;
    return c;
  };
  auto first = std::make_shared<engine::AnimatorController>();
  first->animationClips = {clip("attack", 1), clip("idle", 2)};
  auto second = std::make_shared<engine::AnimatorController>();
  second->animationClips = {clip("attack", 3)};
  AnimationData data;
  // Both controllers hold "attack", with lengths 1 and 3. The later entry wins and gives 3, while
  // "idle" is still found in the first.
  data.animatorControllers = {first, second};
  ASSERT_TRUE(data.GetClips("attack"));
  EXPECT_FLOAT_EQ(data.GetClips("attack")->length, 3);
  EXPECT_FLOAT_EQ(data.GetClips("idle")->length, 2);
  EXPECT_FALSE(data.GetClips("run"));
  engine::GameObject* go = engine::GameObject::Create("anim");
  // The object had no Animator, so the call adds one. It takes the first controller in the list,
  // although clip lookup prefers the last.
  data.AddClips(go, "ignored");
  ASSERT_TRUE(go->GetComponent<engine::Animator>());
  EXPECT_EQ(go->GetComponent<engine::Animator>()->runtimeAnimatorController, first);
}

}  // namespace
