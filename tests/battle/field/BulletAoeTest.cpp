// Hero bullets, monster bullets and areas in a started battle: the contacts of the trigger pass,
// the hit rules per pass, the special flights, the wall's height, the area timing, bounds, life
// time and pool. The skill items record what the bullets and areas report to them.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "assets/BaseLoader.h"
#include "battle/HeroSkillItem.h"
#include "battle/MonsterSkillItem.h"
#include "battle/actors/HeroBulletCharacter.h"
#include "battle/actors/MonsterBulletCharacter.h"
#include "battle/actors/WallCharacter.h"
#include "battle/config/HeroSkillConfig.h"
#include "battle/config/SkillBulletParamConfig.h"
#include "battle/field/AoeCharacter.h"
#include "battle/field/AoeManager.h"
#include "battle/field/CharacterManager.h"
#include "battle/FightTickUtils.h"
#include "core/base/LayerNames.h"
#include "effects/EffectThing.h"
#include "engine/physics/Collider.h"
#include "tests/battle/BattleFieldFixture.h"

namespace {

using Id = CharacterPropsId;

// Run by SetUp on top of the packed tables. The tests name these rows by id and their expected
// numbers come from them, so changing a row moves the results elsewhere. Bullet rows 1 and 2
// differ just in hit_times, which is all that the hit limit cases compare. Area row 1 (begin 0.5,
// loop 1, life 3) sets the hit times 0.5, 1.625 and 2.75. Assignments such as
// DB.stageWaveCfg[101].monster_group index a table that must already exist, otherwise Lua raises
// an error. Field() is the shortcut that the Lua snippets below use to reach the running battle.
const char* kTables = R"LUA(
DB.stageWaveCfg[101].monster_group = { { birth_time = 1000, monster_id = 1, number = 1, interval = 1 } }
DB.heroBaseCfg = { [11] = { name = "H11", quality = 3, camp = 1, type = 1, model_id = 1, icon = "", cd_skill_base_id = 0 } }
DB.heroStarLevelCfg = { [11] = { [1] = { skill_ids = {}, props = {} } } }
DB.heroManualCfg = {}
DB.fetterCfg = {}
DB.heroSkillConfig = {
  [501] = { base_id = 501, type = 2, bullet_target_type = 2, damage_rate = 100 },
  [502] = { base_id = 502, type = 2, bullet_target_type = 1, damage_rate = 100 },
  [503] = { base_id = 503, type = 2, bullet_target_type = 3, damage_rate = 100 },
}
DB.modelConfig[2] = { name = "Bolt", width = 20, height = 20, center = 0, scale_x = 1, scale_y = 1 }
DB.modelConfig[3] = { name = "Blast", width = 0, height = 0, center = 0, scale_x = 2, scale_y = 3 }
DB.modelConfig[4] = { name = "Ring", width = 0, height = 0, center = 0, scale_x = 1, scale_y = 1 }
DB.bulletConfig = {
  [1] = { model_id = 2, hit_times = 0, move_speed = 600 },
  [2] = { model_id = 2, hit_times = 1, move_speed = 600 },
  [3] = { model_id = 2, hit_times = 0, move_speed = 300 },
}
DB.skillBulletParamCfg = {
  [1] = { bullet_type = 1, loop_times = 3 },
  [2] = { bullet_type = 3, loop_times = 3, damage_rate_plus = 5 },
  [3] = { bullet_type = 4 },
}
DB.skillAoeCfg = {
  [1] = { model_id = 3, begin_effect_time = 0.5, life_time = 3, loop_time = 1, box_bounding = { width = 100, height = 60 } },
  [2] = { model_id = 4, begin_effect_time = 0, life_time = 0, loop_time = 0, box_bounding = { radius = 40 } },
  [3] = { model_id = 3, begin_effect_time = 0, life_time = -1, loop_time = 0, box_bounding = { width = 100, height = 60 } },
}
DB.monsterBaseCfg[2].immune_effects = { 23 }
function Field() return BattleFieldManager.ins end
)LUA";

struct Hit {
  int32_t monsterId;
  double ratePlus;
  float time;
};

