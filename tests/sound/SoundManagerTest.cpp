// The sound channels with their volumes, mutes and mixer groups, and the pooled players over the
// clip cache, the music and dialog channels and the toolkit's click sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/lua/EngineBindings.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/InputInjector.h"
#include "platform/HttpPostDingDingRobot.h"
#include "core/base/LuaMainState.h"
#include "sound/SoundBindings.h"
#include "tests/sound/SoundFixture.h"

namespace {
using namespace soundtest;
using engine::AudioSource;

const char* kClick = "Sound/Effect/click.tavno3d";
const char* kHome = "Sound/BGM/home1.tavno3d";
const char* kHit = "Sound/Battle/hit.tavno3d";

// The warnings containing a text, logged while it lives.
class Warnings {
 public:
  // The callback captures this, so the object must stay where it is while registered, and the
  // destructor has to unregister it before the members go.
  explicit Warnings(std::string part) : part_(std::move(part)) {
    id_ = engine::Debug::AddLogCallback([this](const std::string& t, const std::string&, engine::LogType type) {
      if (type == engine::LogType::Warning && t.find(part_) != std::string::npos) ++count_;
    });
  }
  ~Warnings() { engine::Debug::RemoveLogCallback(id_); }
  int count() const { return count_; }

 private:
  std::string part_;
  int count_ = 0;
  int id_ = 0;
};

class SoundChannelTest : public SoundFixture {
 protected:
  // Null for a channel that was never created, was forgotten by Dispose, or whose object has been
  // destroyed.
  static AudioSource* Channel(const std::string& name) { return SoundMixGroup::GetAudioSourceByMixGroupName(name); }
};

TEST_F(SoundChannelTest, AFirstRunHasTheThreeStartChannelsAtHalfVolumeUnmutedAndRouted) {
  // The temporary folder holds no saved preferences yet, so the 0.5 volumes and the unmuted state
  // below are the defaults.
  SoundManager* m = SoundManager::Create();
  EXPECT_EQ(SoundManager::ins(), m);
  EXPECT_EQ(m->gameObject()->name, "SoundRoot");
  EXPECT_FLOAT_EQ(m->sceneVolume(), 0.5f);
  EXPECT_FLOAT_EQ(m->audioVolume(), 0.5f);
  EXPECT_FALSE(m->sceneMute());
  EXPECT_FALSE(m->audioMute());
  EXPECT_EQ(SoundMixGroup::dicAudioSourceList.size(), 3u);
  for (const char* name : {"BGMusic", "UIEffectMusic", "PlayerSkillEffectMusic"}) {
    SCOPED_TRACE(name);
    AudioSource* s = Channel(name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject()->name, name);
    EXPECT_EQ(s->transform()->parent(), m->rootTrans());
    EXPECT_FLOAT_EQ(s->volume, 0.5f);
    EXPECT_EQ(s->loop, std::string(name) == "BGMusic");
    ASSERT_TRUE(s->outputAudioMixerGroup);
    EXPECT_EQ(s->outputAudioMixerGroup->name, name);
  }
  // The other five channels have no source until something calls
  // CreateAudioSourceGoAndCacheComponent for them. AudioSource2D stands for "EffectMusic" and is
  // therefore null here, so callers must allow for that.
  for (const char* name : {"EffectMusic", "PetSkillEffectMusic", "MoveEffectMusic", "SceneEffectMusic", "SpeekMusic"})
    EXPECT_EQ(Channel(name), nullptr) << name;
  EXPECT_EQ(m->AudioSource2D(), nullptr);
  EXPECT_EQ(m->SceneSource2D(), Channel("BGMusic"));
  // A group below another group under "Master" is found too.
  EXPECT_EQ(SoundMixGroup::GetOutAudioMixerGroup("MoveEffectMusic")->path, "Master/Other/MoveEffectMusic");
  EXPECT_EQ(SoundMixGroup::GetOutAudioMixerGroup("Nothing"), nullptr);
}

TEST_F(SoundChannelTest, TheEffectsVolumeReachesOnlyRegisteredChannelsAndIsSaved) {
  SoundManager* m = SoundManager::Create();
  m->SetAudioVolume(0.3f);
  EXPECT_FLOAT_EQ(Channel("UIEffectMusic")->volume, 0.3f);
  EXPECT_FLOAT_EQ(Channel("PlayerSkillEffectMusic")->volume, 0.3f);
  EXPECT_FLOAT_EQ(Channel("BGMusic")->volume, 0.5f);
  EXPECT_EQ(Channel("EffectMusic"), nullptr);
  // Saving and then unloading drops the values held in memory, so the next GetFloat has to read
  // the file. The missing music key shows that setting one volume does not write the other.
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  engine::PlayerPrefs::Unload();
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("Sound_Effect_Volume"), 0.3f);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Sound_BGM_Volume"));

