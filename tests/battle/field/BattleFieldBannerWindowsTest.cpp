// The banner windows, the boss card and the small battle widgets over packed views and effects:
// each banner closes 1.5 s of real time after it opens, at any fight speed and while the battle is
// paused; the boss banner paints the boss icon where its effect has "AN/Pos/Image"; the boss card
// opens once per boss base on the device, across battles and restarts over the same preferences;
// the cool-down gauge; the animation helper.
#include <fstream>

#include "battle/field/BattleFieldAnimaEffectHelper.h"
#include "battle/field/BattleFieldHeroSkillCdView.h"
#include "battle/field/BattleFieldTipWindows.h"
#include "core/base/TickUtils.h"
#include "engine/render/Animator.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/UIProgressBar.h"
#include "engine/ui/UITexture.h"
#include "assets/BaseLoader.h"
#include "sound/SoundHelps.h"
#include "tests/battle/BattleFieldFixture.h"
#include "ui/CommonPaintTexture.h"

namespace {

// Runs the windows from packed bundles: SetUp writes the views and effects as sources and packs
// them, and the helpers open a window, wait for it and count frames. The tests then compare
// frames, sounds and window requests.
class BattleFieldBannerWindowsTest : public BattleFieldTest {
 public:
  void SetUp() override {
    BattleFieldTest::SetUp();
    LoadUtil::AssetBundleLoader::AddAutoDecodeUrl("Effect");
    SoundHelps::ResetForTest();
    engine::GameObject* common = engine::GameObject::Create("GameVars_common");
    GameVars::tickUtils = common->AddComponent<TickUtils>();
    Run(R"(
      local function boss(base, quality, name)
        return { base_id = base, name = name, desc = name .. " desc", fight_icon = "icon" .. base, quality = quality,
                 model_id = 1, exp = 1, attack_type = 1, skill_ids = {}, immune_states = {}, immune_effects = {},
                 props = { [161] = 30 } }
      end
      DB.monsterBaseCfg[77] = boss(70, 3, "Ogre")
      DB.monsterBaseCfg[78] = boss(70, 3, "Ogre II")
      DB.monsterBaseCfg[88] = boss(80, 2, "Wolf")
      DB.effectCfg = { [100000024] = { name = "StartFx" }, [100000025] = { name = "EliteFx" },
                       [100000026] = { name = "BossFx" }, [100000027] = { name = "WaveFx" } }
    )");
    PackBattle();
    // The views with their widgets, and the four banner effects (only the boss one has "AN").
    auto banner = [&](const std::string& view, const std::string& cls) {
      Source(std::string(kBattleTipsUrl) + "/" + view + ".prefab",
             ViewTemplate(view, R"({"type": ")" + cls + R"(", "fields": {"effectWidget": {"$ref": "fx"}}})",
                          R"({"name": "fx", "id": "fx", "components": [{"type": "UIEffectWidget", "fields": {"m_IsLoop": true}}]})"));
    };
    banner("StartFight", "BattleFieldStartFightEffectUI");
    banner("MonsterTip", "BattleFieldMonsterTipEffectUI");
    banner("BossTip", "BattleFieldBossTipEffectUI");
    Source(std::string(kBattleTipsUrl) + "/BossInfo.prefab",
           ViewTemplate("BossInfo",
                        R"({"type": "BattleFieldBossInfoUI", "fields": {"spineModel": {"$ref": "model"},
                            "nameLabel": {"$ref": "name"}, "descLabel": {"$ref": "desc"}, "mask": {"$ref": "mask"}}})",
                        R"({"name": "model", "id": "model", "components": [{"type": "UISpineModel"}]},
                           {"name": "name", "id": "name", "components": [{"type": "UILabel"}]},
                           {"name": "desc", "id": "desc", "components": [{"type": "UILabel"}]},
                           {"name": "mask", "id": "mask", "components": [{"type": "BoxCollider"}]})"));
    // One second of particles is shorter than a banner's display, so the effect and the window do
    // not end together by chance.
    const std::string particles = R"({"type": "ParticleSystem", "fields": {"duration": 1, "startLifetime": 1}})";
    for (const char* fx : {"StartFx", "EliteFx", "WaveFx"})
      Source(std::string("Effect/") + fx + ".tavno3d/" + fx + ".prefab",
             std::string(R"({"name": ")") + fx + R"(", "components": [)" + particles + "]}");
    // The nested names give this effect the path "AN/Pos/Image" below its root node. The three
    // effects above consist of one object each and have no such place.
    Source("Effect/BossFx.tavno3d/BossFx.prefab", R"({"name": "BossFx", "components": [)" + particles + R"(],
      "children": [{"name": "root", "children": [{"name": "AN", "children": [{"name": "Pos", "children": [
        {"name": "Image", "components": [{"type": "UITexture"}]}]}]}]}]})");
    // Only the icon of base 70 is packed. Boss 88 needs none, because its effect has nowhere to
    // paint it.
    Source("Texture/UI/BattleFieldModule/icon70.tavno3d/icon70.txt", "icon");
    // Packs what the Source calls above have registered, so a new view or effect has to be added
    // before this line.
    PackAndLoad();
  }
  void TearDown() override {
    // The static reference is cleared before the base fixture tears down, so no later test finds
    // the tick component of this one.
    GameVars::tickUtils.reset();
    BattleFieldTest::TearDown();
  }
  // Returns null for a window that has no module at the moment, so callers can ask before the
  // first opening.
  Module* Window(const std::string& name) {
    auto it = ModuleManager::instance()->dicModules.find(name);
    return it == ModuleManager::instance()->dicModules.end() ? nullptr : it->second.get();
  }
  bool Shown(const std::string& name) {
    // A module may still be registered while its object is inactive, so being found is not enough
    // to count as shown.
    Module* m = Window(name);
    return m && m->gameObject()->activeInHierarchy();
  }
  // Opens a banner and counts the frames from its show to its close.
  int FramesShown(const std::string& name, std::any data = {}) {
    UIHelpsCS::OpenWindow(name, data);
    // A result of -1 means that the window never appeared and -2 that it was still open after 200
    // frames. Both are negative, so a lower bound on the frame count fails on them too.
    if (!RunUntil([&] { return Shown(name); })) return -1;
    auto* fx = Window(name)->GetComponentInChildren<UIEffectWidget>(true);
    // The effect id is read while the window is up, as the widget may be gone after the close. It
    // stays -1 when the window has no effect widget.
    shownEffect = fx ? fx->EffId() : -1;
    const int start = engine::Time::frameCount();
    if (!RunUntil([&] { return !Shown(name); }, 200)) return -2;
    return engine::Time::frameCount() - start;
  }
  int shownEffect = -1;
  // A boss banner's whole course: the banner, then the card when it comes.
  bool BossCardAfter(int32_t bossId) {
    // Requests pile up over the whole test, so only a growth in their number shows a new card. The
    // three frames after the banner's close give the card's request time to arrive.
    const size_t before = Requests("BossInfo").size();
    if (FramesShown("BattleFieldBossTipEffectUI", bossId) < 0) return false;
    RunFrames(3);
    return Requests("BossInfo").size() > before;
  }
};

