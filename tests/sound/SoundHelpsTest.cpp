// Scene music: entering a scene ends every pooled sound and plays one of its tracks, again each
// time one ends.
#include <gtest/gtest.h>

#include "engine/runtime/Random.h"
#include "sound/BGMNameHelps.h"
#include "tests/sound/SoundFixture.h"

namespace {
using namespace soundtest;

class SoundHelpsTest : public SoundFixture {
 protected:
  // Counts Play events alone, so unlike Plays it leaves one-shots out.
  static int Started(const std::string& clip) {
    int n = 0;
    for (const auto& e : engine::AudioOutput::events())
      if (e.kind == engine::AudioEvent::Kind::Play && e.clip == clip) ++n;
    return n;
  }
};

TEST_F(SoundHelpsTest, TheMusicNamesOfEachScene) {
  EXPECT_EQ(*BGMNameHelps::GetNameList(999), std::vector<std::string>{"login"});
  EXPECT_EQ(*BGMNameHelps::GetNameList(10), std::vector<std::string>{"home1"});
  EXPECT_EQ(*BGMNameHelps::GetNameList(11), (std::vector<std::string>{"fight1", "fight2"}));
  // A scene without music gives a null pointer, not an empty list, so callers must check before
  // dereferencing.
  EXPECT_EQ(BGMNameHelps::GetNameList(12), nullptr);
}

TEST_F(SoundHelpsTest, ABattleScenePlaysOneOfItsTracksAndAnotherWhenItEnds) {
  // The fixed seed makes the choice of track repeatable. The checks add up both tracks, so they
  // hold whichever one is drawn.
  engine::Random::InitPresentationState(3);
  SoundManager* m = SoundManager::Create();
  SoundHelps::ins()->OnEnterScene(11);
  EXPECT_EQ(SoundHelps::ins()->curSceneId, 11);
  ASSERT_TRUE(Until([] { return Started("fight1") + Started("fight2") == 1; }));
  EXPECT_EQ(engine::AudioOutput::events().back().group, "BGMusic");
  // Each track is 1 s long: the next one starts when it ends, on a pooled player.
  ASSERT_TRUE(Until([] { return Started("fight1") + Started("fight2") == 3; }));
  // Three starts are the first track and two successors. Each ended player left the list, so one
  // entry remains instead of three.
  EXPECT_EQ(m->soundList.size(), 1u);
  EXPECT_EQ(Started("home1"), 0);
}

TEST_F(SoundHelpsTest, EnteringASceneAgainEndsTheTrackWithoutItsCallbackAndStartsAnew) {
  SoundManager* m = SoundManager::Create();
  SoundHelps::ins()->OnEnterScene(10);
  ASSERT_TRUE(Until([] { return Started("home1") == 1; }));
  SoundPlayer* first = m->soundList.front().get();
  SoundHelps::ins()->OnEnterScene(10);
  EXPECT_EQ(m->soundList.size(), 1u) << "the first track ended without starting another";
  EXPECT_EQ(m->soundList.front().get(), first) << "its pooled player plays the new one";
  EXPECT_EQ(Started("home1"), 2) << "the clip is cached: the new track starts at once";
}

TEST_F(SoundHelpsTest, ASceneWithoutMusicIsSilentAndChannelSoundsKeepPlaying) {
  SoundManager* m = SoundManager::Create();
  // This music plays on the BGMusic channel's own source and never enters soundList, which is why
  // the scene change leaves it running.
  m->PlaySceneBGM("Sound/BGM/login.tavno3d");
  ASSERT_TRUE(Until([&] { return m->SceneSource2D()->isPlaying(); }));
  // The click is still loading when the scene changes. Its player goes back to the pool, and the
  // five frames below give the late clip time to arrive and show that it no longer starts.
  m->PlaySound("Sound/Effect/click.tavno3d", nullptr, nullptr);
  SoundHelps::ins()->OnEnterScene(5);
  EXPECT_TRUE(m->soundList.empty());
  EXPECT_TRUE(m->SceneSource2D()->isPlaying()) << "only the pooled players end";
  Frames(5);
  EXPECT_EQ(Started("click"), 0);
}

}  // namespace
