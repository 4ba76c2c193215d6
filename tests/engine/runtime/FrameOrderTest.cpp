// The order inside one frame: Update, the skeleton players (and their completions), the tweens,
// task resumption, LateUpdate; and the presentation random stream, apart from the shared one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Random.h"
#include "engine/runtime/Task.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Tween.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Global because neither a component made by AddComponent nor the free coroutine is handed the
// test's vector. It is set only between SetUp and TearDown, and its users do not check for null.
std::vector<std::string>* gOrder = nullptr;

class Recorder : public Component {
 public:
  void Update() override { gOrder->push_back("Update"); }
  void LateUpdate() override { gOrder->push_back("LateUpdate"); }
};

// Suspends before recording, so the entry marks the point in the frame where tasks resume and not
// the StartCoroutine call.
Task WaitAndRecord() {
  co_await NextFrame{};
  gOrder->push_back("task");
}

class FrameOrderTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gOrder = &order;
  }
  void TearDown() override {
    // The engine is torn down first, so a component that still runs meanwhile finds a valid
    // vector.
    EngineTest::TearDown();
    gOrder = nullptr;
  }
  std::vector<std::string> order;
};

// The clip lasts 0.1 s and the tween 0.05 s, so a single frame of 0.1 s finishes both and each
// completion lands in the same list.
TEST_F(FrameOrderTest, UpdateThenSkeletonsThenTweensThenTasksThenLateUpdate) {
  GameObject* go = GameObject::Create("probe");
  auto* rec = go->AddComponent<Recorder>();
  auto data = std::make_shared<SkeletonData>();
  data->name = "probe";
  data->animations = {{"Hit", 0.1f}};
  auto* player = go->AddComponent<SkeletonAnimation>();
  player->SetSkeletonData(data);
  player->state().SetAnimation(0, "Hit", false);
  player->state().AddComplete([&](const TrackEntry&) { order.push_back("complete"); });
  Tweens::LocalMove(go->transform(), Vector3(1, 0, 0), 0.05f)->OnComplete([&] { order.push_back("tween"); });
  rec->StartCoroutine(WaitAndRecord());
  Application::RunFrames(1);  // 0.1 s
  EXPECT_EQ(order, (std::vector<std::string>{"Update", "complete", "tween", "task", "LateUpdate"}));
}

TEST_F(FrameOrderTest, PresentationStreamIsSeededApart) {
  Random::InitState(3);
  Random::InitPresentationState(3);
  RandomStream same(3);
  EXPECT_EQ(Random::presentation().NextUInt(), same.NextUInt());
  // Draws from one stream leave the other where it was.
  for (int i = 0; i < 10; ++i) Random::presentation().value();
  // A fresh stream with the same seed serves as reference: after eleven presentation draws, the
  // shared stream must still give its first number.
  RandomStream shared(3);
  EXPECT_EQ(Random::shared().NextUInt(), shared.NextUInt());
  EXPECT_NE(&Random::shared(), &Random::presentation());
}

}  // namespace
