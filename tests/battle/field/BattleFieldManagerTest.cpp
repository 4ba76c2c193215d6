// The battle field manager on a real map: the start through the battle window, the tick, the
// pause and the fight speed, the wall's place, and a map without its template.
#include "battle/FightTickUtils.h"
#include "battle/actors/WallCharacter.h"
#include "battle/field/BattleFieldHeroSkillCdView.h"
#include "battle/field/BattleFieldTipWindows.h"
#include "battle/field/BattleFieldUI.h"
#include "effects/EffectManager.h"
#include "ui/CommonPaintTexture.h"
#include "tests/battle/BattleFieldFixture.h"

namespace {

// Every test on this fixture finds the battle already packed and only has to start it. The tests
// in the second unnamed namespace below use it too: within one source file both blocks are the
// same namespace.
class BattleFieldManagerTest : public BattleFieldTest {
 public:
  void SetUp() override {
    BattleFieldTest::SetUp();
    PackBattle();
  }
};

TEST_F(BattleFieldManagerTest, TheWindowStartsTheBattleAndTheScriptsFindTheManager) {
  ASSERT_TRUE(StartBattle());
  EXPECT_EQ(OpenedWindows(), "open : BattleFieldUI");
  EXPECT_TRUE(Lua<bool>("BattleFieldManager.ins ~= nil"));
  EXPECT_EQ(Lua<std::string>("BattleFieldManager.ins.MediatorName"), "BattleFieldManager");
  // curWave is always waveIndex plus one: before the first wave the index is -1 and the wave reads
  // 0, and a later test sets the index to 4 and reads wave 5.
  EXPECT_EQ(Lua<int>("BattleFieldManager.ins.curWave"), 0);
  EXPECT_EQ(Lua<int>("BattleFieldManager.ins.waveIndex"), -1);
  // The map's url was written with capitals; the loader found it loaded before the awake.
  auto* ui = ModuleManager::instance()->dicModules["BattleFieldUI"]->gameObject()->GetComponent<BattleFieldUI>();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->mapUrl(), "Effect/BattleMap.tavno3d");
  EXPECT_TRUE(loader->IsLoadedData_Fast(ui->mapUrl()));
  // The manager sits on the copy of the map under the window, with its roots and services.
  BattleFieldManager* f = field();
  EXPECT_EQ(f->gameObject()->transform()->parent(), ui->transform());
  // The facade hands the mediator out by its interface, so the manager is cast to that same base
  // before the two pointers are compared.
  EXPECT_EQ(engine::mvc::Facade::Current()->RetrieveMediator("BattleFieldManager").get(),
            static_cast<engine::mvc::IMediator*>(f));
  // The six hero roots, 0 to 5, each hold a plane named by their own index, so a plane hung under
  // the wrong root is not found. All six show the same picture, and a local position of zero puts
  // the plane exactly on its root.
  for (int i = 0; i < 6; ++i) {
    engine::Transform* plane = f->heroRoot(i)->transform()->Find("HeroPlane_" + std::to_string(i));
    ASSERT_NE(plane, nullptr) << i;
    EXPECT_EQ(plane->localPosition, engine::Vector3::zero());
    auto* paint = plane->gameObject()->GetComponent<CommonPaintTexture>();
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->url(), "Texture/UI/BattleFieldModule/plane1.tavno3d");
  }
  // Top effects and monster bullets share one root, so whatever walks or clears the children of
  // one also meets those of the other.
  EXPECT_EQ(f->effectTopRoot(), f->monsterBulletRoot());
  EXPECT_EQ(f->damageTipRoot()->transform()->parent()->gameObject()->name, "Build");
  EXPECT_FALSE(f->cacheRoot()->activeSelf());
  // The services have unrelated types; the casts to void* let one list hold them all, which is
  // enough for a null check.
  for (auto* service : {static_cast<void*>(f->monsterBirthLogic.get()), static_cast<void*>(f->damageLogic.get()),
                        static_cast<void*>(f->characterManager.get()), static_cast<void*>(f->characterInfoLogic.get()),
                        static_cast<void*>(f->fightTickUtils.get()), static_cast<void*>(f->aoeManager.get()),
                        static_cast<void*>(f->fetterInfo.get()), static_cast<void*>(f->talentController.get()),
                        static_cast<void*>(f->featureManager.get()), static_cast<void*>(f->gemEffectController.get()),
                        static_cast<void*>(f->endlessController.get()), static_cast<void*>(f->developEffectMgr.get())})
    EXPECT_NE(service, nullptr);
  EXPECT_EQ(Faults(), 0);
}