TEST_F(BattleFieldBannerWindowsTest, BannersCloseOneAndAHalfSecondsAfterTheyOpenWhateverTheBattleDoes) {
  struct Case {
    std::string window;
    std::any data;
    float speed;
    bool paused;
    int sound, effect;
  };
  // The cases mix fight speed and pause so that a timer bound to battle time would show. The two
  // boss rows differ in quality and expect different effects but the same sound.
  const std::vector<Case> cases = {
      {"BattleFieldStartFightEffectUI", {}, 1, false, 16, 100000024},
      {"BattleFieldMonsterTipEffectUI", {}, 2, false, 17, 100000027},
      {"BattleFieldBossTipEffectUI", int32_t{88}, 1, true, 18, 100000025},
      {"BattleFieldBossTipEffectUI", int32_t{77}, 2, true, 18, 100000026},
      {"BattleFieldStartFightEffectUI", {}, 2, true, 16, 100000024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window + " speed " + std::to_string(c.speed) + (c.paused ? " paused" : ""));
    ASSERT_TRUE(StartBattle());
    Run("BattleFieldManager.ins:SetFightSpeed(" + std::to_string(c.speed) + ")");
    // Ending the game this way stops the battle clock while the windows go on living. The battle
    // time is read just after it for the comparison below.
    if (c.paused) Run("BattleFieldManager.ins:GameEnd(false)");
    // Clears the sounds of the battle's start, so the list compared below holds the banner's own
    // sound and nothing else.
    SoundHelps::ins()->playedUIEffectSounds.clear();
    const float battleTime = field()->GetCurFightTime();
    const int frames = FramesShown(c.window, c.data);
    // At 30 frames a second 1.5 s is 45 frames, and the bounds leave a little room for opening and
    // closing. A timer running on battle time would need only about 23 frames at speed 2 and would
    // never end while paused.
    EXPECT_GE(frames, 44);
    EXPECT_LE(frames, 47);
    if (c.paused) {
      EXPECT_EQ(field()->GetCurFightTime(), battleTime) << "the battle clock stood still";
    }
    EXPECT_EQ(SoundHelps::ins()->playedUIEffectSounds, std::vector<int>{c.sound});
    EXPECT_EQ(shownEffect, c.effect);
    // The next case starts a battle of its own, so the old one is closed and given a few frames to
    // go away.
    Close("BattleFieldUI");
    RunFrames(3);
  }
  EXPECT_EQ(Faults(), 0);
}