  // The saved volumes are what the next manager starts with.
  m->SetSceneVolume(0.8f);
  // The old manager must go first: while it exists, ins() returns it and the preferences are not
  // read again.
  m->Dispose();
  SoundManager* again = SoundManager::ins();
  EXPECT_NE(again, m);
  EXPECT_FLOAT_EQ(again->sceneVolume(), 0.8f);
  EXPECT_FLOAT_EQ(Channel("BGMusic")->volume, 0.8f);
  EXPECT_FLOAT_EQ(Channel("UIEffectMusic")->volume, 0.3f);
}

TEST_F(SoundChannelTest, AUrlBelongsToTheChannelOfItsFolderLetterCaseCounting) {
  // The folder directly below "Sound" decides. A leading "x/" does no harm, but "Other/BGM/a" has
  // no "Sound" and a file lying directly in "Sound" has no folder, so both give an empty name.
  // Case counts here, although GetSoundData finds a record in any letter case.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Sound/Battle/x.tavno3d", "EffectMusic"},      {"Sound/BGM/home1.tavno3d", "BGMusic"},
      {"Sound/bgm/home1.tavno3d", ""},                {"Sound/Effect/a.tavno3d", "UIEffectMusic"},
      {"Sound/PlayerSkill/a.tavno3d", "PlayerSkillEffectMusic"}, {"Sound/PetSkill/a", "PetSkillEffectMusic"},
      {"Sound/MoveEffect/a", "MoveEffectMusic"},      {"Sound/Environment/a", "SceneEffectMusic"},
      {"Sound/Dialog/a", "SpeekMusic"},               {"Sound/Misc/a.tavno3d", ""},
      {"Sound/a.tavno3d", ""},                        {"Other/BGM/a", ""},
      {"x/Sound/BGM/a", "BGMusic"},                   {"Sound", ""}};
  for (const auto& [url, channel] : cases) EXPECT_EQ(SoundMixGroup::GetMixGroupName(url), channel) << url;
}

TEST_F(SoundChannelTest, MusicVolumeWaitsForTheNextTrackButMuteActsAtOnce) {
  SoundManager* m = SoundManager::Create();
  // The player has an audio source of its own, separate from the channel's. It takes the channel
  // volume when it starts and keeps it, so a change from 0.5 to 0.2 leaves the running track at
  // 0.5, while a mute is passed on to playing sources too.
  SoundPlayer* p = m->PlaySound(kHome, nullptr, nullptr);
  ASSERT_TRUE(Until([&] { return p->isLoaded; }));
  EXPECT_FLOAT_EQ(p->audioSource->volume, 0.5f);
  EXPECT_EQ(LastPlay("home1")->group, "BGMusic");
  m->SetSceneVolume(0.2f);
  EXPECT_FLOAT_EQ(Channel("BGMusic")->volume, 0.2f);
  EXPECT_FLOAT_EQ(p->audioSource->volume, 0.5f);
  m->SetSceneMute(true);
  EXPECT_TRUE(m->sceneMute());
  EXPECT_TRUE(p->audioSource->mute);
  // The next track takes the new volume.
  SoundPlayer* next = m->PlaySound(kHome, nullptr, nullptr);
  // No wait is needed here: the clip is cached, so the second player was set up within the call.
  EXPECT_FLOAT_EQ(next->audioSource->volume, 0.2f);
  EXPECT_TRUE(next->audioSource->mute);
}

TEST_F(SoundChannelTest, SavedEffectsMuteMutesEveryRegisteredEffectChannelUntilUnmuted) {
  // Must be stored before Create, because the manager reads the saved mute when it starts.
  engine::PlayerPrefs::SetInt("GameQuality_EffM", 1);
  SoundManager* m = SoundManager::Create();
  EXPECT_TRUE(Channel("UIEffectMusic")->mute);
  EXPECT_TRUE(Channel("PlayerSkillEffectMusic")->mute);
  EXPECT_FALSE(Channel("BGMusic")->mute);
  EXPECT_TRUE(m->audioMute()) << "the last mute set while \"EffectMusic\" is not registered";
  m->SetAudioMute(false);
  EXPECT_FALSE(Channel("UIEffectMusic")->mute);
  EXPECT_FALSE(m->audioMute());
  // Unmuting changes the live channels and leaves the stored 1 untouched, so the preference and
  // the current state may differ.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("GameQuality_EffM"), 1) << "mutes are never written";
}