// Stands in for a hero's skill item. The handlers do not call the base class, so a report from a
// bullet or an area is written down and has no other effect through them. Tests hold it in a
// shared_ptr that must outlive the flight or area under test, because areas hold their skill
// weakly.
class RecordingSkill : public HeroSkillItem {
 public:
  // Keeps the address of the configuration entry, not a copy, so the entry must outlive the skill.
  // The target type in that entry decides how a bullet of this skill flies and what it reports.
  explicit RecordingSkill(int32_t skillId, int32_t heroId) {
    info = &HeroSkillConfig::GetSkillItemConfig(skillId);
    ownerId = heroId;
  }
  // The contact overload: one entry for each monster hit. The monster's id is stored instead of
  // its pointer, so the record can still be compared once the monster is gone.
  void OnHandlerSkillBulletHitEffect(int32_t, MonsterCharacter* monster, const engine::Vector3&,
                                     double damageRatePlus) override {
    hits.push_back({monster->info->GetValueInt(Id::Id), damageRatePlus, FightTickUtils::CurBattleTime()});
  }
  // The overload without a monster: a bullet aimed at a position reports here on arrival. Keeping
  // it apart from hits lets a test show that such a bullet touched nobody.
  void OnHandlerSkillBulletHitEffect(int32_t, const engine::Vector3& hitPosition) override {
    arrivals.push_back(hitPosition);
  }
  // One entry for each hit of an area, however many monsters it caught, so the size of aoeHits
  // counts hits and the inner vector counts monsters.
  void OnHandlerSkillAoeHitEffect(const std::vector<MonsterCharacter*>& monsters, int32_t, double) override {
    std::vector<int32_t> ids;
    for (MonsterCharacter* m : monsters) ids.push_back(m->info->GetValueInt(Id::Id));
    aoeHits.push_back({FightTickUtils::CurBattleTime(), ids});
  }
  // Both drag values start at 0. The drag test sets them before it creates the bullet, whose
  // dragMonsterSpeed is then expected to be 30.
  double GetBulletDragSpeed() const override { return dragSpeed; }
  double GetBulletDragRadius() const override { return dragRadius; }

  // Drops rates and times, so one comparison checks the number, the order and the targets of the
  // hits together.
  std::vector<int32_t> HitIds() const {
    std::vector<int32_t> out;
    for (const Hit& h : hits) out.push_back(h.monsterId);
    return out;
  }

  std::vector<Hit> hits;
  std::vector<engine::Vector3> arrivals;
  std::vector<std::pair<float, std::vector<int32_t>>> aoeHits;
  double dragSpeed = 0;
  double dragRadius = 0;
};

class RecordingMonsterSkill : public MonsterSkillItem {
 public:
  void OnHandlerSkillBulletHitEffect() override { ++arrivals; }
  int arrivals = 0;
};

class BulletAoeTest : public BattleFieldTest {
 public:
  // The order matters: the two visuals are added as sources before PackBattle, and the tables run
  // last because they change entries of a DB that must be there by then. The battle is not started
  // here, so a test can still choose its clock through Started.
  void SetUp() override {
    BattleFieldTest::SetUp();
    LayerNames::Register();
    LoadUtil::AssetBundleLoader::AddAutoDecodeUrl("Effect");
    // An area visual that plays for more than two seconds.
    Source("Effect/Ring.tavno3d/Ring.prefab",
           R"({"name": "Ring", "components": [{"type": "ParticleSystem", "fields": {"duration": 2, "startLifetime": 0.5}}]})");
    // Lasts longer than the 3 seconds of area row 1, so in the timing test the area's own life
    // time ends it and not the end of its visual.
    Source("Effect/Blast.tavno3d/Blast.prefab",
           R"({"name": "Blast", "components": [{"type": "ParticleSystem", "fields": {"duration": 5, "startLifetime": 1}}]})");
    PackBattle();
    Run(kTables);
  }

  // Must succeed before a test uses hero, Fire or Skill, since hero is null until then. A positive
  // frameStep replaces the virtual clock before the battle starts, so the whole battle runs on
  // that step; 0 leaves the fixture's clock alone. Failure is returned rather than asserted,
  // because a fatal assertion in a helper would not stop the calling test.
  bool Started(double frameStep = 0) {
    if (frameStep > 0) engine::Application::UseVirtualClock(frameStep);
    if (!(StartBattle() && RunUntil([&] { return field() && field()->wallCharacter; }, 300))) return false;
    // Star 1 is the one star level that the tables give hero 11. The hero is created through Lua,
    // then looked up from C++ by its configuration id.
    Run("Field():InitHeroPool(11):SetStar(1) Field():OnSelectHero(11)");
    hero = field()->GetHeroCharacter(11);
    return hero != nullptr;
  }