TEST_F(BattleFieldManagerTest, TheWallStandsAtItsHeightBelowTheMiddle) {
  ASSERT_TRUE(StartBattle());
  WallCharacter* wall = field()->wallCharacter.get();
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->transform()->parent(), field()->wallRoot()->transform());
  // The height is counted from the bottom edge while the root's origin lies in the middle, so half
  // the screen height is taken off: a uiHeight of 1280 would give 100 - 640 = -540.
  EXPECT_EQ(wall->transform()->localPosition, engine::Vector3(0, 100 - field()->uiHeight * 0.5f, 0));
  EXPECT_EQ(wall->transform()->localScale, engine::Vector3::one());
  EXPECT_DOUBLE_EQ(Lua<double>("BattleFieldManager.ins:GetWallHp()"), 1000);
  EXPECT_DOUBLE_EQ(Lua<double>("BattleFieldManager.ins:GetWallMaxHp()"), 1000);
}

// The start banner opens after 5 s of battle time: about frame 150 at speed 1, about frame 75
// after SetFightSpeed(2).
TEST_F(BattleFieldManagerTest, TheStartBannerFollowsTheBattleClock) {
  struct Case {
    float speed;
    int frames;
  };
  // Both speeds run in one test, with the window closed in between, so the second round also shows
  // that a battle can be started again after an earlier one is gone.
  for (Case c : {Case{1, 150}, Case{2, 75}}) {
    SCOPED_TRACE(c.speed);
    ASSERT_TRUE(StartBattle());
    // At speed 1 nothing is called, so the first case also pins the speed a battle starts with.
    if (c.speed != 1) Run("BattleFieldManager.ins:SetFightSpeed(" + std::to_string(c.speed) + ")");
    ClearNotes();
    // The frame counter runs on across both cases, so only the difference from this point counts.
    const int start = engine::Time::frameCount();
    ASSERT_TRUE(RunUntil([&] { return OpenedWindows().find("BattleFieldStartFightEffectUI") != std::string::npos; }, 400));
    const int frames = engine::Time::frameCount() - start;
    // The accepted ranges are 147 to 156 frames at speed 1 and 72 to 81 at speed 2. They do not
    // overlap, so a speed that is ignored fails the second case.
    EXPECT_GE(frames, c.frames - 3);
    EXPECT_LE(frames, c.frames + 6);  // the window's bundle loads in a frame or two
    // The battle clock must read about 5 s in both cases, although the second takes half the
    // frames: at 30 frames a second, a frame adds 1/30 s at speed 1 and 2/30 s at speed 2.
    EXPECT_NEAR(field()->GetCurFightTime(), 5.0f, 0.3f);
    Close("BattleFieldUI");
    RunFrames(3);
    // The manager has to be gone before the next round, or field() could still give the old
    // battle.
    EXPECT_EQ(field(), nullptr);
  }
  EXPECT_EQ(Faults(), 0);
}

// A component of the map counting the battle's broadcasts.
class BroadcastProbe : public engine::Component {
 public:
  BroadcastProbe() {
    DeclareMessage("FightUpdate", [this](const std::any&) { ++fightUpdates; });
    DeclareMessage("AniUpdate", [this](const std::any&) { ++aniUpdates; });
    DeclareMessage("FightTimeScaleUpdate", [this](const std::any&) { ++speedUpdates; });
    DeclareMessage("FightPause", [this](const std::any&) { ++pauses; });
  }
  int fightUpdates = 0, aniUpdates = 0, speedUpdates = 0, pauses = 0;
};

TEST_F(BattleFieldManagerTest, PausedFramesStandStillAndSpeedZeroStillBroadcasts) {
  ASSERT_TRUE(StartBattle());
  // The probe hangs under a root inside the map, so it counts only what the broadcast carries down
  // to the map's children. Its counts begin at zero here, after the start.
  auto* probe = field()->monsterRoot()->AddComponent<BroadcastProbe>();
  RunFrames(10);
  EXPECT_EQ(probe->fightUpdates, 10);
  EXPECT_EQ(probe->aniUpdates, 10);

  Run("BattleFieldManager.ins.isPause = true");
  // The time is read after the pause is set, so it can be compared exactly later: a paused clock
  // may not move by even a rounding step.
  const float t = Lua<float>("BattleFieldManager.ins:GetCurFightTime()");
  RunFrames(100);
  EXPECT_EQ(Lua<float>("BattleFieldManager.ins:GetCurFightTime()"), t);
  EXPECT_EQ(probe->fightUpdates, 10);

  // Speed zero differs from a pause: the ticks go on and only the clock stands still. The call
  // itself sends one FightTimeScaleUpdate.
  Run("BattleFieldManager.ins.isPause = false BattleFieldManager.ins:SetFightSpeed(0)");
  EXPECT_EQ(probe->speedUpdates, 1);
  RunFrames(30);
  EXPECT_EQ(Lua<float>("BattleFieldManager.ins:GetCurFightTime()"), t);
  EXPECT_EQ(probe->fightUpdates, 40);
  // 40 is the first 10 frames plus the 30 at speed zero, so the hundred paused frames sent no
  // AniUpdate either.
  EXPECT_EQ(probe->aniUpdates, 40);

  Run("BattleFieldManager.ins:SetFightSpeed(1)");
  RunFrames(30);
  // Thirty frames at speed 1 make one second. The small tolerance is for the rounding of thirty
  // added float steps.
  EXPECT_NEAR(Lua<float>("BattleFieldManager.ins:GetCurFightTime()"), t + 1.0f, 1e-3f);
}

