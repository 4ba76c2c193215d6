// Effect objects and their pool over bundles packed by tools/assetpack, loaded through the shared
// loader, with the effect rows in real Lua, on the virtual clock: life times from templates, the
// pool of 40, rows with their life time, offsets and scales, the owner suffix, and effects whose
// template is missing.
#include "assets/AssetsManager.h"
#include "effects/UEffectConfig.h"
#include "engine/render/Animator.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "tests/effects/EffectsFixture.h"

namespace {

class EffectManagerTest : public EffectsTest {
 public:
  // Plays a new effect of that name and runs frames until it has its instance.
  EffectThing* Played(const std::string& name, engine::GameObject* root) {
    EffectThing* e = EffectManager::ins()->CreateEffect(name, root);
    e->Play();
    EXPECT_TRUE(RunUntil([&] { return e->isLoaded(); })) << name;
    return e;
  }
};

TEST_F(EffectManagerTest, LifeTimesComeFromTheTemplate) {
  struct Case {
    std::string name, components;
    float life;
    bool warned;
  };
  const std::vector<Case> cases = {
      {"Long", "[" + Particles(5, 4.3f) + "]", 7, true},       // 9.3 s of particles: capped, with the warning
      {"Short", "[" + Particles(1, 0.2f) + "]", 2, false},     // 1.2 s: never below 2
      {"Config", R"([{"type": "UEffectConfig", "fields": {"lifeTime": 0}}, )" + Particles(9, 9) + "]", 0, false},
  };
  for (const auto& c : cases) Effect(c.name, c.components);
  PackAndLoad();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    logs.clear();
    EffectThing* e = Played(c.name, Root());
    EXPECT_FLOAT_EQ(e->lifeTime(), c.life);
    EXPECT_EQ(Logged(engine::LogType::Warning, "默认特效统计时间Fixed:\t9.3"), c.warned);
  }
  // A template's own UEffectConfig is disabled on the instance, and a life time of 0 never ends.
  EffectThing* config = Played("Config", Root());
  EXPECT_FALSE(config->effectObj->GetComponent<UEffectConfig>()->enabled());
  int ended = 0;
  config->fnPlayEnd.push_back([&](EffectThing*) { ++ended; });
  engine::Application::RunSeconds(20);
  EXPECT_EQ(ended, 0);
  // The computed life time is kept per key: a second object of the name reads it.
  EXPECT_EQ(EffectThing::dicEffectLifeTime.at("Effect/Long.tavno3d"), 7);
}

TEST_F(EffectManagerTest, ShowEffectPlacesTheRowsEffectAndTakesItBackBeforeTheCaller) {
  Effect("Hit", "[" + Particles(1, 1) + "]");
  PackAndLoad();
  Lua(R"(DB.effectCfg = { [3] = { name = "Hit", life_time = 3, offset_x = 10, offset_y = 20, scale_x = 2,
                                   scale_y = 3, scale_z = 0 },
                          [4] = { name = "Hit" },
                          [5] = { name = "Hit", is_loop = 1 } })");
  engine::GameObject* root = Root();
  std::vector<std::string> order;
  EffectThing* e = EffectManager::ins()->ShowEffect(3, root, engine::Vector3(1, 2, 5), [&](EffectThing* fx) {
    order.push_back(fx->isParked ? "parked" : "not parked");
  });
  EXPECT_EQ(e->transform()->parent(), root->transform());
  EXPECT_EQ(e->transform()->localPosition, engine::Vector3(11, 22, 5));
  EXPECT_EQ(e->transform()->localScale, engine::Vector3(2, 3, 0)) << "exactly as configured";
  EXPECT_FLOAT_EQ(e->lifeTime(), 3);
  ASSERT_TRUE(RunUntil([&] { return e->isLoaded(); }));
  EXPECT_EQ(e->gameObject()->name, "Effect/Hit.tavno3d__OWNERID:0");
  engine::Application::RunSeconds(2.5);
  EXPECT_TRUE(order.empty()) << "3 s of frame time whatever the template holds";
  engine::Application::RunSeconds(1);
  EXPECT_EQ(order, std::vector<std::string>{"parked"});
  EXPECT_EQ(EffectManager::ins()->parkedCount("Hit"), 1);

  // Reused for a row without a life time: it keeps the earlier 3 s; the suffix is not added again.
  EffectThing* again = EffectManager::ins()->ShowEffect(4, root, {}, nullptr);
  EXPECT_EQ(again, e);
  EXPECT_FALSE(again->isParked) << "handed out again";
  EXPECT_FLOAT_EQ(again->lifeTime(), 3);
  EXPECT_EQ(again->gameObject()->name, "Effect/Hit.tavno3d__OWNERID:0");
  engine::Application::RunSeconds(3.5);
  EXPECT_EQ(EffectManager::ins()->parkedCount("Hit"), 1);

  // A looping row never comes back by itself.
  EffectThing* loop = EffectManager::ins()->ShowEffect(5, root, {}, nullptr);
  engine::Application::RunSeconds(20);
  EXPECT_FALSE(loop->isParked);
  EXPECT_TRUE(loop->isPlay());
}