  // The id from the running hero's info, which bullets and areas take as their owner, as opposed
  // to the configuration id 11.
  int32_t HeroId() const { return hero->info->GetValueInt(Id::Id); }
  std::shared_ptr<RecordingSkill> Skill(int32_t skillId) { return std::make_shared<RecordingSkill>(skillId, HeroId()); }

  // Creates and places a bullet but gives it no course. The caller adds a direction, a target or a
  // bullet parameter afterwards, and that order matters: a homing direction is worked out from
  // where the bullet stands, and a boomerang returns to the place it was launched from.
  HeroBulletCharacter* Fire(int32_t bulletId, const std::shared_ptr<RecordingSkill>& skill, engine::Vector3 at) {
    auto info = field()->characterInfoLogic->CreateHeroBulletCharacterInfo(hero, bulletId, skill);
    HeroBulletCharacter* b = field()->characterManager->CreateHeroBulletCharacter(info);
    b->transform()->localPosition = at;
    b->ownerId = HeroId();
    return b;
  }
  // Looks the bullet up by the id it had when fired, so take that id right after Fire. A parked
  // object may still exist, which is why a pointer that is not null proves nothing. If the id no
  // longer leads to this bullet, the && stops before the object is touched.
  bool Live(HeroBulletCharacter* b, int32_t id) const {
    return field()->characterManager->GetHeroBulletCharacter(id) == b && b->gameObject()->activeInHierarchy();
  }
  static int32_t IdOf(BaseCharacter* c) { return c->info->GetValueInt(Id::Id); }

  HeroCharacter* hero = nullptr;
};

struct HitLimitCase {
  int32_t bulletId;
  size_t hits;
  bool liveAfterFirstHit;
};
class BulletHitLimitTest : public BulletAoeTest, public ::testing::WithParamInterface<HitLimitCase> {};

// Three monsters stand in line above the bullet at y 0, 150 and 300. At speed 600 and 30 frames a
// second it climbs 20 units a frame, so it covers the 500 units from -200 to the last monster in
// about 25 frames. The later 60 frames leave enough time to hit them all and fly out of the field.
TEST_P(BulletHitLimitTest, TheHitLimitEndsABulletOrLetsItPierce) {
  const HitLimitCase& c = GetParam();
  ASSERT_TRUE(Started());
  std::vector<int32_t> ids;
  for (float y : {0.0f, 150.0f, 300.0f}) ids.push_back(IdOf(MakeMonster({}, {0, y, 0})));
  auto skill = Skill(501);
  HeroBulletCharacter* b = Fire(c.bulletId, skill, {0, -200, 0});
  const int32_t bulletId = IdOf(b);
  b->SetDirection({0, 1, 0}, true);
  ASSERT_TRUE(RunUntil([&] { return !skill->hits.empty(); }, 60));
  RunFrames(1);
  EXPECT_EQ(Live(b, bulletId), c.liveAfterFirstHit);
  RunFrames(60);
  EXPECT_EQ(skill->hits.size(), c.hits);
  // The monsters were made from bottom to top, so the expected hits are the first c.hits ids: all
  // three for the piercing bullet, the lowest one for the limited bullet.
  EXPECT_EQ(skill->HitIds(), std::vector<int32_t>(ids.begin(), ids.begin() + static_cast<long>(c.hits)));
  // Read after the flight: the counter in the info must match the reports the skill received.
  EXPECT_EQ(b->info->GetValueInt(Id::HitTimes), static_cast<int32_t>(c.hits));
  EXPECT_FALSE(Live(b, bulletId)) << "gone: limit reached or out of the field";
  EXPECT_EQ(Faults(), 0);
}

// MaxHitTimes 0 pierces every monster on the way; 1 ends at the first.
INSTANTIATE_TEST_SUITE_P(MaxHitTimes, BulletHitLimitTest,
                         ::testing::Values(HitLimitCase{1, 3, true}, HitLimitCase{2, 1, false}));

// Bullet row 1 has no hit limit, so a second hit would be allowed by the count. That leaves the
// rule of one hit per monster and pass as the reason for the single hit expected after the second
// contact.
TEST_F(BulletAoeTest, AMonsterTouchedTwiceInOnePassIsHitOnce) {
  ASSERT_TRUE(Started());
  MonsterCharacter* m = MakeMonster({}, {0, 0, 0});
  auto skill = Skill(501);
  HeroBulletCharacter* b = Fire(1, skill, {0, -100, 0});
  b->SetDirection({0, 1, 0}, true);
  ASSERT_TRUE(RunUntil([&] { return !skill->hits.empty(); }, 30));
  // Away from the bullet for a frame (the pair separates), then back onto it: a new contact.
  m->transform()->localPosition = {500, 0, 0};
  RunFrames(2);
  m->transform()->localPosition = b->transform()->localPosition;
  RunFrames(2);
  EXPECT_EQ(skill->hits.size(), 1u);
  EXPECT_EQ(Faults(), 0);
}

