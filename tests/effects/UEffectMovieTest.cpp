// The effect player over packed effect bundles: its life time (capped at 7 s without a warning),
// particle scales relative to the recorded ones, and when the loaded callback comes.
#include "effects/UEffectMovie.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Time.h"
#include "tests/effects/EffectsFixture.h"

namespace {

// Plays packed effects through a bare UEffectMovie and checks when it ends, how it scales
// particles and when it reports that it has loaded. The tests declare an effect, pack and load it,
// then create a player and call Play. Loading can take several frames, so they wait on isLoaded
// before they measure.
class UEffectMovieTest : public EffectsTest {
 public:
  UEffectMovie* Player(const std::string& key, bool active = true) {
    engine::GameObject* go = engine::GameObject::Create("player");
    // Deactivated before the component is added, so the player starts out on an inactive object.
    if (!active) go->SetActive(false);
    UEffectMovie* m = go->AddComponent<UEffectMovie>();
    m->SetEffectKey(key);
    return m;
  }
};

TEST_F(UEffectMovieTest, ALongTemplateEndsAfterSevenSecondsWithoutWarning) {
  Effect("Long", "[" + Particles(6, 6) + "]");
  PackAndLoad();
  UEffectMovie* m = Player("Long");
  int ends = 0;
  m->fnPlayEnd = [&](UEffectMovie*) { ++ends; };
  m->Play();
  ASSERT_TRUE(RunUntil([&] { return m->isLoaded(); }));
  EXPECT_FLOAT_EQ(m->lifeTime(), 7);
  EXPECT_EQ(Count(engine::LogType::Warning), 0);
  // The end falls between 6.5 s and 7.5 s after loading. The further 8 s are longer than a whole
  // life of 7 s, so a repeating end would show.
  engine::Application::RunSeconds(6.5);
  EXPECT_EQ(ends, 0);
  engine::Application::RunSeconds(1);
  EXPECT_EQ(ends, 1);
  engine::Application::RunSeconds(8);
  EXPECT_EQ(ends, 1) << "once until the next Play";
}

TEST_F(UEffectMovieTest, ParticleScalesAreRelativeToTheRecordedOnes) {
  Effect("Burst", "[" + Particles(1, 1) + "]",
         R"([{"name": "a", "scale": [1, 2, 3], "components": [{"type": "ParticleSystem", "fields": {}}]},
             {"name": "b", "active": false, "scale": [4, 4, 4], "components": [{"type": "ParticleSystem", "fields": {}}]}])");
  PackAndLoad();
  UEffectMovie* m = Player("Burst");
  m->SetEffectScaleValue(-1);
  EXPECT_EQ(m->particleSystemChangeScale, -1) << "nothing waiting";
  m->SetEffectScaleValue(2);
  m->Play();
  // The scale of 2 was set before anything was loaded and waits in particleSystemChangeScale. Its
  // return to -1 shows that it has been applied.
  ASSERT_TRUE(RunUntil([&] { return m->isLoaded() && m->particleSystemChangeScale == -1; }));
  auto systems = m->effectObj->GetComponentsInChildren<engine::ParticleSystem>(true);
  ASSERT_EQ(systems.size(), 3u);
  EXPECT_EQ(systems[1]->transform()->localScale, engine::Vector3(2, 4, 6));
  EXPECT_EQ(systems[2]->transform()->localScale, engine::Vector3(8, 8, 8)) << "inactive ones too";
  // Once loaded, a scale applies at once, with no frame in between. Half of the recorded (1, 2, 3)
  // is (0.5, 1, 1.5), while half of the doubled scale would be (1, 2, 3).
  m->SetEffectScaleValue(0.5f);
  EXPECT_EQ(systems[1]->transform()->localScale, engine::Vector3(0.5f, 1, 1.5f)) << "half the recorded, not the doubled";
}

TEST_F(UEffectMovieTest, TheLoadedCallbackComesAFrameAfterPlayWhenActiveAndDuringItWhenInactive) {
  Effect("Glow", "[" + Particles(1, 1) + "]");
  PackAndLoad();
  LoadBundle("Effect/Glow.tavno3d");
  // With the template already cached, the frame counts below measure the callback's own delay and
  // not the time of a load.
  UEffectMovie* warm = Player("Glow");
  warm->Play();
  ASSERT_TRUE(RunUntil([&] { return warm->isLoaded(); })) << "caches the template";
  engine::Application::RunFrames(2);

  struct Case {
    bool active;
    int framesAfterPlay;
  };
  for (const Case c : {Case{true, 1}, Case{false, 0}}) {
    SCOPED_TRACE(c.active);
    UEffectMovie* m = Player("Glow", c.active);
    int loadedAt = -1;
    // Set before Play, because an inactive player calls it before Play returns.
    m->fnLoaded = [&](UEffectMovie*) { loadedAt = engine::Time::frameCount(); };
    int playedAt = engine::Time::frameCount();
    m->Play();
    if (c.framesAfterPlay == 0) {
      EXPECT_EQ(loadedAt, playedAt) << "during Play";
    } else {
      EXPECT_EQ(loadedAt, -1);
      engine::Application::RunFrames(1);
      EXPECT_EQ(loadedAt, playedAt + 1);
    }
  }
}

}  // namespace