TEST_F(EffectManagerTest, ThePoolKeepsFortyOfANameAndIgnoresASecondReturn) {
  EffectManager* m = EffectManager::ins();
  engine::GameObject* root = Root();
  std::vector<EffectThing*> made;
  for (int i = 0; i < 41; ++i) made.push_back(m->CreateEffect("Spark", root));
  engine::Ref<engine::GameObject> last(made.back()->gameObject());
  for (EffectThing* e : made) m->RecoverEffect(e);
  EXPECT_EQ(m->parkedCount("Spark"), 40);
  engine::Application::RunFrames(1);
  EXPECT_FALSE(last) << "the 41st was destroyed";

  EffectThing* first = made.front();
  EXPECT_TRUE(first->isParked);
  EXPECT_FALSE(first->gameObject()->activeInHierarchy()) << "under the inactive CacheEffect";
  EXPECT_EQ(first->transform()->parent()->gameObject()->name, "CacheEffect");
  EffectThing* out = m->CreateEffect("Spark", root);
  EXPECT_EQ(out, first) << "the one parked longest";
  EXPECT_FALSE(out->isParked);
  m->RecoverEffect(out);
  logs.clear();
  m->RecoverEffect(out);  // a second return
  EXPECT_EQ(m->parkedCount("Spark"), 40);
  EXPECT_TRUE(Logged(engine::LogType::Warning, "EffectManager: an effect returned twice is ignored (Spark)"));
  EffectThing* a = m->CreateEffect("Spark", root);
  EffectThing* b = m->CreateEffect("Spark", root);
  EXPECT_NE(a, b) << "one object never goes to two owners";
}

// A holder keeps its hand-out: once the pool took the effect back and gave it to another holder,
// the first one's handle reads none and its return is ignored with a warning.
TEST_F(EffectManagerTest, AHolderOfAnEarlierHandOutCanNeitherUseNorReturnTheEffect) {
  EffectManager* m = EffectManager::ins();
  EffectThing* e = m->CreateEffect("Spark", Root());
  PooledEffect first(e);
  ASSERT_EQ(first.get(), e);
  m->RecoverEffect(e);  // taken back (its own end)
  EXPECT_FALSE(first) << "parked: the holder's handle reads none";
  EffectThing* reused = m->CreateEffect("Spark", Root());
  ASSERT_EQ(reused, e) << "the same object, now another holder's";
  PooledEffect second(reused);
  EXPECT_FALSE(first) << "a later hand-out is not the first holder's";
  EXPECT_EQ(second.get(), reused);
  logs.clear();
  m->RecoverEffect(first);
  EXPECT_FALSE(reused->isParked) << "the stale return left the new holder's effect alone";
  EXPECT_EQ(m->parkedCount("Spark"), 0);
  EXPECT_TRUE(Logged(engine::LogType::Warning, "EffectManager: a stale return of an effect is ignored (Spark)"));
  m->RecoverEffect(second);
  EXPECT_TRUE(reused->isParked);
  EXPECT_FALSE(second);
  // Destroyed: the handle reads none, and returning it does nothing.
  EffectThing* gone = m->CreateEffect("Spark", Root());
  PooledEffect held(gone);
  engine::DestroyImmediate(gone->gameObject());
  EXPECT_FALSE(held);
  m->RecoverEffect(held);
  EXPECT_EQ(m->parkedCount("Spark"), 0);
}