// A change of leg starts a new pass, which makes the same monster hittable again. The boomerang
// therefore reports it twice, out and back, and the loop with loop_times 3 reports it three times.
TEST_F(BulletAoeTest, ABoomerangHitsAgainOnItsWayBackAndALoopOnEachLeg) {
  ASSERT_TRUE(Started());
  MonsterCharacter* m = MakeMonster({}, {0, 0, 0});
  // Wide enough for every random x of a loop leg.
  m->boxCollider()->size = {4000, 80, 1};
  const int32_t mid = IdOf(m);

  auto boomerang = Skill(501);
  HeroBulletCharacter* b = Fire(1, boomerang, {0, -300, 0});
  const int32_t bid = IdOf(b);
  b->SetDirection({0, 1, 0}, true);
  b->SetBulletParam(&SkillBulletParamConfig::GetSkillBulletParamItemConfig(3), 0);
  ASSERT_TRUE(RunUntil([&] { return !Live(b, bid); }, 300));
  EXPECT_EQ(boomerang->HitIds(), (std::vector<int32_t>{mid, mid}));
  EXPECT_TRUE(b->isBack());
  EXPECT_NEAR(b->transform()->localPosition.y, -300, 0.01) << "back where it was launched";

  auto loop = Skill(501);
  HeroBulletCharacter* l = Fire(1, loop, {0, -300, 0});
  const int32_t lid = IdOf(l);
  l->SetBulletParam(&SkillBulletParamConfig::GetSkillBulletParamItemConfig(1), 0);
  EXPECT_EQ(l->loopTimes(), 3);
  ASSERT_TRUE(RunUntil([&] { return !Live(l, lid); }, 600));
  EXPECT_EQ(loop->HitIds(), (std::vector<int32_t>{mid, mid, mid})) << "one hit per leg";
  EXPECT_EQ(Faults(), 0);
}

// The bullet goes on to the nearest other monster. From m1 at y 0, m2 is 300 away and m3 450, so
// m2 is next; from m2, m3 is 150 away and m1 300, so it moves on to m3 instead of turning back.
// The third hit uses up loop_times 3 and ends the flight.
TEST_F(BulletAoeTest, ABounceHitsThreeMonstersWithARisingRateThenEnds) {
  ASSERT_TRUE(Started());
  MonsterCharacter* m1 = MakeMonster({}, {0, 0, 0});
  MonsterCharacter* m2 = MakeMonster({}, {0, 300, 0});
  MonsterCharacter* m3 = MakeMonster({}, {0, 450, 0});  // nearer to m2 than m1 is
  auto skill = Skill(502);
  // Set before SetBulletParam. The 2 is added to the row's damage_rate_plus of 5, and the sum of 7
  // is added again at each bounce, giving 0, 7 and 14.
  skill->skillExtraInfo.extraProps.SetValue(Id::SpecialBulletDamageRatePlus, 2);
  HeroBulletCharacter* b = Fire(1, skill, {0, -300, 0});
  const int32_t bid = IdOf(b);
  b->SetTargetId(IdOf(m1));
  b->SetBulletParam(&SkillBulletParamConfig::GetSkillBulletParamItemConfig(2), 0);
  ASSERT_TRUE(RunUntil([&] { return !Live(b, bid); }, 300));
  ASSERT_EQ(skill->HitIds(), (std::vector<int32_t>{IdOf(m1), IdOf(m2), IdOf(m3)}));
  EXPECT_EQ(skill->hits[0].ratePlus, 0);
  EXPECT_EQ(skill->hits[1].ratePlus, 7) << "5 + 609 of 2";
  EXPECT_EQ(skill->hits[2].ratePlus, 14);
  EXPECT_EQ(Faults(), 0);
}