TEST_F(SoundChannelTest, AudioMuteAnswersForEffectMusicOnceTheScriptsCreateIt) {
  SoundManager* m = SoundManager::Create();
  m->SetAudioMute(true);
  // audioMute() has two sources. Without an "EffectMusic" channel it returns the last value given
  // to SetAudioMute; once that channel exists it returns the channel's own mute. The new channel
  // starts unmuted, so the answer changes from true to false without any call to SetAudioMute.
  EXPECT_TRUE(m->audioMute());
  AudioSource* effect =
      SoundMixGroup::CreateAudioSourceGoAndCacheComponent(m->rootTrans(), "EffectMusic", false, 0.7f, 0);
  EXPECT_EQ(m->AudioSource2D(), effect);
  EXPECT_FALSE(m->audioMute()) << "the channel's own mute";
  SoundMixGroup::SetAudioSourceMute("EffectMusic", true);
  EXPECT_TRUE(m->audioMute());
  // A second creation of the name reuses its object and replaces the registration.
  AudioSource* again = SoundMixGroup::CreateAudioSourceGoAndCacheComponent(m->rootTrans(), "EffectMusic", true, 0.1f, 1);
  EXPECT_EQ(again, effect);
  EXPECT_TRUE(again->loop);
  EXPECT_FLOAT_EQ(again->volume, 0.1f);
  // Three start channels and one "EffectMusic" make four children; a second object for the
  // repeated name would make five.
  EXPECT_EQ(m->rootTrans()->children().size(), 4u);
}

TEST_F(SoundChannelTest, AfterDisposeTheChannelsAreForgottenAndSettersDoNothing) {
  SoundManager* m = SoundManager::Create();
  m->Dispose();
  EXPECT_EQ(SoundManager::current(), nullptr);
  EXPECT_TRUE(SoundMixGroup::dicAudioSourceList.empty());
  // Each setter looks its channel up by name and must accept a name that is no longer registered.
  // Returning without a crash, and without creating the channel, is what is checked.
  SoundMixGroup::SetAudioSourceVolume("BGMusic", 1);
  SoundMixGroup::SetAudioSourceMute("UIEffectMusic", true);
  SoundMixGroup::SetAudioSourceLoop("BGMusic", false);
  SoundMixGroup::SetAudioSourceSpatialBlend("BGMusic", 1);
  EXPECT_EQ(Channel("BGMusic"), nullptr);
  // A channel object destroyed behind the registry's back reads as none.
  SoundManager::ins();
  // Only the object is destroyed; nothing tells the registry. Lookups and setters therefore have
  // to notice a dead source themselves.
  engine::DestroyImmediate(Channel("UIEffectMusic")->gameObject());
  EXPECT_EQ(Channel("UIEffectMusic"), nullptr);
  SoundMixGroup::SetAudioSourceVolume("UIEffectMusic", 1);
}

class SoundNoMixerTest : public SoundChannelTest {
 protected:
  void SetUp() override {
    // Must precede the base SetUp, which decides there whether to write the mixer file.
    withMixer = false;
    SoundChannelTest::SetUp();
  }
};

TEST_F(SoundNoMixerTest, WithoutTheMixerEverythingPlaysStraightToTheOutput) {
  SoundManager* m = SoundManager::Create();
  EXPECT_EQ(SoundMixGroup::audioMixer(), nullptr);
  EXPECT_FALSE(Channel("BGMusic")->outputAudioMixerGroup);
  SoundPlayer* p = m->PlaySound(kClick, nullptr, nullptr);
  ASSERT_TRUE(Until([&] { return p->isLoaded; }));
  // With no mixer group to route to, the clip still plays and its event carries an empty group
  // name.
  EXPECT_EQ(LastPlay("click")->group, "");
}

class SoundPlayerTest : public SoundFixture {};