// A shown effect ends by itself and goes to another holder: the first holder's late return (a
// buff outliving its effect) does not park it in the middle of the other holder's play.
TEST_F(EffectManagerTest, ALateReturnOfAShownEffectLeavesItsNextShowPlaying) {
  Effect("Mark", "[" + Particles(1, 1) + "]");
  PackAndLoad();
  Lua(R"(DB.effectCfg = { [6] = { name = "Mark", life_time = 1 } })");
  EffectManager* m = EffectManager::ins();
  PooledEffect buffA = m->ShowEffect(6, Root(), {}, nullptr);
  ASSERT_TRUE(RunUntil([&] { return buffA->isLoaded(); }));
  EffectThing* object = buffA.get();
  engine::Application::RunSeconds(1.2);
  ASSERT_TRUE(object->isParked) << "its own life ended";
  int ends = 0;
  PooledEffect buffB = m->ShowEffect(6, Root(), {}, [&](EffectThing*) { ++ends; });
  ASSERT_EQ(buffB.get(), object);
  engine::Application::RunSeconds(0.6);
  if (EffectThing* e = buffA.get()) m->RecoverEffect(e);  // the first buff ends
  m->RecoverEffect(buffA);
  EXPECT_FALSE(object->isParked);
  EXPECT_TRUE(object->isPlay());
  EXPECT_EQ(ends, 0);
  engine::Application::RunSeconds(0.6);
  EXPECT_EQ(ends, 1) << "the second show played its whole second";
  EXPECT_TRUE(object->isParked);
}

// The record of shown ids keeps the latest ones only.
TEST_F(EffectManagerTest, TheRecordOfShownIdsStaysBounded) {
  Effect("Plain", "[]");
  PackAndLoad();
  Lua(R"(DB.effectCfg = { [9] = { name = "Plain", is_loop = 1 } })");
  EffectManager* m = EffectManager::ins();
  m->shownIds.clear();
  for (int i = 0; i < 3 * static_cast<int>(EffectManager::kShownIdsKept); ++i) {
    EffectThing* e = m->ShowEffect(9, Root(), {}, nullptr);
    m->RecoverEffect(e);
    EXPECT_LE(m->shownIds.size(), EffectManager::kShownIdsKept);
  }
  EXPECT_EQ(m->shownIds.back(), 9);
  EXPECT_GE(m->shownIds.size(), EffectManager::kShownIdsKept / 2);
}