TEST_F(BulletAoeTest, AHomingTargetDeadOrGoneGivesStraightUpAndOneDyingInFlightKeepsTheLine) {
  ASSERT_TRUE(Started());
  MonsterCharacter* alive = MakeMonster({}, {300, -200, 0});
  // Placed to the left at the bullet's height, so aiming at it would give (-1, 0, 0). That cannot
  // be confused with the straight up expected for a dead target.
  MonsterCharacter* dead = MakeMonster({{Id::Hp, 0}}, {-300, -200, 0});
  struct Case {
    const char* what;
    int32_t target;
    engine::Vector3 dir;
  };
  const Case cases[] = {
      {"a live monster", IdOf(alive), {1, 0, 0}},
      {"a dead monster", IdOf(dead), {0, 1, 0}},
      {"no such monster", 987654, {0, 1, 0}},
  };
  auto skill = Skill(502);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeroBulletCharacter* b = Fire(1, skill, {0, -200, 0});
    b->SetTargetId(c.target);
    // Checked without running a frame: SetTargetId itself must set the direction.
    EXPECT_EQ(b->GetDirection(), c.dir);
    // Clears the bullet away before the next case, so no earlier one is still flying when the
    // clock runs below.
    field()->RemoveCharacter(IdOf(b));
  }

  // Aimed at (300, 300) from (0, 0); the target dies after one step: the bullet keeps its line.
  MonsterCharacter* far = MakeMonster({}, {300, 300, 0});
  HeroBulletCharacter* b = Fire(1, skill, {0, 0, 0});
  b->SetTargetId(IdOf(far));
  RunFrames(1);
  engine::Vector3 dir = b->GetDirection();
  far->info->SetValue(Id::Hp, 0);
  // Moved to the other side as well as killed. A bullet that still followed it would turn left,
  // and the checks for equal x and y movement and for a positive x would fail.
  far->transform()->localPosition = {-300, 0, 0};
  engine::Vector3 p0 = b->transform()->localPosition;
  RunFrames(3);
  EXPECT_EQ(b->GetDirection(), dir);
  engine::Vector3 moved = b->transform()->localPosition - p0;
  EXPECT_NEAR(moved.x, moved.y, 1e-3) << "still along the diagonal";
  EXPECT_GT(moved.x, 0);
  EXPECT_EQ(Faults(), 0);
}

// Near and immune stand 60 units from the centre on opposite sides, both inside the radius of 100,
// so distance cannot explain why the immune one stays. Far, at 200, is outside. All three share
// the centre's y of 10, which makes the pull purely horizontal: after three frames near has gone
// from 60 to 57.
TEST_F(BulletAoeTest, ADragPullsTheMonstersWithinItsRadiusTowardTheBoxCentreExceptTheImmune) {
  ASSERT_TRUE(Started());
  MonsterCharacter* near = MakeMonster({}, {60, 10, 0});
  MonsterCharacter* far = MakeMonster({}, {200, 10, 0});
  field()->OnMonsterBirth(field()->characterInfoLogic->CreateMonsterCharacterInfo(2), {-60, 10, 0});
  // The birth call hands back no character here, so the new monster is taken from the end of the
  // list. Read it before another monster is made.
  MonsterCharacter* immune = Monsters().back();
  auto skill = Skill(501);
  skill->dragSpeed = 30;
  skill->dragRadius = 100;
  HeroBulletCharacter* b = Fire(3, skill, {0, 0, 0});
  // With a direction of its own, row 3 would move 10 units a frame and carry the centre of the
  // pull along.
  b->SetDirection({0, 0, 0}, false);  // it stays where it is; the box centre is (0, 10)
  EXPECT_EQ(b->dragMonsterSpeed(), 30);
  RunFrames(3);
  EXPECT_NEAR(near->transform()->localPosition.x, 60 - 3 * 30 / 30.0f, 1e-3) << "one unit a frame";
  EXPECT_NEAR(near->transform()->localPosition.y, 10, 1e-3);
  EXPECT_EQ(far->transform()->localPosition.x, 200);
  EXPECT_EQ(immune->transform()->localPosition.x, -60);
  EXPECT_EQ(Faults(), 0);
}

// The monster at y 0 lies on the path from -200 to 200, so an empty hits list shows that it was
// passed through. The boomerang parameter must not turn the bullet back either: it ends at the
// first arrival.
TEST_F(BulletAoeTest, ATargetPositionBulletPassesThroughMonstersAndReportsOneArrival) {
  ASSERT_TRUE(Started());
  MakeMonster({}, {0, 0, 0});
  auto skill = Skill(503);
  HeroBulletCharacter* b = Fire(1, skill, {0, -200, 0});
  const int32_t bid = IdOf(b);
  b->SetDirection({0, 1, 0}, true);
  b->SetEndPosition({0, 200, 5});
  b->SetBulletParam(&SkillBulletParamConfig::GetSkillBulletParamItemConfig(3), 0);  // a boomerang too
  ASSERT_TRUE(RunUntil([&] { return !Live(b, bid); }, 120));
  EXPECT_TRUE(skill->hits.empty());
  ASSERT_EQ(skill->arrivals.size(), 1u);
  // The end position was given with z 5, but the arrival is reported with z 0.
  EXPECT_EQ(skill->arrivals[0], engine::Vector3(0, 200, 0));
  EXPECT_EQ(Faults(), 0);
}