// A banner opened again while it shows closes 1.5 s after its latest opening, not its first.
TEST_F(BattleFieldBannerWindowsTest, ABannerOpenedAgainClosesAfterItsLatestOpening) {
  for (const char* window : {"BattleFieldStartFightEffectUI", "BattleFieldMonsterTipEffectUI"}) {
    SCOPED_TRACE(window);
    ASSERT_TRUE(StartBattle());
    UIHelpsCS::OpenWindow(window, {});
    ASSERT_TRUE(RunUntil([&] { return Shown(window); }));
    RunFrames(30);  // 1 s into its display
    ASSERT_TRUE(Shown(window));
    // Counting starts at the second opening, because the display time is measured from there.
    const int reopened = engine::Time::frameCount();
    UIHelpsCS::OpenWindow(window, {});
    // The window is still shown from the first opening, so a frame must pass for the second one to
    // take effect before waiting for the close.
    RunFrames(1);
    ASSERT_TRUE(RunUntil([&] { return !Shown(window); }, 200));
    const int frames = engine::Time::frameCount() - reopened;
    // The first timer has about 15 of its 45 frames left at the second opening. If it were not
    // dropped, the count would be near 15.
    EXPECT_GE(frames, 44) << "closed by the first opening's timer";
    EXPECT_LE(frames, 48);
    Close("BattleFieldUI");
    RunFrames(3);
  }
  EXPECT_EQ(Faults(), 0);
}

TEST_F(BattleFieldBannerWindowsTest, TheBossIconIsPaintedOnlyWhereTheEffectHasAnAN) {
  ASSERT_TRUE(StartBattle());
  struct Case {
    int32_t boss;
    bool painted;
  };
  for (const Case& c : {Case{77, true}, Case{88, false}}) {
    SCOPED_TRACE(c.boss);
    UIHelpsCS::OpenWindow("BattleFieldBossTipEffectUI", c.boss);
    // The path inside the effect can be searched only once the effect has loaded, so the wait is
    // for the loaded movie and not just for the window. Everything is looked up anew each time
    // because the window may not exist yet.
    ASSERT_TRUE(RunUntil([&] {
      auto* w = Window("BattleFieldBossTipEffectUI");
      auto* fx = w ? w->GetComponentInChildren<UIEffectWidget>(true) : nullptr;
      return fx && fx->currEffectMovie() && fx->currEffectMovie()->isLoaded();
    }));
    RunFrames(2);
    // Inactive objects are searched as well, so a paint component on a hidden node would not go
    // unnoticed for boss 88.
    auto paints = Window("BattleFieldBossTipEffectUI")->GetComponentsInChildren<CommonPaintTexture>(true);
    if (!c.painted) {
      EXPECT_TRUE(paints.empty()) << "the effect shows without the icon";
    } else {
      ASSERT_EQ(paints.size(), 1u);
      EXPECT_EQ(paints[0]->gameObject()->name, "Image");
      // The address is built from the boss's fight_icon, "icon70", and names the bundle without
      // the file in it.
      EXPECT_EQ(paints[0]->url(), "Texture/UI/BattleFieldModule/icon70.tavno3d");
      CommonPaintTexture* paint = paints[0];
      // The address is set at once but the picture arrives later, so size and depth are checked
      // only after something is shown.
      ASSERT_TRUE(RunUntil([&] { return !paint->shownUrl().empty(); }, 30));
      auto* image = paints[0]->GetComponent<engine::UITexture>();
      // The effect's prefab gives no size or depth for the image, so these values come from the
      // painting.
      EXPECT_EQ(image->width, 512);
      EXPECT_EQ(image->height, 512);
      EXPECT_EQ(image->depth, 5);
    }
    ASSERT_TRUE(RunUntil([&] { return !Shown("BattleFieldBossTipEffectUI"); }, 100));
    RunFrames(3);
    // Closes the card that may follow the banner, so it does not stand over the next case.
    Close("BattleFieldBossInfoUI");
    RunFrames(3);
  }
  EXPECT_EQ(Faults(), 0);
}