TEST_F(EffectManagerTest, AnEffectWithoutTemplateEndsInsteadOfPilingUp) {
  // The bundle holds no template of the effect's name.
  Source("Effect/Gone.tavno3d/readme.txt", "nothing here");
  PackAndLoad();
  Lua(R"(DB.effectCfg = { [8] = { name = "Gone@Missing" } })");
  engine::GameObject* root = Root();
  std::vector<EffectThing*> shown;
  int ends = 0;
  for (int i = 0; i < 3; ++i) {
    shown.push_back(EffectManager::ins()->ShowEffect(8, root, {}, [&](EffectThing*) { ++ends; }));
    ASSERT_TRUE(RunUntil([&] { return ends == i + 1; })) << "show " << i;
  }
  EXPECT_EQ(shown[1], shown[0]);
  EXPECT_EQ(shown[2], shown[0]) << "one object, three ends";
  EXPECT_TRUE(shown[0]->hasNoTemplate());
  EXPECT_EQ(EffectManager::ins()->parkedCount("Gone@Missing"), 1);
  EXPECT_EQ(Count(engine::LogType::Error), 1) << "the template is looked for once";
  EXPECT_TRUE(Logged(engine::LogType::Error, "无特效\tEffect/Gone.tavno3d@Missing"));

  // An object of CreateEffect stays with its owner: it ends once per play and is never parked.
  EffectThing* own = EffectManager::ins()->CreateEffect("Gone@Other", root);
  int ownEnds = 0;
  for (int i = 0; i < 2; ++i) {
    own->fnPlayEnd.push_back([&](EffectThing*) { ++ownEnds; });
    own->Play();
    EXPECT_EQ(ownEnds, i) << "not during Play";
    ASSERT_TRUE(RunUntil([&] { return ownEnds == i + 1; }));
    engine::Application::RunFrames(3);
    EXPECT_EQ(ownEnds, i + 1) << "once per play";
  }
  EXPECT_FALSE(own->isParked);
  EXPECT_EQ(own->transform()->parent(), root->transform());
}

TEST_F(EffectManagerTest, AReplayFromThePoolStartsTrailsAndSkeletonsAfresh) {
  Source("Effect/Trail.tavno3d/body.skel", R"({"name": "body", "animations": [{"name": "fly", "duration": 1}]})");
  Effect("Trail", "[" + Particles(1, 1) + "]",
         R"([{"name": "trail", "components": [{"type": "TrailRenderer", "fields": {}}]},
             {"name": "spine", "components": [{"type": "SkeletonAnimation", "fields": {"skeletonData": "body",
               "animationName": "fly", "loop": true}}]}])");
  PackAndLoad();
  EffectManager* m = EffectManager::ins();
  EffectThing* e = Played("Trail", Root());
  auto* trail = e->GetComponentInChildren<engine::TrailRenderer>(true);
  auto* spine = e->GetComponentInChildren<engine::SkeletonAnimation>(true);
  ASSERT_TRUE(trail && spine);
  engine::Application::RunFrames(3);
  int clears = trail->clearCount();
  m->RecoverEffect(e);
  EffectThing* again = m->CreateEffect("Trail", Root());
  ASSERT_EQ(again, e);
  again->Play();
  EXPECT_GT(trail->clearCount(), clears) << "the trail starts empty";
  ASSERT_TRUE(spine->state().GetCurrent(0));
  EXPECT_EQ(spine->state().GetCurrent(0)->trackTime, 0) << "the skeleton restarts";
  EXPECT_EQ(spine->state().currentAnimationName(), "fly");
}

TEST_F(EffectManagerTest, AnimationClipsAndMaterialsComeFromALoadedBundle) {
  Source("Anim/Hero.tavno3d/Attack.anim", R"({"length": 0.75})");
  Source("Anim/Hero.tavno3d/Glow.mat", R"({"shader": "Particles/GameUI/Transparent1", "renderQueue": 3100})");
  PackAndLoad();
  EXPECT_EQ(AssetsManager::LoadAnimationClip("Anim/Hero.tavno3d", "Attack"), nullptr) << "not loaded yet";
  LoadBundle("Anim/Hero.tavno3d");
  auto clip = std::dynamic_pointer_cast<engine::AnimationClip>(AssetsManager::LoadAnimationClip("Anim/Hero.tavno3d", "Attack"));
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length, 0.75f);
  EXPECT_EQ(AssetsManager::LoadAnimationClip("Anim/Hero.tavno3d", "Glow"), nullptr) << "a material is no clip";
  EXPECT_EQ(AssetsManager::LoadAnimationClip("Anim/Hero.tavno3d", "Missing"), nullptr);
  auto glow = AssetsManager::LoadtFromBundle<engine::Material>("Anim/Hero.tavno3d", "Glow");
  ASSERT_TRUE(glow);
  EXPECT_EQ(glow->renderQueue, 3100);
}

}  // namespace