// Row 3 moves 10 units a frame. From 5 above the wall the first step would end 5 below it, so the
// bullet is held at the wall's height, and the next step reports and ends it. A bullet that starts
// at the wall or below it ends on its first step.
TEST_F(BulletAoeTest, AMonsterBulletAtOrBelowTheWallEndsAtOnceAndOneAboveOnTheStepAfterReachingIt) {
  ASSERT_TRUE(Started());
  const float wallY = field()->wallCharacter->transform()->localPosition.y;
  struct Case {
    const char* what;
    float y;
    int framesToEnd;
  };
  const Case cases[] = {{"at the wall", wallY, 1}, {"below it", wallY - 10, 1}, {"5 above it", wallY + 5, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto skill = std::make_shared<RecordingMonsterSkill>();
    auto info = field()->characterInfoLogic->CreateMonsterBulletCharacterInfo(3, skill);
    MonsterBulletCharacter* b = field()->characterManager->CreateMonsterBulletCharacter(info);
    b->transform()->localPosition = {40, c.y, 0};
    b->SetDirection({0, -1, 0});
    EXPECT_NEAR(b->transform()->localEulerAngles().z, 0, 1e-3) << "straight down has rotation 0";
    // Runs for the frames before the last one: not at all when framesToEnd is 1, once for the
    // bullet that starts above the wall.
    for (int f = 1; f < c.framesToEnd; ++f) {
      RunFrames(1);
      EXPECT_EQ(skill->arrivals, 0);
      EXPECT_EQ(b->transform()->localPosition.y, wallY) << "never below the wall";
    }
    RunFrames(1);
    EXPECT_EQ(skill->arrivals, 1);
    EXPECT_EQ(field()->characterManager->GetCharacter(IdOf(b)), nullptr);
    // More frames after the end, to show that the arrival is not reported a second time.
    RunFrames(2);
    EXPECT_EQ(skill->arrivals, 1);
  }
  EXPECT_EQ(Faults(), 0);
}

// The next hit needs more than loop_time since the last one. After 0.5, the tick at 1.5 is exactly
// 1 second later and does not count, so the hit falls at 1.625; in the same way 2.625 is passed
// over for 2.75. The next would come after the end at 3.0. The step of 0.125 is exact in binary,
// which is why the times can be compared without a tolerance.
TEST_F(BulletAoeTest, AnAreaHitsAtItsBeginTimeThenMoreThanALoopLaterAndEndsWithoutAHit) {
  ASSERT_TRUE(Started(0.125));
  MakeMonster({}, {10, 0, 0});
  auto skill = Skill(501);
  AoeCharacter* aoe = field()->aoeManager->CreateAoe(1, HeroId(), skill.get(), {0, 0, 0}, nullptr);
  const float t0 = aoe->createTime();
  std::vector<float> ends;
  // Stops in the frame in which the area goes, so the battle time read below is the time of its
  // removal. The limit of 40 frames is 5 seconds, well beyond the life of 3.
  for (int i = 0; i < 40 && field()->aoeManager->aoeCount() > 0; ++i) RunFrames(1);
  EXPECT_EQ(field()->aoeManager->aoeCount(), 0);
  std::vector<float> at;
  for (const auto& h : skill->aoeHits) at.push_back(h.first - t0);
  EXPECT_EQ(at, (std::vector<float>{0.5f, 1.625f, 2.75f}));
  ASSERT_FALSE(skill->aoeHits.empty());
  EXPECT_EQ(skill->aoeHits[0].second.size(), 1u);
  // Removed in the tick at 3.0: parked.
  EXPECT_EQ(field()->aoeManager->parkedCount(1), 1);
  EXPECT_FLOAT_EQ(field()->GetCurFightTime() - t0, 3.0f);
  EXPECT_EQ(Faults(), 0);
}

struct LifeCase {
  double plus;
  bool boundToVisual;
};
class AoeLifeTimeTest : public BulletAoeTest, public ::testing::WithParamInterface<LifeCase> {};

// Area row 2 has life_time 0. With a bonus of 0 the sum stays 0 and the visual decides the end;
// with a bonus of 2 the area lives 0 + 2 = 2 seconds, while the visual, with 2 seconds of emission
// and particles living 0.5, is still playing.
TEST_P(AoeLifeTimeTest, ALifeTimeOfZeroFollowsTheVisualUnlessTheSkillAddsToIt) {
  const LifeCase& c = GetParam();
  ASSERT_TRUE(Started());
  auto skill = Skill(501);
  skill->skillExtraInfo.extraProps.SetValue(Id::AoeLifeTimePlus, c.plus);
  AoeCharacter* aoe = field()->aoeManager->CreateAoe(2, HeroId(), skill.get(), {0, 0, 0}, nullptr);
  EXPECT_EQ(aoe->checkEndWithEffect(), c.boundToVisual);
  const float t0 = aoe->createTime();
  ASSERT_TRUE(RunUntil([&] { return field()->aoeManager->aoeCount() == 0; }, 200));
  float life = field()->GetCurFightTime() - t0;
  if (c.boundToVisual) {
    EXPECT_TRUE(aoe->isEnd()) << "ended by its visual's play end";
    EXPECT_GT(life, 2.0f);
  } else {
    EXPECT_FALSE(aoe->isEnd()) << "the visual plays on: the time ends it";
    EXPECT_GE(life, 2.0f);
    // The end is noticed on a tick, so it may come up to one frame of 1/30 second late; the rest
    // is room for rounding.
    EXPECT_LT(life, 2.0f + 1 / 30.0f + 1e-4f);
  }
  EXPECT_EQ(skill->aoeHits.size(), 1u) << "loop 0: one hit";
  EXPECT_EQ(Faults(), 0);
}

// Prop 612 of 0: until the visual has played; of 2: two seconds.
INSTANTIATE_TEST_SUITE_P(Prop612, AoeLifeTimeTest, ::testing::Values(LifeCase{0, true}, LifeCase{2, false}));

// The bonus is a percentage: 100 x 60 grows by 1.5 to 150 x 90. The first monster is inside only
// with the bonus. The second lies exactly on the enlarged edge and must be left out, so the
// comparison with the half size is strict.
TEST_F(BulletAoeTest, AScaleBonusOf50MakesTheBoundsAndTheVisualHalfAgainAsLarge) {
  ASSERT_TRUE(Started());
  MonsterCharacter* inside = MakeMonster({}, {60, 0, 0});   // |dx| 60 < 75, not < 50
  MakeMonster({}, {0, 45, 0});                              // |dy| 45 = 60 x 1.5 / 2: on the edge
  auto skill = Skill(501);
  skill->skillExtraInfo.extraProps.SetValue(Id::AoeModelScaleRate, 50);
  AoeCharacter* aoe = field()->aoeManager->CreateAoe(3, HeroId(), skill.get(), {0, 0, 0}, nullptr);
  EXPECT_EQ(aoe->boxBounding().width, 150);
  EXPECT_EQ(aoe->boxBounding().height, 90);
  RunFrames(1);
  ASSERT_EQ(skill->aoeHits.size(), 1u);
  EXPECT_EQ(skill->aoeHits[0].second, (std::vector<int32_t>{IdOf(inside)}));
  ASSERT_NE(aoe->effectThing(), nullptr);
  // The scale of the visual is checked after loading, since the visual may arrive some frames
  // after the area itself.
  ASSERT_TRUE(RunUntil([&] { return aoe->effectThing()->isLoaded(); }, 30));
  EXPECT_EQ(aoe->effectThing()->transform()->localScale, engine::Vector3(3, 4.5f, 1)) << "model scale 2, 3 x 1.5";
  EXPECT_EQ(Faults(), 0);
}

// The casting skill goes (its hero removed) while the area's visual still loads: the visual's scale
// then has no skill bonus and the area's hit calls nothing (the skill is held weakly).
TEST_F(BulletAoeTest, AnAreaWhoseSkillIsGoneBeforeItsVisualLoadsScalesWithoutIt) {
  ASSERT_TRUE(Started());
  MakeMonster({}, {10, 0, 0});
  auto skill = Skill(501);
  skill->skillExtraInfo.extraProps.SetValue(Id::AoeModelScaleRate, 50);
  // Forces a real load. A cached visual could be ready at once, and its scale would then be set
  // while the skill is still alive.
  EffectThing::ClearAllCache();
  AoeCharacter* aoe = field()->aoeManager->CreateAoe(3, HeroId(), skill.get(), {0, 0, 0}, nullptr);
  ASSERT_NE(aoe->effectThing(), nullptr);
  ASSERT_FALSE(aoe->effectThing()->isLoaded()) << "the visual must still be loading";
  std::weak_ptr<RecordingSkill> gone = skill;
  skill.reset();
  // Shows that the area keeps no owning reference; with one, the skill would live on and the case
  // would not be tested.
  ASSERT_TRUE(gone.expired());
  ASSERT_TRUE(RunUntil([&] { return aoe->effectThing()->isLoaded(); }, 30));
  EXPECT_EQ(aoe->effectThing()->transform()->localScale, engine::Vector3(2, 3, 1)) << "no bonus of a gone skill";
  EXPECT_EQ(Faults(), 0);
}

// Parks 41 areas of one configuration against a limit of 40, takes one back, then destroys the
// battle with areas still parked and one live.
TEST_F(BulletAoeTest, The41stAreaOfAConfigurationIsDestroyedAndTheCacheGoesWithTheBattle) {
  ASSERT_TRUE(Started());
  auto skill = Skill(501);
  AoeManager* aoes = field()->aoeManager.get();
  // Refs turn null when their object is destroyed, so the test can ask about areas that may be
  // gone; plain pointers would dangle.
  std::vector<engine::Ref<AoeCharacter>> made;
  std::vector<int32_t> ids;
  for (int i = 0; i < 41; ++i) {
    AoeCharacter* a = aoes->CreateAoe(3, HeroId(), skill.get(), {0, 0, 0}, nullptr);
    made.emplace_back(a);
    ids.push_back(a->insId);
  }
  EXPECT_EQ(ids.front(), 1);
  EXPECT_EQ(ids.back(), 41);
  for (int32_t id : ids) aoes->RemoveAoe(id);
  // Id 41 has just been removed. The second call must leave the counts alone and log one warning.
  aoes->RemoveAoe(ids.back());  // not live any more: nothing
  EXPECT_EQ(CountLogs(engine::LogType::Warning, "not live is ignored: 41"), 1);
  RunFrames(1);
  EXPECT_EQ(aoes->aoeCount(), 0);
  EXPECT_EQ(aoes->parkedCount(3), 40);
  EXPECT_FALSE(made.back()) << "the 41st was destroyed";
  EXPECT_TRUE(made.front());
  EXPECT_FALSE(made.front()->gameObject()->activeInHierarchy());
  EXPECT_EQ(made.front()->transform()->parent(), aoes->cacheRoot()->transform());

  // Reuse: the oldest parked one, with a new instance id.
  AoeCharacter* again = aoes->CreateAoe(3, HeroId(), skill.get(), {5, 6, 0}, field()->gameObject());
  // Areas are reused in the order they were parked, so the first one made comes back. It gets the
  // next id, 42, and not its old 1, so an id kept from its earlier life cannot reach it.
  EXPECT_EQ(again, made.front().get());
  EXPECT_EQ(again->insId, 42);
  EXPECT_EQ(again->transform()->localPosition, engine::Vector3(5, 6, 0));
  EXPECT_EQ(aoes->parkedCount(3), 39);

  engine::Ref<engine::GameObject> cache(aoes->cacheRoot());
  ASSERT_TRUE(cache);
  // A Lua global outlives the battle, so the script still holds the manager once the battle is
  // gone. Reading it must then raise a Lua error, which pcall turns into false, rather than reach
  // freed memory.
  Run("Kept = Field().aoeManager");
  EXPECT_EQ(Lua<int>("Kept.aoeCount"), 1);
  engine::Destroy(field()->gameObject());
  RunFrames(2);
  EXPECT_FALSE(Lua<bool>("pcall(function() return Kept.aoeCount end)")) << "a kept manager of a gone battle";
  EXPECT_EQ(BattleFieldManager::ins, nullptr);
  EXPECT_FALSE(cache) << "CacheAoe goes with the battle field";
  // The second area is checked because the first was taken out of the cache again above, while
  // this one was still parked when the battle ended.
  EXPECT_FALSE(made[1]) << "and what was parked under it";
  EXPECT_EQ(engine::GameObject::Find("CacheAoe", true), nullptr);
  EXPECT_EQ(Faults(), 0);
}

}  // namespace