TEST_F(SoundPlayerTest, OneUrlTwiceInAFrameLoadsOnceAndBothStartOnArrival) {
  SoundManager* m = SoundManager::Create();
  SoundPlayer* a = m->PlaySound(kClick, nullptr, nullptr);
  SoundPlayer* b = m->PlaySound(kClick, nullptr, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(Plays("click"), 0);
  auto record = m->GetSoundData(kClick);
  ASSERT_TRUE(record && record->isLoading);
  // Each of the two players adds two callbacks to the same record, giving 2 x 2 = 4. Fewer would
  // mean that one player had missed the load already in progress.
  EXPECT_EQ(record->WaitingCount(), 4u) << "both players wait on the one load (completion and failure)";
  ASSERT_TRUE(Until([&] { return a->isLoaded && b->isLoaded; }));
  EXPECT_EQ(Plays("click"), 2);
  // The players share one clip object from the cache, so its data must not be changed for the sake
  // of a single player.
  EXPECT_EQ(a->audioSource->clip, b->audioSource->clip);
  EXPECT_EQ(m->cacheSounds.size(), 1u);
  EXPECT_FLOAT_EQ(a->totalTime, 0.5f);
  EXPECT_EQ(LastPlay("click")->group, "UIEffectMusic");
}

TEST_F(SoundPlayerTest, AnotherLetterCaseSharesTheRecordButOnlyTheFirstSpellingPlays) {
  SoundManager* m = SoundManager::Create();
  SoundPlayer* a = m->PlaySound(kClick, nullptr, nullptr);
  SoundPlayer* b = m->PlaySound("Sound/Effect/CLICK.tavno3d", nullptr, nullptr);
  // The record lookup ignores letter case, so both requests meet in one record. The second player,
  // whose url is spelled differently from the first, still stays unloaded, so callers need to use
  // one spelling per url.
  EXPECT_EQ(m->GetSoundData(kClick), m->GetSoundData("sound/effect/click.TAVNO3D"));
  ASSERT_TRUE(Until([&] { return a->isLoaded; }));
  // Two more frames pass after the clip has reached the first player, so the second is not judged
  // too early.
  Frames(2);
  EXPECT_FALSE(b->isLoaded);
  EXPECT_EQ(Plays("click"), 1);
}

TEST_F(SoundPlayerTest, AFailedLoadCallsTheErrorCallbackPoolsThePlayerAndIsTriedAgainLater) {
  SoundManager* m = SoundManager::Create();
  int ended = 0, failed = 0;
  m->PlaySound("Sound/Effect/missing.tavno3d", [&] { ++ended; }, [&] { ++failed; });
  ASSERT_TRUE(Until([&] { return failed > 0; }));
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(m->soundList.empty());
  EXPECT_EQ(m->soundPools.Count(), 1);
  auto record = m->GetSoundData("Sound/Effect/missing.tavno3d");
  ASSERT_TRUE(record);
  // The failed record stays in the cache with neither flag set. That state lets the next request
  // start a new load; a record left as loading would make later callers wait for nothing.
  EXPECT_FALSE(record->isLoaded());
  EXPECT_FALSE(record->isLoading);
  m->PlaySound("Sound/Effect/missing.tavno3d", nullptr, [&] { ++failed; });
  EXPECT_TRUE(record->isLoading) << "loaded again";
  ASSERT_TRUE(Until([&] { return failed == 2; }));
  // The retry took the one pooled player out and its failure put it back. A count of 2 would mean
  // a new player had been made.
  EXPECT_EQ(m->soundPools.Count(), 1) << "the pooled player was reused";
}

TEST_F(SoundPlayerTest, AClipEndsOnceInTheFirstFrameAtOrAfterItsLengthOfGameTime) {
  SoundManager* m = SoundManager::Create();
  bool loaded = false;
  // Loading the clip beforehand lets PlaySound start it within the call, so startPlayTime equals
  // the current time and the end can be predicted.
  m->LoadAudioClip(kHit, [&](const std::shared_ptr<SoundData>&) { loaded = true; }, nullptr);
  ASSERT_TRUE(Until([&] { return loaded; }));
  // The small allowance absorbs the float rounding of many summed 0.1 s steps.
  ASSERT_TRUE(Until([] { return engine::Time::time() >= 10.0f - 1e-4f; }));
  const float start = engine::Time::time();
  std::vector<float> ends;
  SoundPlayer* p = m->PlaySound(kHit, [&] { ends.push_back(engine::Time::time()); }, nullptr);
  EXPECT_FLOAT_EQ(p->startPlayTime, start);
  // Forty frames are 4 s, twice the clip's length, so a second end callback would show up in the
  // list.
  Frames(40);
  ASSERT_EQ(ends.size(), 1u);
  // The end is noticed when a frame runs, so it can be late by less than one 0.1 s step: a start
  // at 10.0 ends from 12.0 up to, but not including, 12.1.
  EXPECT_GE(ends[0], start + 2.0f);
  EXPECT_LT(ends[0], start + 2.0f + 0.1f);
  EXPECT_TRUE(m->soundList.empty());
  // A returned player is not destroyed. It is switched off and placed below the manager's root,
  // ready for the next request.
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_EQ(p->transform()->parent(), m->rootTrans());
}

TEST_F(SoundPlayerTest, ClearAllPoolsWithoutCallbacksAndALateErrorNeverEndsAReusedPlayer) {
  SoundManager* m = SoundManager::Create();
  bool ended = false;
  SoundPlayer* p = m->PlaySound(kClick, [&] { ended = true; }, nullptr);
  ASSERT_TRUE(Until([&] { return p->isLoaded; }));
  m->ClearAll();
  // Ten frames are 1 s, twice the clip's 0.5 s, so an end callback that had survived ClearAll
  // would have run by now.
  Frames(10);
  EXPECT_FALSE(ended);
  EXPECT_TRUE(m->soundList.empty());
  EXPECT_EQ(m->soundPools.Count(), 1);

  // A player pooled while its clip loads, then reused for another url: the first clip's late
  // failure does not end the second sound.
  bool failedFirst = false, endedSecond = false, failedSecond = false;
  // ClearAll takes this player back while its load is still pending, and the next request receives
  // the same object. The record's waiting callbacks outlive the first use, so their results must
  // be matched to the use they were made for.
  SoundPlayer* q = m->PlaySound("Sound/Effect/missing.tavno3d", nullptr, [&] { failedFirst = true; });
  m->ClearAll();
  SoundPlayer* r = m->PlaySound(kHit, [&] { endedSecond = true; }, [&] { failedSecond = true; });
  EXPECT_EQ(q, r);
  Frames(5);
  // The first caller is not told of the failure either: ClearAll ends its interest in the sound
  // along with the sound.
  EXPECT_FALSE(failedFirst);
  EXPECT_FALSE(failedSecond);
  EXPECT_TRUE(r->isLoaded);
  EXPECT_EQ(m->soundList.size(), 1u);
  ASSERT_TRUE(Until([&] { return endedSecond; }));
}

TEST_F(SoundPlayerTest, SceneMusicPlaysOnTheMusicChannelAndLaterMusicWins) {
  SoundManager* m = SoundManager::Create();
  AudioSource* music = SoundMixGroup::GetAudioSourceByMixGroupName("BGMusic");
  m->PlaySceneBGM(kHome);
  ASSERT_TRUE(Until([&] { return music->isPlaying(); }));
  EXPECT_EQ(music->clip->name, "home1");
  EXPECT_EQ(Plays("home1"), 1);
  m->PlaySceneBGM(kHome);
  EXPECT_EQ(Plays("home1"), 1) << "that music is already set";

  // A then B while A loads: A never plays.
  m->PlaySceneBGM("Sound/BGM/fight1.tavno3d");
  m->PlaySceneBGM("Sound/BGM/fight2.tavno3d");
  Frames(10);
  EXPECT_EQ(Plays("fight1"), 0);
  EXPECT_EQ(Plays("fight2"), 1);
  EXPECT_EQ(music->clip->name, "fight2");
  EXPECT_EQ(m->cacheBGSound->key, "Sound/BGM/fight2.tavno3d");
  m->ClearBGM();
  EXPECT_FALSE(music->isPlaying());
  // Clearing the music also forgets the current record, which is what PlaySceneBGM's "already set"
  // case depends on.
  EXPECT_EQ(m->cacheBGSound, nullptr);
}

TEST_F(SoundPlayerTest, DialogPlaysOnItsChannelWalkingNeverStarts) {
  SoundManager* m = SoundManager::Create();
  // Without a channel the call still loads and caches the clip, and only the playing is left out.
  // That is why the later call plays it at once.
  m->PlayDialog("Sound/Dialog/talk.tavno3d");
  Frames(5);
  EXPECT_EQ(Plays("talk"), 0) << "no dialog channel yet";
  AudioSource* dialog =
      SoundMixGroup::CreateAudioSourceGoAndCacheComponent(m->rootTrans(), "SpeekMusic", false, 0.5f, 0);
  m->PlayDialog("Sound/Dialog/talk.tavno3d");
  EXPECT_EQ(Plays("talk"), 1) << "the cached clip plays at once";
  EXPECT_TRUE(dialog->isPlaying());
  m->StopDialog();
  EXPECT_FALSE(dialog->isPlaying());

  AudioSource* walk =
      SoundMixGroup::CreateAudioSourceGoAndCacheComponent(m->rootTrans(), "MoveEffectMusic", true, 0.5f, 0);
  walk->clip = dialog->clip;
  const size_t before = engine::AudioOutput::events().size();
  // Go by the behaviour, not the name: on an idle channel the call adds no event at all, and on a
  // playing one it stops the sound.
  m->PlayWorlkSound();
  EXPECT_EQ(engine::AudioOutput::events().size(), before);
  walk->Play();
  m->PlayWorlkSound();
  EXPECT_FALSE(walk->isPlaying());
}

TEST_F(SoundPlayerTest, AClickSoundPlaysThroughThePoolAfterTheClickHandler) {
  SoundManager* m = SoundManager::Create();
  engine::GameObject* button = engine::GameObject::Create("button");
  engine::UIEventListener::SetSoundUrl(button, kClick);
  // The 99 tells a handler that never ran apart from one that ran and saw an empty list.
  size_t soundsAtClick = 99;
  engine::UIEventListener::Get(button)->onClick.Add([&](engine::GameObject*) { soundsAtClick = m->soundList.size(); });
  engine::InputInjector::Click(button);
  // The handler saw no player and one exists afterwards, so the sound is requested once the
  // handlers are done. A handler that clears all sounds would thus not cut off its own click.
  EXPECT_EQ(soundsAtClick, 0u);
  EXPECT_EQ(m->soundList.size(), 1u);
  ASSERT_TRUE(Until([&] { return Plays("click") == 1; }));
}

TEST_F(SoundPlayerTest, AFailedAudioDataLoadIsReportedOnceWhileTheReporterExists) {
  SoundManager* m = SoundManager::Create();
  bool loaded = false;
  m->LoadAudioClip(kClick, [&](const std::shared_ptr<SoundData>&) { loaded = true; }, nullptr);
  ASSERT_TRUE(Until([&] { return loaded; }));
  auto clip = m->GetSoundData(kClick)->audioClip;
  AudioSource* channel = SoundMixGroup::GetAudioSourceByMixGroupName("UIEffectMusic");
  channel->clip = clip;
  // Puts the clip back before its audio data load and makes that load fail. PlayAudioSound then
  // starts the load itself, sees it fail and plays nothing.
  clip->loadState = engine::AudioDataLoadState::Unloaded;
  clip->failAudioDataLoad = true;
  m->PlayAudioSound(channel);
  EXPECT_FALSE(m->isSendReport) << "no reporter: nothing is sent";
  EXPECT_EQ(clip->loadState, engine::AudioDataLoadState::Failed);
  m->PlayAudioSound(channel);
  HttpPostDingDingRobot::CreatePost();
  // The state is now Failed, so it has to be set back to Unloaded for the load to be tried again,
  // this time with a reporter present.
  clip->loadState = engine::AudioDataLoadState::Unloaded;
  m->PlayAudioSound(channel);
  EXPECT_TRUE(m->isSendReport);
  m->PlayAudioSoundOneShot(clip, channel, 1);
  EXPECT_EQ(Plays("click"), 0);
  clip->loadState = engine::AudioDataLoadState::Loading;
  m->PlayAudioSound(channel);
  EXPECT_EQ(Plays("click"), 0) << "still loading";
  clip->loadState = engine::AudioDataLoadState::Unloaded;
  clip->failAudioDataLoad = false;
  m->PlayAudioSoundOneShot(clip, channel, 0.5f);
  ASSERT_EQ(Plays("click"), 1);
  // The one-shot's scale is multiplied by the channel volume: 0.5 x 0.5 = 0.25.
  EXPECT_FLOAT_EQ(LastPlay("click")->volume, 0.25f);
}

TEST_F(SoundPlayerTest, ACallbackRequestingTheSameUrlAgainKeepsItsNewCallbacks) {
  SoundManager* m = SoundManager::Create();
  int failures = 0;
  // The callback asks for the same url while the record is still handing out the failure. The
  // waiting list must be emptied before its callbacks run; emptied afterwards, it would lose the
  // new request and the count would stop at 1. The third failure asks no more, which ends the
  // chain.
  std::function<void(const std::shared_ptr<SoundData>&)> retry = [&](const std::shared_ptr<SoundData>&) {
    if (++failures < 3) m->LoadAudioClip("Sound/Effect/missing.tavno3d", nullptr, retry);
  };
  m->LoadAudioClip("Sound/Effect/missing.tavno3d", nullptr, retry);
  ASSERT_TRUE(Until([&] { return failures == 3; }));
}

TEST_F(SoundPlayerTest, DestroyingTheManagerDestroysItsClipsAndPlayers) {
  SoundManager* m = SoundManager::Create();
  SoundPlayer* p = m->PlaySound(kClick, nullptr, nullptr);
  ASSERT_TRUE(Until([&] { return p->isLoaded; }));
  auto clip = m->GetSoundData(kClick)->audioClip;
  // The manager destroys the player, after which p dangles. The Ref notices this and tests false,
  // so it is what gets checked.
  engine::Ref<SoundPlayer> ref(p);
  m->Dispose();
  EXPECT_TRUE(clip->destroyed);
  EXPECT_FALSE(ref);
}

// A player goes back to the pool once per hand-out: a second return, also through a later
// ClearAll or from inside its own end callback, is ignored, so two callers never share a player.
TEST_F(SoundPlayerTest, APlayerReturnedTwiceIsPooledOnceAndNeverGoesToTwoCallers) {
  SoundManager* m = SoundManager::Create();
  // Each case returns one player by two routes and names the warnings expected. ClearAll goes
  // through the playing list, which the player has already left, so it causes none; a direct
  // second return or a late end arrives with the player itself and is warned about.
  struct Case {
    const char* name;
    std::function<void(SoundManager*, SoundPlayer*)> returnTwice;
    int warnings;
  } cases[] = {
      {"recovered, then ClearAll", [](SoundManager* mm, SoundPlayer* p) { mm->RecoverSoundPlayer(p); mm->ClearAll(); }, 0},
      {"recovered twice", [](SoundManager* mm, SoundPlayer* p) { mm->RecoverSoundPlayer(p); mm->RecoverSoundPlayer(p); }, 1},
      {"recovered, then ended", [](SoundManager* mm, SoundPlayer* p) { mm->RecoverSoundPlayer(p); mm->HandlerPlayEnd(p); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m->ClearAll();
    Warnings twice("returned twice is ignored");
    // The first pass finds 0 pooled, makes a player and ends with 1, hence the max below. Its two
    // extra sounds leave two players, so later passes start with 2, take one out and end with 2
    // again.
    const int pooled = m->soundPools.Count();
    SoundPlayer* p = m->PlaySound(kClick, nullptr, nullptr);
    const uint32_t token = p->poolToken();
    c.returnTwice(m, p);
    EXPECT_TRUE(p->parked());
    // The token moves on by one at each take-back, so a value noted at hand-out tells whether that
    // hand-out is still the current one.
    EXPECT_EQ(p->poolToken(), token + 1) << "one take-back";
    EXPECT_TRUE(m->soundList.empty()) << "a returned player is off the playing list";
    EXPECT_EQ(m->soundPools.Count(), std::max(pooled, 1));
    EXPECT_EQ(twice.count(), c.warnings);
    // Had the player been pooled twice, these two requests would receive the same object.
    SoundPlayer* a = m->PlaySound(kClick, nullptr, nullptr);
    SoundPlayer* b = m->PlaySound(kClick, nullptr, nullptr);
    EXPECT_NE(a, b);
  }
  // The caller's end callback returns the player itself (a ClearAll in it): the end that follows
  // does not return it again, nor end the hand-out the callback started.
  m->ClearAll();
  const int pooled = m->soundPools.Count();
  SoundPlayer* next = nullptr;
  // Traced with 2 pooled: p goes out, leaving 1. The callback's ClearAll brings it back to 2 and
  // the new sound takes one, leaving 1. The end of p that follows must change nothing, or it would
  // pool a player again or stop the new sound.
  SoundPlayer* p = m->PlaySound(kClick, [&] {
    m->ClearAll();
    next = m->PlaySound(kClick, nullptr, nullptr);
  }, nullptr);
  ASSERT_TRUE(Until([&] { return next != nullptr; }));
  EXPECT_FALSE(next->parked()) << "the callback's new sound keeps its player";
  EXPECT_EQ(m->soundList.size(), 1u);
  ASSERT_GE(pooled, 2);
  EXPECT_EQ(m->soundPools.Count(), pooled - 1) << "p back once, the new sound's player out";
  // The pool may hand p itself to the new sound. Then p must be out, not parked.
  EXPECT_FALSE(p->parked() && p == next);
  ASSERT_TRUE(Until([&] { return next->parked(); })) << "the new sound ends by itself";
  EXPECT_EQ(m->soundPools.Count(), pooled);
}

// Runs scripts against the sound bindings. TearDown disposes the Lua state first, so the scripts'
// callbacks and held players are gone before the base class disposes the manager.
class SoundScriptTest : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    engine::lua::RegisterEngineBindings(lua);
    RegisterSoundBindings(lua);
  }
  void TearDown() override {
    lua.Dispose();
    SoundFixture::TearDown();
  }
  LuaMainState lua;
};

TEST_F(SoundScriptTest, ScriptsSetVolumesCreateChannelsAndPlaySounds) {
  // No manager has been created in C++ here; reading SoundManager.ins makes it. 0.25 is exact as a
  // float and can be compared with ==, whereas 0.4 is not, so that volume is checked against 0.39.
  lua.DoString(R"(
    local m = SoundManager.ins
    m.audioVolume = 0.25
    assert(m.audioVolume == 0.25)
    local effect = SoundMixGroup.CreateAudioSourceGoAndCacheComponent(m.rootTrans, "EffectMusic", false, 0.4, 0)
    assert(m.AudioSource2D == effect and effect.volume > 0.39)
    assert(SoundMixGroup.GetMixGroupName("Sound/Battle/x.tavno3d") == SoundMixGroup.Mix_Group_Effect_Music)
    ended = false
    player = m:PlaySound("Sound/Battle/hit.tavno3d", function() ended = true end, nil)
    assert(player.url == "Sound/Battle/hit.tavno3d")
    m:LoadAudioClip("Sound/Effect/click.tavno3d", function(data) loadedKey = data.key end, nil)
  )");
  ASSERT_TRUE(Until([&] {
    lua_getglobal(lua.L(), "ended");
    bool e = lua_toboolean(lua.L(), -1);
    // Every poll pushes one value, so it must be popped again or the Lua stack would grow with
    // each frame.
    lua_pop(lua.L(), 1);
    return e;
  }));
  lua.DoString(R"(
    assert(loadedKey == "Sound/Effect/click.tavno3d")
    assert(SoundManager.ins:GetSoundData("sound/effect/click.tavno3d").isLoaded)
    -- Ended: the player is back in the pool and the kept value is no longer the script's.
    assert(not pcall(function() return player.isPlay end))
  )");
  // The url's folder Battle leads to "EffectMusic", so the sound takes that channel's 0.4 and not
  // the 0.25 set through audioVolume.
  EXPECT_FLOAT_EQ(LastPlay("hit")->volume, 0.4f);
  // A kept player whose manager is gone is a script error, not freed memory.
  SoundManager::current()->Dispose();
  EXPECT_THROW(lua.DoString("return player.url"), engine::lua::LuaException);
}

// The scripts hold a player for one hand-out: once it is back in the pool their value is dead, so
// a stale return is ignored with a warning and a stale use is a script error, and the player's next
// caller keeps its sound.
TEST_F(SoundScriptTest, AScriptsPlayerIsItsOwnForOneHandOutOnly) {
  Warnings stale("returned after its end is ignored");
  // The first player returns, leaving 1 pooled; a takes it and b gets a new one, leaving 0. The
  // kept value first now refers to an ended hand-out of an object that a is using, so both late
  // returns must be refused by hand-out, not by object.
  lua.DoString(R"(
    local m = SoundManager.ins
    first = m:PlaySound("Sound/Battle/hit.tavno3d", nil, nil)
    m:RecoverSoundPlayer(first)
    m:ClearAll()
    a = m:PlaySound("Sound/Battle/hit.tavno3d", nil, nil)
    b = m:PlaySound("Sound/Battle/hit.tavno3d", nil, nil)
    assert(a ~= b, "two callers, two players")
    m:RecoverSoundPlayer(first)
    m:HandlerPlayEnd(first)
    stale = not pcall(function() first:Stop() end)
    aPlays = a.isPlay
    bPlays = b.isPlay
  )");
  engine::lua::LuaTable g = lua.GetTable("_G");
  EXPECT_TRUE(g.Get<bool>("stale")) << "a stale use is a script error";
  EXPECT_TRUE(g.Get<bool>("aPlays"));
  EXPECT_TRUE(g.Get<bool>("bPlays")) << "the stale returns left the new callers' players alone";
  // One warning comes from RecoverSoundPlayer and one from HandlerPlayEnd. Stop() raises an error
  // instead and is not counted.
  EXPECT_EQ(stale.count(), 2);
  EXPECT_EQ(SoundManager::current()->soundList.size(), 2u);
  EXPECT_EQ(SoundManager::current()->soundPools.Count(), 0);
  // The same object found another way is still the object: only the hand-out's value died.
  lua.DoString("SAME = SoundManager.ins:PlaySound('Sound/Battle/hit.tavno3d', nil, nil).gameObject.name");
  EXPECT_EQ(lua.GetTable("_G").Get<std::string>("SAME"), "SoundPlayer");
}


// The end callback returns its own player and plays again, and the pool hands the same player back
// for the new sound: the end of the first hand-out, which follows the callback, leaves the second
// one playing.
TEST_F(SoundScriptTest, AnEndCallbackThatPlaysAgainOnItsOwnPlayerKeepsTheNewSound) {
  // The callback reads the global first when the clip ends, long after PlaySound has returned and
  // assigned it. It puts the player back, so the pool holds 1, and the second request takes it out
  // again at once, leaving 0.
  lua.DoString(R"(
    local m = SoundManager.ins
    first = m:PlaySound("Sound/Effect/click.tavno3d", function()
      m:RecoverSoundPlayer(first)
      second = m:PlaySound("Sound/Effect/click.tavno3d", function() secondEnded = true end, nil)
      secondPlaying = second.isPlay
    end, nil)
  )");
  SoundManager* m = SoundManager::current();
  ASSERT_EQ(m->soundList.size(), 1u);
  SoundPlayer* only = m->soundList.front().get();
  ASSERT_TRUE(Until([&] { return lua.GetTable("_G").Get<bool>("secondPlaying"); }));
  ASSERT_EQ(m->soundList.size(), 1u) << "the second sound is out";
  EXPECT_EQ(m->soundList.front().get(), only) << "on the same player";
  EXPECT_EQ(m->soundPools.Count(), 0);
  // The object is the same in both uses, so comparing pointers could not protect the second sound.
  // The end has to check that its own hand-out is still current.
  EXPECT_FALSE(only->parked()) << "the first hand-out's end left the second alone";
  lua.DoString("assert(second.isPlay) assert(not secondEnded)");
  ASSERT_TRUE(Until([&] { return lua.GetTable("_G").Get<bool>("secondEnded"); })) << "it ends by itself";
  EXPECT_TRUE(only->parked());
}

}  // namespace