TEST_F(BattleFieldBannerWindowsTest, TheBossCardOpensOncePerBossBaseAcrossBattlesAndRestarts) {
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(BossCardAfter(77));
  ASSERT_EQ(Requests("BossInfo").size(), 1u);
  // Only the start of the request is compared: window, boss id and the "!" that marks the mask.
  // Whatever follows is left open.
  EXPECT_EQ(Requests("BossInfo")[0].substr(0, 26), "BattleFieldBossInfoUI(77)!") << "with the mask";
  ASSERT_TRUE(RunUntil([&] { return Shown("BattleFieldBossInfoUI"); }));
  auto* card = dynamic_cast<BattleFieldBossInfoUI*>(Window("BattleFieldBossInfoUI"));
  ASSERT_TRUE(card);
  EXPECT_EQ(card->nameLabel->text(), "Ogre");
  EXPECT_EQ(card->descLabel->text(), "Ogre desc");
  EXPECT_EQ(card->spineModel->modelName, "Slime");
  EXPECT_EQ(card->spineModel->Depth(), 2);
  EXPECT_EQ(card->spineModel->container->transform()->localScale, engine::Vector3(2, 2, 1));
  // 90 frames are 3 s, twice the life of a banner, so a card closed by the same kind of timer
  // would be gone by now.
  RunFrames(90);
  EXPECT_TRUE(Shown("BattleFieldBossInfoUI")) << "the card stays until tapped";
  // The click goes to the mask's collider, so this also checks that the mask is wired to close the
  // card.
  engine::InputInjector::Click(card->mask.get());
  ASSERT_TRUE(RunUntil([&] { return !Shown("BattleFieldBossInfoUI"); }));
  // A second boss of that base: the banner only.
  EXPECT_FALSE(BossCardAfter(78));
  Close("BattleFieldUI");
  RunFrames(3);
  // The next battle remembers it.
  ASSERT_TRUE(StartBattle());
  // This battle starts without any reset, so the memory has to outlive the closing of the battle
  // window.
  EXPECT_FALSE(BossCardAfter(77));
  // A restart over the same preferences file remembers it too; a new base still gets its card.
  Close("BattleFieldUI");
  RunFrames(3);
  // The order matters: the file is written first, then the loaded preferences and the battle data
  // are dropped. Without the save there would be nothing to read back, and without the two resets
  // the answer could come from memory.
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  engine::PlayerPrefs::Unload();
  BattleFieldCSData::ResetForTest();
  {
    // The inner block closes the file before the next battle starts. The check on the key
    // separates a failure to write from a failure to read.
    std::ifstream f(engine::PlayerPrefs::FilePath());
    std::string text((std::istreambuf_iterator<char>(f)), {});
    EXPECT_NE(text.find("BattleFieldTipBossBaseId"), std::string::npos) << text;
  }
  ASSERT_TRUE(StartBattle());
  EXPECT_FALSE(BossCardAfter(78));
  EXPECT_TRUE(BossCardAfter(88));
  // Base ids are remembered, not boss ids: 77 and 78 both count as 70, and 88 adds 80, in the
  // order in which the cards came.
  EXPECT_EQ(BattleFieldCSData::ins()->tipBossBaseIds(), (std::vector<int32_t>{70, 80}));
  const auto cards = Requests("BossInfo");
  // Five banners over three battles have led to two cards, one for each base.
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].substr(0, 26), "BattleFieldBossInfoUI(77)!");
  EXPECT_EQ(cards[1].substr(0, 26), "BattleFieldBossInfoUI(88)!");
  EXPECT_EQ(Faults(), 0);
}