class BattleFieldMapLoadTest : public BattleFieldTest {
 public:
  void SetUp() override {
    BattleFieldTest::SetUp();
    // A second map bundle of two templates, loaded by the window itself.
    Source("Effect/OtherMap.tavno3d/Left.prefab", MapTemplate("Left"));
    Source("Effect/OtherMap.tavno3d/Right.prefab", MapTemplate("Right"));
    PackBattle();
  }
  // Writes stage 2 with a map given as bundle@template: "OtherMap@Right" means the template Right
  // in Effect/OtherMap.tavno3d. It must run before StartBattle(1, 2). The text goes into a quoted
  // Lua string as it is, so it may not hold a single quote.
  void Stage(const std::string& mapRes) {
    Run("DB.stageBaseCfg[2] = { name = 'S2', hero_plane = 'p', map_res = '" + mapRes +
        "', waves = {}, tip_waves = {}, tip_boss_wave = 0, tip_boss_id = 0 }");
  }
};

TEST_F(BattleFieldMapLoadTest, AMapNotLoadedYetIsLoadedByTheWindow) {
  Stage("OtherMap@Right");
  ASSERT_TRUE(StartBattle(1, 2));
  // rfind from position 0 is a test for a prefix, so a suffix on the copy's name does no harm.
  // With two templates in the bundle, the name shows that the one asked for was taken.
  EXPECT_EQ(field()->gameObject()->name.rfind("Right", 0), 0u);
  EXPECT_EQ(Faults(), 0);
}

TEST_F(BattleFieldMapLoadTest, ABundleWithoutTheNamedTemplateLogsAndStartsNothing) {
  Stage("OtherMap@Elsewhere");
  // The bundle exists and only the template is absent, so the start fails after the load, with one
  // error that names both the bundle and the template.
  EXPECT_FALSE(StartBattle(1, 2));
  EXPECT_EQ(CountLogs(engine::LogType::Error,
                      "BattleFieldUI::OnMapLoaded with no prefab : Effect/OtherMap.tavno3d:Elsewhere"),
            1);
}

// Has no SetUp of its own, because the test packs a map that differs from the usual one.
class BattleFieldBrokenMapTest : public BattleFieldTest {};

TEST_F(BattleFieldBrokenMapTest, AMapWithoutANamedRootLogsWhatIsMissing) {
  PackBattle(MapTemplate("BattleMap", false));
  // Unlike an absent template, an incomplete map still counts as started: the window is open and
  // the manager exists, but its services were not made, which the null monsterBirthLogic shows.
  EXPECT_TRUE(StartBattle());
  EXPECT_EQ(CountLogs(engine::LogType::Error, "the map has no \"Monster\""), 1);
  EXPECT_EQ(field()->monsterBirthLogic, nullptr);
  RunFrames(3);  // an unstarted battle ticks nothing and does not fail
  EXPECT_EQ(CountLogs(engine::LogType::Exception), 0);
}

}  // namespace

