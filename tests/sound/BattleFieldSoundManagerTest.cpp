// Interface sounds by id and the battle's sounds by skill, from the scripts' sound tables, with
// the two-frame rule that keeps one name from starting twice.
#include <gtest/gtest.h>

#include "battle/config/BattleConfigs.h"
#include "engine/lua/EngineBindings.h"
#include "core/base/LuaPort.h"
#include "core/config/LuaConfigHelp.h"
#include "tests/battle/BattleTestFixture.h"
#include "tests/sound/SoundFixture.h"

namespace {
using namespace soundtest;

// Adds a Lua state with a few sound rows and a live SoundManager to the sound fixture. The configs
// and ports are static, so SetUp and TearDown both reset them to keep one test's rows out of the
// next.
class BattleSoundTest : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    BattleConfigs::ResetForTest();
    LuaPort::ResetForTest();
    LuaConfigHelp::ResetForTest();
    lua = std::make_unique<LuaMainState>();
    lua->DoString(kBattleTablesScript, "BattleTables");
    // Row 2 has an empty name, skills 101 and 102 share the release sound "wall", and the second
    // entry of 101 has no hit sound. Lua numbers the entries from 1 while the C++ calls count from
    // 0, so PlaySkillReleaseSound(101, 1) reads the second entry.
    lua->DoString(R"(
      DB.soundCfg = { [1] = { sound = "wall" }, [2] = { sound = "" }, [11] = { sound = "click" } }
      DB.battleFieldSoundCfg = {
        [101] = { skill_sounds = { { release_sound = "wall", hit_sound = "hit" }, { release_sound = "wall" } } },
        [102] = { skill_sounds = { { release_sound = "wall", hit_sound = "hit" } } },
      })");
    manager = SoundManager::Create();
  }
  void TearDown() override {
    BattleConfigs::ResetForTest();
    LuaConfigHelp::ResetForTest();
    LuaPort::ResetForTest();
    // Asks current() instead of using the stored pointer, which would dangle if a test had
    // disposed the manager. The base TearDown repeats this check and then finds nothing.
    if (SoundManager* m = SoundManager::current()) m->Dispose();
    lua->Dispose();
    lua.reset();
    SoundFixture::TearDown();
  }
  // The pooled players started for a url.
  int Requests(const std::string& url) const {
    int n = 0;
    // A player is listed from the request on, before its clip has arrived, and leaves the list
    // when it returns to the pool. This counts sounds in progress, not every sound ever asked for.
    for (auto& p : manager->soundList)
      if (p && p->url == url) ++n;
    return n;
  }
  std::unique_ptr<LuaMainState> lua;
  SoundManager* manager = nullptr;
};

TEST_F(BattleSoundTest, InterfaceSoundsComeFromEffectAndBattleSoundsFromPlayerSkill) {
  SoundHelps::ins()->PlayUIEffectSound(11);
  EXPECT_EQ(Requests("Sound/Effect/click.tavno3d"), 1);
  BattleFieldSoundManager::ins()->PlayWallHurtEffect();
  EXPECT_EQ(Requests("Sound/PlayerSkill/wall.tavno3d"), 1);
  BattleFieldSoundManager::ins()->PlayWallRecoverHpEffect();  // an empty name plays nothing
  SoundHelps::ins()->PlayUIEffectSound(2);
  EXPECT_EQ(manager->soundList.size(), 2u);
  // The requests were listed at once, but a play is recorded only after its clip has loaded, hence
  // the wait.
  ASSERT_TRUE(Until([] { return Plays("wall") == 1 && Plays("click") == 1; }));
  EXPECT_EQ(LastPlay("wall")->group, "PlayerSkillEffectMusic");
  EXPECT_EQ(LastPlay("click")->group, "UIEffectMusic");
}

TEST_F(BattleSoundTest, ANameStartsOnceWithinTwoFramesWhoeverAsksForIt) {
  auto* s = BattleFieldSoundManager::ins();
  Frames(1);
  s->PlaySkillHitSound(101, 0);
  s->PlaySkillHitSound(101, 0);  // a second bullet in the same frame
  EXPECT_EQ(Requests("Sound/PlayerSkill/hit.tavno3d"), 1);
  s->PlaySkillReleaseSound(101, 1);
  s->PlaySkillReleaseSound(102, 0);  // another hero naming the same release sound
  EXPECT_EQ(Requests("Sound/PlayerSkill/wall.tavno3d"), 1);
  Frames(1);
  s->PlaySkillHitSound(101, 0);
  EXPECT_EQ(Requests("Sound/PlayerSkill/hit.tavno3d"), 1) << "one frame later";
  Frames(1);
  // The refused request one frame ago did not restart the wait: the distance runs from the last
  // start. The first hit lasts 2 s, or 20 frames, and is still listed, so the count becomes 2.
  s->PlaySkillHitSound(101, 0);
  EXPECT_EQ(Requests("Sound/PlayerSkill/hit.tavno3d"), 2) << "two frames later";
}

TEST_F(BattleSoundTest, ASkillBeyondItsSoundsOrAMissingRowPlaysNothingAndTheCallerGoesOn) {
  auto* s = BattleFieldSoundManager::ins();
  s->PlaySkillReleaseSound(102, 2);
  s->PlaySkillReleaseSound(102, -1);
  EXPECT_TRUE(manager->soundList.empty());
  // Three rounds with unknown ids leave one log line of each kind: a missing row is reported once,
  // not at every call.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NO_THROW(s->PlaySkillHitSound(999, 0));
    EXPECT_NO_THROW(SoundHelps::ins()->PlayUIEffectSound(77));
  }
  EXPECT_EQ(CountLog("no battle sounds"), 1);
  EXPECT_EQ(CountLog("SoundHelps: no sound"), 1);
  EXPECT_TRUE(manager->soundList.empty());
}

TEST_F(BattleSoundTest, ScriptsPlayInterfaceAndBattleSounds) {
  engine::lua::RegisterEngineBindings(*lua);
  RegisterSoundBindings(*lua);
  lua->DoString(R"(
    SoundHelps.ins:PlayUIEffectSound(11)
    BattleFieldSoundManager.ins:PlaySkillHitSound(101, 0)
    BattleFieldSoundManager.ins:PlaySound("")
    url = SoundManager.ins:PlaySound("Sound/Misc/odd.tavno3d", nil, nil).url
  )");
  EXPECT_EQ(Requests("Sound/Effect/click.tavno3d"), 1);
  EXPECT_EQ(Requests("Sound/PlayerSkill/hit.tavno3d"), 1);
  // A url of no channel takes the effects settings.
  manager->SetAudioVolume(0.2f);
  ASSERT_TRUE(Until([] { return Plays("odd") == 1; }));
  EXPECT_EQ(LastPlay("odd")->group, "");
}

}  // namespace
