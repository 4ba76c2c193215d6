// The skeleton player: completions once per play or per loop, time scale, the frame's order
// (players after the per-frame callbacks, tweens after players), data from bundles by name.
#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Tween.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Gives each test a model with a player, three animations of different length (1 s, 0.5 s and
// none) and one bone. Each completion is noted as name@frame, so one comparison covers which
// animation ended, how often and when.
class SkeletonAnimationTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Every frame lasts 0.25 s whatever the real time. The value and the durations are exact in
    // binary, so 0.5 s is reached after exactly 2 frames and 1 s after 4, with no rounding to
    // shift an end by a frame.
    Application::UseVirtualClock(0.25);
    data = SkeletonData::FromJson(nlohmann::json::parse(R"({"name": "Hero",
      "animations": [{"name": "Standby", "duration": 1.0}, {"name": "Die", "duration": 0.5},
                     {"name": "Pose", "duration": 0}],
      "bones": [{"name": "hit", "x": 12, "y": 80}]})"));
    go = GameObject::Create("model");
    player = go->AddComponent<SkeletonAnimation>();
    player->SetSkeletonData(data);
    // This handler stays on the player in every test. Handlers that a test adds run besides it, so
    // completions keeps counting.
    player->state().AddComplete([this](const TrackEntry& e) {
      completions.push_back(e.animationName + "@" + std::to_string(Time::frameCount()));
    });
  }
  SkeletonDataPtr data;
  GameObject* go = nullptr;
  SkeletonAnimation* player = nullptr;
  std::vector<std::string> completions;
};

TEST_F(SkeletonAnimationTest, CompletesOncePerPlayOrOncePerLoop) {
  struct Case {
    const char* name;
    bool loop;
    float timeScale;
    int frames;
    std::vector<std::string> expected;
  };
  // The expected frame is the duration divided by 0.25 times the scale. "Standby" at scale 2 moves
  // 0.5 s a frame, so its 1 s ends after frames 2 and 4; at scale 0 no time passes and no end
  // comes.
  const std::vector<Case> cases = {
      {"Die", false, 1, 8, {"Die@2"}},                              // 0.5 s at 0.25 s a frame
      {"Standby", true, 1, 12, {"Standby@4", "Standby@8", "Standby@12"}},
      {"Standby", true, 2, 4, {"Standby@2", "Standby@4"}},          // twice as fast
      {"Standby", true, 0, 12, {}},                                 // frozen
      {"Pose", false, 1, 4, {}},                                    // no length: never completes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " scale " + std::to_string(c.timeScale));
    GameObject* model = GameObject::Create("case");
    auto* p = model->AddComponent<SkeletonAnimation>();
    p->SetSkeletonData(data);
    p->timeScale = c.timeScale;
    // The frame count runs on from case to case, so each case counts from its own start.
    int first = Time::frameCount();
    std::vector<std::string> got;
    p->state().AddComplete([&](const TrackEntry& e) {
      got.push_back(e.animationName + "@" + std::to_string(Time::frameCount() - first));
    });
    ASSERT_NE(p->state().SetAnimation(0, c.name, c.loop), nullptr);
    Application::RunFrames(c.frames);
    EXPECT_EQ(got, c.expected);
    // The handler holds got and first by reference, and both end with this pass of the loop.
    // Destroying the model now keeps it from completing in a later case.
    DestroyImmediate(model);
  }
}

// A step of zero prepares the pose but neither moves the track nor completes it. The next step of
// 0.5 s covers the whole of "Die". A finished animation that does not loop stays the current one
// until ClearState empties the track.
TEST_F(SkeletonAnimationTest, ManualUpdateByZeroStartsThePoseWithoutTime) {
  player->state().SetAnimation(0, "Die", false);
  player->Update(0);
  player->AfterUpdate();
  EXPECT_EQ(player->state().GetCurrent(0)->trackTime, 0);
  EXPECT_TRUE(completions.empty());
  player->Update(0.5f);
  EXPECT_EQ(completions.size(), 1u);
  EXPECT_EQ(player->state().currentAnimationName(), "Die");
  player->ClearState();
  EXPECT_EQ(player->state().GetCurrent(0), nullptr);
  EXPECT_EQ(player->state().currentAnimationName(), "");
}