namespace {

TEST_F(BattleFieldManagerTest, TheScriptSurfaceReachesTheBattle) {
  ASSERT_TRUE(StartBattle());
  // The banner windows are native module classes under their names.
  Run("BattleFieldManager.ins:GameEnd(false)");  // paused: the tick stands still from here
  // Monster 5 shares the table of monster 3, so the boss window finds a row for the id it is
  // opened with.
  Run("DB.monsterBaseCfg[5] = DB.monsterBaseCfg[3]");
  UIHelpsCS::OpenWindow("BattleFieldBossInfoUI", int32_t{5}, true);
  ASSERT_TRUE(RunUntil([&] { return OpenedWindows().find("BattleFieldBossInfoUI") != std::string::npos; }));
  Module* info = ModuleManager::instance()->dicModules["BattleFieldBossInfoUI"].get();
  ASSERT_NE(info, nullptr);
  // The cast proves that the window's name led to its own native class and not just to some
  // Module.
  EXPECT_NE(dynamic_cast<BattleFieldBossInfoUI*>(info), nullptr);
  EXPECT_EQ(Requests("BossInfo"), std::vector<std::string>{"BattleFieldBossInfoUI(5)!@0.0"});

  // The cool-down bar keeps the two values it is given.
  auto* view = field()->heroRoot(0)->AddComponent<BattleFieldHeroSkillCdView>();
  SetGlobal("view", view);
  Run("view:UpdateSkillCdProgress(3.5, 1.25)");
  // One value is read from the native field and the other through the script, so both views of the
  // component are checked.
  EXPECT_FLOAT_EQ(view->_lastReleaseTime, 3.5f);
  EXPECT_FLOAT_EQ(Lua<float>("view._cd"), 1.25f);

  // Effects may have been shown before this point, so the test compares the growth of the list and
  // its last id, not its whole content.
  const std::size_t shown = EffectManager::ins()->shownIds.size();
  Run(R"(
    local m = BattleFieldManager.ins
    m.uiWidth = 640 m.waveIndex = 4 m.bossWaveTipTypeID = 9
    m.globalHeroProps:ChangeValue(3, 102, 10) m.globalHeroProps:SetValue(5, 102, 2.5)
    m:ShowHeroSkillEffect(12, Vector3(1, 2, 0))
  )");
  EXPECT_EQ(field()->uiWidth, 640);
  EXPECT_EQ(Lua<int>("BattleFieldManager.ins.curWave"), 5);
  EXPECT_EQ(field()->bossWaveTipTypeID, 9);
  // The bag adds up over the hero types: 10 for type 3 and 2.5 for type 5 give 12.5, which reads
  // as 12 in the int form.
  EXPECT_DOUBLE_EQ(Lua<double>("BattleFieldManager.ins.globalHeroProps:GetValueDouble(102)"), 12.5);
  EXPECT_EQ(Lua<int>("BattleFieldManager.ins.globalHeroProps:GetValueInt(102)"), 12);
  // The battle is paused here, yet the scale is still 1: a pause leaves the fight speed alone.
  EXPECT_EQ(Lua<double>("BattleFieldManager.ins.fightTickUtils.timeScale"), 1.0);
  ASSERT_EQ(EffectManager::ins()->shownIds.size(), shown + 1);
  EXPECT_EQ(EffectManager::ins()->shownIds.back(), 12);
  EXPECT_EQ(Faults(), 0);
}

// The three global prop bags are writable from the scripts: a bag written takes the place of the
// manager's; anything but a bag of the right class is a script error and changes nothing.
TEST_F(BattleFieldManagerTest, TheScriptsWriteTheThreeGlobalPropBags) {
  ASSERT_TRUE(StartBattle());
  // Bags are made both by calling the class and by New. The bad writes come last, each inside
  // pcall, so their errors end there and the checks below see what the bags hold after them.
  Run(R"(
    local m = BattleFieldManager.ins
    local wall = BaseProps()
    wall:SetValue(171, 4)
    m.globalWallProps = wall
    local heroes = BattleFieldPropsManager()
    heroes:SetValue(3, 102, 10)
    heroes:SetValue(5, 102, 2.5)
    m.globalHeroProps = heroes
    local monsters = BattleFieldPropsManager.New()
    monsters:ChangeValue(7, 103, 6)
    m.globalMonsterProps = monsters
    BadNil = pcall(function() m.globalWallProps = nil end)
    BadNumber = pcall(function() m.globalHeroProps = 5 end)
    BadClass = pcall(function() m.globalMonsterProps = wall end)
  )");
  EXPECT_DOUBLE_EQ(field()->globalWallProps.GetValueDouble(171), 4);
  EXPECT_DOUBLE_EQ(field()->globalHeroProps.GetValueDouble(102), 12.5);
  EXPECT_DOUBLE_EQ(field()->globalMonsterProps.GetValueDouble(103), 6);
  EXPECT_DOUBLE_EQ(Lua<double>("BattleFieldManager.ins.globalHeroProps:GetValueDouble(102)"), 12.5);
  EXPECT_DOUBLE_EQ(Lua<double>("BattleFieldManager.ins.globalWallProps:GetValueDouble(171)"), 4);
  // The first result of pcall is false when the assignment raised an error.
  EXPECT_FALSE(Lua<bool>("BadNil"));
  EXPECT_FALSE(Lua<bool>("BadNumber"));
  EXPECT_FALSE(Lua<bool>("BadClass"));
  // The refused write offered the wall bag, which never had key 103; the 6 still being there shows
  // that the earlier bag stayed in place.
  EXPECT_DOUBLE_EQ(field()->globalMonsterProps.GetValueDouble(103), 6);
  EXPECT_EQ(Faults(), 0);
}

}  // namespace