TEST_F(BattleFieldBannerWindowsTest, TheGaugeShowsTheCooldownGoneByAndIsLitUntilFull) {
  ASSERT_TRUE(StartBattle());
  engine::GameObject* go = engine::GameObject::Create("HeroSkillCdView");
  engine::GameObject* bar = engine::GameObject::Create("bar");
  engine::GameObject* light = engine::GameObject::Create("light");
  bar->transform()->SetParent(go->transform(), false);
  light->transform()->SetParent(go->transform(), false);
  auto* view = go->AddComponent<BattleFieldHeroSkillCdView>();
  view->cdProgress = engine::Ref<engine::UIProgressBar>(bar->AddComponent<engine::UIProgressBar>());
  view->lightNode = engine::Ref<engine::GameObject>(light);
  // Makes the view reachable from the scripts as a global, so the calls below take the same way as
  // the game's own scripts.
  SetGlobal("view", view);
  const float t0 = field()->GetCurFightTime();
  // The release is at the current battle time and the cool-down lasts 2 s, so the gauge is the
  // time gone by divided by 2.
  Run("view:UpdateSkillCdProgress(" + std::to_string(t0) + ", 2)");
  struct Step {
    float at;  // battle seconds after the release
    float value;
    bool lit;
  };
  // After 1 s the gauge is 1 / 2 = 0.5 and after 1.9 s it is 0.95. At 2.1 s the quotient 1.05 is
  // capped to 1 and the light goes out.
  for (const Step& s : {Step{1.0f, 0.5f, true}, Step{1.9f, 0.95f, true}, Step{2.1f, 1.0f, false}}) {
    SCOPED_TRACE(s.at);
    ASSERT_TRUE(RunToBattleTime(t0 + s.at));
    Run("view:FightUpdate()");
    // The clock moves in whole frames and may pass the wanted moment, so the strict check uses the
    // time really reached. The looser one allows 0.02, a little more than the 1/60 that one frame
    // at normal speed adds to the gauge.
    const float x = (field()->GetCurFightTime() - t0) / 2;
    EXPECT_NEAR(view->cdProgress->value(), std::min(1.0f, x), 1e-5);
    EXPECT_NEAR(view->cdProgress->value(), s.value, 0.02);
    EXPECT_EQ(light->activeSelf(), s.lit);
  }
  // No cool-down: full and dark at the very release, never NaN.
  Run("view:UpdateSkillCdProgress(" + std::to_string(field()->GetCurFightTime()) + ", 0)");
  // No battle time has passed since the release, so both the time gone by and the cool-down are 0
  // and a plain division would be 0 / 0.
  Run("view:FightUpdate()");
  EXPECT_FLOAT_EQ(view->cdProgress->value(), 1.0f);
  EXPECT_FALSE(light->activeSelf());
}

TEST_F(BattleFieldBannerWindowsTest, TheAnimationHelperActivatesAndPlaysFromTheStart) {
  engine::GameObject* go = engine::GameObject::Create("fx");
  auto* animator = go->AddComponent<engine::Animator>();
  auto* helper = go->AddComponent<BattleFieldAnimaEffectHelper>();
  // The object starts inactive, so Play has to switch it on itself; an animator on an inactive
  // object does not run.
  go->SetActive(false);
  SetGlobal("helper", helper);
  Run("helper:Play('Show')");
  EXPECT_TRUE(go->activeSelf());
  EXPECT_EQ(animator->currentState(), "Show");
  // Ten frames move the animation on, otherwise a time of 0 after the second call would prove
  // nothing.
  RunFrames(10);
  Run("helper:Play('Show')");
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0) << "from its start again";
  // The same state is asked for twice in a row and must start twice, not be skipped because it is
  // already playing.
  EXPECT_EQ(animator->playCount(), 2);
}

}  // namespace