TEST_F(SkeletonAnimationTest, OneLongStepRaisesEveryLoopEndUnlessAHandlerReplacesTheTrack) {
  player->state().SetAnimation(0, "Standby", true);
  // 2.5 s over a 1 s loop passes the ends at 1 s and 2 s, and both are raised within the one step.
  player->Update(2.5f);
  EXPECT_EQ(completions.size(), 2u);
  completions.clear();
  player->state().AddComplete([this](const TrackEntry&) { player->state().SetAnimation(0, "Die", false); });
  player->state().SetAnimation(0, "Standby", true);
  // The step would pass three ends, but at the first one the handler puts "Die" on the track and
  // the other two are dropped. The 2.5 s left over do not go to "Die" either: it would end after
  // 0.5 s and add a second completion.
  player->Update(3.5f);
  EXPECT_EQ(completions.size(), 1u);
  EXPECT_EQ(player->state().currentAnimationName(), "Die");
}

// The failed call does not leave the old animation playing. The 8 frames are 2 s, in which
// "Standby" would have completed twice.
TEST_F(SkeletonAnimationTest, UnknownAnimationEmptiesTheTrackAndLogs) {
  player->state().SetAnimation(0, "Standby", true);
  EXPECT_EQ(player->state().SetAnimation(0, "Fly", true), nullptr);
  EXPECT_EQ(player->state().GetCurrent(0), nullptr);
  EXPECT_TRUE(Logged(LogType::Error, "Fly"));
  Application::RunFrames(8);
  EXPECT_TRUE(completions.empty());
}

TEST_F(SkeletonAnimationTest, CompletionHandlerReplacingTheAnimationStartsIt) {
  player->state().AddComplete([this](const TrackEntry& e) {
    // Only the end of "Die" may start "Standby". The new track gets no time in the frame it is
    // set, so its four steps are frames 3 to 6.
    if (e.animationName == "Die") player->state().SetAnimation(0, "Standby", true);
  });
  player->state().SetAnimation(0, "Die", false);
  Application::RunFrames(6);  // Die ends at frame 2, Standby loops from there (1 s = 4 frames)
  EXPECT_EQ(completions, (std::vector<std::string>{"Die@2", "Standby@6"}));
}

// "Die" is set once and needs 2 frames. Each stretch below runs 4, so a player that still advanced
// while inactive, disabled or destroyed would complete.
TEST_F(SkeletonAnimationTest, InactiveOrDestroyedPlayersDoNotAdvance) {
  player->state().SetAnimation(0, "Die", false);
  go->SetActive(false);
  Application::RunFrames(4);
  EXPECT_TRUE(completions.empty());
  go->SetActive(true);
  player->SetEnabled(false);
  Application::RunFrames(4);
  EXPECT_TRUE(completions.empty());
  player->SetEnabled(true);
  // go and player must not be used once the frames after this have run. The list belongs to the
  // fixture and can still be read.
  Destroy(go);
  Application::RunFrames(4);
  EXPECT_TRUE(completions.empty());
}

TEST_F(SkeletonAnimationTest, BonesStartAtTheSetUpPose) {
  ASSERT_NE(player->skeleton().FindBone("hit"), nullptr);
  EXPECT_EQ(player->skeleton().FindBone("hit")->x, 12);
  EXPECT_EQ(player->skeleton().FindBone("hit")->y, 80);
  EXPECT_EQ(player->skeleton().FindBone("none"), nullptr);
  EXPECT_EQ(data->FindAnimation("Standby")->duration, 1.0f);
}

// Records what it saw of the player in Update, and what a completion started.
class OrderProbe : public Component {
 public:
  SkeletonAnimation* player = nullptr;
  std::vector<float> seenTrackTimes;
  // Reads the track without a null check, so player must be set and an animation started before
  // the first frame runs.
  void Update() override { seenTrackTimes.push_back(player->state().GetCurrent(0)->trackTime); }
};

TEST_F(SkeletonAnimationTest, PlayersAdvanceAfterUpdateAndBeforeTweens) {
  auto* probe = GameObject::Create("probe")->AddComponent<OrderProbe>();
  probe->player = player;
  GameObject* flying = GameObject::Create("flying");
  std::vector<Vector3> positionsAtCompletion;
  int tweenStartedFrame = 0;
  // Frame 2 takes the track from 0.25 to 0.5 s and completes "Die", which starts the tween from
  // inside the player's step. The handler refers to locals of this test, so it must not fire after
  // the test ends.
  player->state().AddComplete([&](const TrackEntry&) {
    positionsAtCompletion.push_back(flying->transform()->localPosition);
    tweenStartedFrame = Time::frameCount();
    Tweens::LocalMove(flying->transform(), Vector3(100, 0, 0), 0.25f)->SetEase(Ease::Linear);
  });
  player->state().SetAnimation(0, "Die", false);
  Application::RunFrames(1);
  // Update of frame 1 saw the player before it advanced.
  EXPECT_EQ(probe->seenTrackTimes, std::vector<float>{0.0f});
  Application::RunFrames(1);
  EXPECT_EQ(probe->seenTrackTimes, (std::vector<float>{0.0f, 0.25f}));
  ASSERT_EQ(tweenStartedFrame, 2);
  EXPECT_EQ(flying->transform()->localPosition, Vector3(0, 0, 0));  // starts with the next frame
  Application::RunFrames(1);
  // The tween lasts 0.25 s, exactly one frame, so it begins and ends within frame 3.
  EXPECT_EQ(flying->transform()->localPosition, Vector3(100, 0, 0));
}

// The template refers to its data by the name inside the skeleton document, "WallSkel", and not by
// the entry name "Wall.skel.json". The lookup takes place in the bundle the template was loaded
// from.
TEST_F(SkeletonAnimationTest, TemplatesNameSkeletonDataOfTheirBundle) {
  std::vector<std::pair<AssetBundleEntry, Bytes>> assets;
  std::string skel = R"({"name": "WallSkel", "animations": [{"name": "LoopA", "duration": 2}]})";
  std::string tmpl = R"({"name": "Wall", "components": [{"type": "SkeletonAnimation",
      "fields": {"skeletonData": "WallSkel", "timeScale": 1.5, "animationName": "LoopA", "loop": true}}]})";
  assets.push_back({{"Wall.skel.json", "skeleton", "a0"}, Bytes(skel.begin(), skel.end())});
  assets.push_back({{"Wall.prefab", "template", "a1"}, Bytes(tmpl.begin(), tmpl.end())});
  auto bundle = AssetBundle::LoadFromMemory(AssetBundle::Build(assets));
  ASSERT_TRUE(bundle);
  // The type asked for picks the template, although the skeleton's entry name starts with "Wall"
  // too.
  auto t = bundle->LoadAsset<Template>("Wall");
  ASSERT_TRUE(t);
  GameObject* wall = Instantiate(*t);
  auto* s = wall->GetComponent<SkeletonAnimation>();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->skeletonData());
  EXPECT_EQ(s->skeletonData()->name, "WallSkel");
  EXPECT_EQ(s->timeScale, 1.5f);
  // The fields animationName and loop start the animation on their own; nothing here calls
  // SetAnimation.
  EXPECT_EQ(s->state().currentAnimationName(), "LoopA");
  auto direct = bundle->LoadAsset<SkeletonData>("Wall.skel.json");
  ASSERT_TRUE(direct);
  // Compares pointers: loading the asset directly gives the very object the player already uses,
  // so the data is parsed once and shared.
  EXPECT_EQ(direct, s->skeletonData());
  // A copy of the live object shares the data.
  GameObject* copy = Instantiate(wall);
  EXPECT_EQ(copy->GetComponent<SkeletonAnimation>()->skeletonData(), s->skeletonData());
}

// A skeleton document without a name does not stop the bundle from loading. The fault comes up
// when the asset is asked for: the result is null and the reason is in lastError().
TEST_F(SkeletonAnimationTest, MalformedSkeletonDataIsABundleError) {
  std::vector<std::pair<AssetBundleEntry, Bytes>> assets;
  std::string skel = R"({"animations": []})";
  assets.push_back({{"Bad.skel.json", "skeleton", "a0"}, Bytes(skel.begin(), skel.end())});
  auto bundle = AssetBundle::LoadFromMemory(AssetBundle::Build(assets));
  ASSERT_TRUE(bundle);
  EXPECT_FALSE(bundle->LoadAsset("Bad.skel.json"));
  EXPECT_NE(bundle->lastError().find("without a name"), std::string::npos);
}

}  // namespace
