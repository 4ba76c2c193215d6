// The six hero slots of a started battle, driven from the scripts: placing, levelling, removing,
// the sounds, the list-change hook, the bond update, the camp bags and the per-hero queries.
#include <string>
#include <vector>

#include "battle/actors/HeroCharacter.h"
#include "battle/bonus/FetterInfo.h"
#include "assets/BaseLoader.h"
#include "battle/field/CharacterManager.h"
#include "effects/UEffectMovie.h"
#include "effects/UIEffectWidget.h"
#include "sound/SoundHelps.h"
#include "sound/SoundManager.h"
#include "tests/battle/BattleFieldFixture.h"

namespace {

// Types 11 to 17 in the pool; 11 and 13 of camp 2, the others of camp 1. Bond 1 lists 11, 12 and 13.
const char* kHeroTables = R"LUA(
DB.heroBaseCfg = {}
DB.heroStarLevelCfg = {}
DB.battleFieldSoundCfg = {}
for t = 11, 17 do
  DB.battleFieldSoundCfg[t] = { skill_sounds = {} }
  DB.heroBaseCfg[t] = { name = "H" .. t, quality = 3, camp = (t == 11 or t == 13) and 2 or 1, type = 1,
                        model_id = 1, icon = "", cd_skill_base_id = 0 }
  DB.heroStarLevelCfg[t] = { [1] = { skill_ids = {}, props = {} } }
end
DB.heroFightLevelCfg = {}
for l = 1, 5 do DB.heroFightLevelCfg[l] = { attack_multi = 1, attack_speed_multi = 1 } end
DB.heroManualCfg = { [1] = { desc = "trio", type_ids = { { 11 }, { 12 }, { 13 } } } }
DB.fetterCfg = { [1] = { effect_list = { { count = 2, effect_ids = { 1 } } } } }
DB.fetterEffectCfg = { [1] = { effect_type = 14, param_key = 101, param_value1 = 10 } }
function Field() return BattleFieldManager.ins end
function Pool(...)
  for _, t in ipairs({ ... }) do Field():InitHeroPool(t):SetStar(1) end
end
)LUA";

// Fixture for the slot tests. Calls go in as Lua text through the kHeroTables helpers Field() and
// Pool(), and results are read back either through Lua<T> or straight from field(). A test calls
// Started() first, since Field() is the running battle and the hero pool belongs to it, then
// places heroes with Select() and compares Slots(), Sounds() and the bond counts.
class HeroSlotsTest : public BattleFieldTest {
 public:
  void SetUp() override {
    BattleFieldTest::SetUp();
    // The heroes' fighting effect, found by the loader's folder rule for "Effect" as at start-up.
    LoadUtil::AssetBundleLoader::AddAutoDecodeUrl("Effect");
    Source("Effect/Fight.tavno3d/Fight.prefab",
           R"({"name": "Fight", "components": [{"type": "ParticleSystem", "fields": {"duration": 1, "startLifetime": 1}}]})");
    PackBattle();
    Run(kHeroTables);
    // The sound helper is a singleton that outlives a battle. Without this reset, sounds of an
    // earlier test would still be listed, and the tests that expect an empty or exact list without
    // clearing it first would fail.
    SoundHelps::ResetForTest();
  }

  // Waits for the wall, with a limit of 300, before filling the pool. It returns a bool because a
  // gtest ASSERT cannot be used in a function that returns a value; callers wrap it in ASSERT_TRUE
  // so that nothing runs against a null field(). Types 11 to 17 are one more than the six slots,
  // which leaves 17 as the type that finds no room.
  bool Started() {
    if (!(StartBattle() && RunUntil([&] { return field() && field()->wallCharacter; }, 300))) return false;
    Run("Pool(11, 12, 13, 14, 15, 16, 17)");
    return true;
  }

  // The type on each slot, 0 where empty.
  std::vector<int32_t> Slots() const {
    // The index in the result is the slot, so the vector always has one entry per slot and an
    // expected value must spell out the zeros too. A hero without info reads as 0, the same as an
    // empty slot.
    std::vector<int32_t> out;
    for (const auto& h : field()->heroCharacters) out.push_back(h && h->info ? h->info->typeId : 0);
    return out;
  }
  // Hands out the live list, not a copy: tests clear it through this reference just before the
  // call whose sounds they want to see alone.
  std::vector<int>& Sounds() { return SoundHelps::ins()->playedUIEffectSounds; }
  void Select(int32_t t) { Run("Field():OnSelectHero(" + std::to_string(t) + ")"); }
  int32_t Level(int32_t t) { return Lua<int32_t>("Field():GetHeroFightLevel(" + std::to_string(t) + ")"); }
  // Counts over the whole log kept so far, matching by substring. Tests that expect a new line
  // compare with a count taken beforehand.
  int Warnings(const std::string& part) const {
    int n = 0;
    for (const auto& l : logs)
      if (l.type == engine::LogType::Warning && l.text.find(part) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(HeroSlotsTest, ANewTypeTakesTheLowestFreeSlotWithSound11AndTheBondsFollow) {
  ASSERT_TRUE(Started());
  Select(11);
  Select(12);
  Select(13);
  // Leaves a gap: 11, 12 and 13 took slots 0, 1 and 2, so slots 1, 3, 4 and 5 are free now. The
  // next hero must go to 1, not behind the last one at 3.
  Run("Field():OnRemoveHero(12)");
  ASSERT_EQ(Slots(), (std::vector<int32_t>{11, 0, 13, 0, 0, 0}));
  // Both sound records are emptied here, after the three placements and the removal, so that the
  // checks below see only what placing 14 plays.
  Sounds().clear();
  SoundManager::ins()->ClearAll();
  Select(14);
  EXPECT_EQ(Slots(), (std::vector<int32_t>{11, 14, 13, 0, 0, 0}));
  EXPECT_EQ(Sounds(), (std::vector<int>{11}));
  ASSERT_EQ(SoundManager::ins()->soundList.size(), 1u);
  EXPECT_EQ(SoundManager::ins()->soundList[0]->url, "Sound/Effect/hero_place.tavno3d");
  HeroCharacter* hero = field()->heroCharacters[1].get();
  // The slot number is held in three places that must agree: the index in heroCharacters, the
  // hero's own posIndex and the slot root it is parented to.
  EXPECT_EQ(hero->heroInfo()->posIndex, 1);
  EXPECT_EQ(hero->transform()->parent(), field()->heroRoot(1)->transform());
  EXPECT_EQ(Level(14), 1);
  // The bond of 11, 12, 13 counts the two of them on the field; the damage list follows the slots.
  EXPECT_EQ(field()->fetterInfo->fetterDic, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}}));
  EXPECT_EQ(field()->GetDamageCountTypeIdList(), (std::vector<int32_t>{11, 14, 13}));
  EXPECT_EQ(Faults(), 0);
}

TEST_F(HeroSlotsTest, ATypeAlreadyOnTheFieldLevelsUpWithSound12AndNoBondUpdate) {
  ASSERT_TRUE(Started());
  Select(11);
  Select(12);
  // Guards the check at the end: if the bonds were empty already, clearing them and finding them
  // empty would prove nothing.
  ASSERT_FALSE(field()->fetterInfo->fetterDic.empty());
  field()->fetterInfo->fetterDic.clear();  // an update would rebuild it
  Sounds().clear();
  // The instance id tells levelling from replacing. A hero removed and placed again would show the
  // same type on the same slot, but under a new id.
  const int32_t id = field()->heroCharacters[1]->info->id;
  Select(12);
  EXPECT_EQ(Level(12), 2);
  EXPECT_EQ(Level(11), 1);
  EXPECT_EQ(field()->heroCharacters[1]->info->id, id) << "the same hero";
  EXPECT_EQ(Slots(), (std::vector<int32_t>{11, 12, 0, 0, 0, 0}));
  EXPECT_EQ(Sounds(), (std::vector<int>{12}));
  // Levelling changes no membership, so the bond counts stay as they were left, here the emptied
  // list.
  EXPECT_TRUE(field()->fetterInfo->fetterDic.empty()) << "no bond update";
  // Up to the camp's maximum of 5.
  for (int i = 0; i < 5; ++i) Select(12);
  EXPECT_EQ(Level(12), 5);
  EXPECT_EQ(Faults(), 0);
}

TEST_F(HeroSlotsTest, WithAllSixTakenNothingIsPlacedYetTheHookAndTheBondUpdateRun) {
  ASSERT_TRUE(Started());
  for (int32_t t = 11; t <= 16; ++t) Select(t);
  ASSERT_EQ(Slots(), (std::vector<int32_t>{11, 12, 13, 14, 15, 16}));
  // Taken with the field full. An equal count after the refused selection shows that no actor was
  // created for 17 and then left without a slot.
  const int count = field()->characterManager->characterCount();
  field()->fetterInfo->fetterDic.clear();
  field()->damageLogic = std::make_unique<DamageLogic>();  // an empty type list until the hook runs
  Sounds().clear();
  Select(17);
  EXPECT_EQ(Slots(), (std::vector<int32_t>{11, 12, 13, 14, 15, 16}));
  EXPECT_EQ(field()->characterManager->characterCount(), count);
  EXPECT_TRUE(Sounds().empty());
  // Rebuilt from the six standing heroes although none was added: 11, 12 and 13 belong to bond 1,
  // which gives 3.
  EXPECT_EQ(field()->fetterInfo->fetterDic, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}}));
  EXPECT_EQ(field()->GetDamageCountTypeIdList(), (std::vector<int32_t>{11, 12, 13, 14, 15, 16}));
  EXPECT_EQ(Lua<int32_t>("Field():GetFightHeroCount()"), 6);
  EXPECT_EQ(Faults(), 0);
}

TEST_F(HeroSlotsTest, ATypeOutsideThePoolIsNeitherPlacedNorHeard) {
  ASSERT_TRUE(Started());
  // 99 was never put in the pool, so both ways of placing it must do nothing. Type 11 is in the
  // pool but not on the field, so removing it must be silent as well.
  Select(99);
  Run("Field():OnSelectDemoHero(99, 1, 0)");
  Run("Field():OnRemoveHero(11)");
  EXPECT_EQ(Slots(), (std::vector<int32_t>(6, 0)));
  EXPECT_TRUE(Sounds().empty());
  EXPECT_TRUE(Lua<bool>("Field():GetHeroItem(99) == nil"));
  EXPECT_EQ(Lua<int32_t>("Field():GetHeroItem(12).typeId"), 12);
  // A second InitHeroPool of a type hands out a fresh record in place of the filled one.
  Run("Field():InitHeroPool(12):SetStar(3)");
  EXPECT_EQ(Lua<int32_t>("Field():GetHeroItem(12).star"), 3);
  EXPECT_EQ(Lua<int32_t>("Field():InitHeroPool(12).star"), 1);
  EXPECT_EQ(Lua<int32_t>("Field():GetHeroItem(12).star"), 1);
  EXPECT_EQ(Faults(), 0);
}

TEST_F(HeroSlotsTest, ARemovedHeroTakesItsGrantsAlongAndComesBackAsANewInstance) {
  ASSERT_TRUE(Started());
  Select(11);
  Select(12);
  Select(11);  // level 2
  const int32_t oldId = field()->heroCharacters[0]->info->id;
  // Each grant is recorded under the type that gave it, which is what lets a removal take back one
  // share of a sum. Property 101 of the hero bag holds 5 from type 11 and 1 from type 12, and the
  // camp 2 bag holds 7 and 2.
  Run(R"(
    local f = Field()
    f.globalHeroProps:ChangeValue(11, 101, 5)
    f.globalMonsterProps:ChangeValue(11, 102, 6)
    f.globalHeroProps:ChangeValue(12, 101, 1)
    f:AddCampHeroProps(11, 2, 101, 7)
    f:AddCampHeroProps(12, 2, 101, 2)
  )");
  // Unlike the grants above, this one is keyed by the hero's instance id, not by its type.
  Run("Field():AddCampHeroPropsByChildSkill(" + std::to_string(oldId) + ", 100, 101, 2, 101, 3)");
  // 7 + 2. The 3 granted through the child skill does not show up in this query.
  ASSERT_EQ(Lua<double>("Field():GetCampHeroProp(2, 101)"), 9);
  Sounds().clear();
  Run("Field():OnRemoveHero(11)");
  EXPECT_EQ(Sounds(), (std::vector<int>{15}));
  EXPECT_EQ(Slots(), (std::vector<int32_t>{0, 12, 0, 0, 0, 0}));
  // The actor is gone from the manager's lookup at once, within the same call, with no frame run
  // in between.
  EXPECT_EQ(field()->characterManager->GetCharacter(oldId), nullptr);
  EXPECT_EQ(Lua<double>("Field().globalHeroProps:GetValueDouble(101)"), 1) << "only type 12's share is left";
  EXPECT_EQ(Lua<double>("Field().globalMonsterProps:GetValueDouble(102)"), 0);
  EXPECT_EQ(Lua<double>("Field():GetCampHeroProp(2, 101)"), 2);
  // The entry is a plain count of members on the field. Only 12 is left, and the entry stays at 1
  // even though the bond's effect row asks for 2.
  EXPECT_TRUE(field()->fetterInfo->fetterDic == (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));

  // Slot 0 is free again and 12 still holds slot 1. Placing 13 first pushes 11 to slot 2, so its
  // return shows that a hero does not get its old slot back.
  Select(13);  // slot 0
  Select(11);  // slot 2 now
  EXPECT_EQ(Slots(), (std::vector<int32_t>{13, 12, 11, 0, 0, 0}));
  const HeroCharacter* back = field()->GetHeroCharacter(11);
  ASSERT_NE(back, nullptr);
  EXPECT_NE(back->info->id, oldId);
  // Ids grow and are not reused here, so an old id kept somewhere cannot come to mean the returned
  // hero. The level does not survive the removal either: it was 2 and starts again at 1.
  EXPECT_GT(back->info->id, oldId);
  EXPECT_EQ(back->heroInfo()->posIndex, 2);
  EXPECT_EQ(Level(11), 1);
  EXPECT_EQ(Faults(), 0);
}

TEST_F(HeroSlotsTest, TheQueriesOfCampsAndAbsentTypes) {
  ASSERT_TRUE(Started());
  EXPECT_EQ(Lua<double>("Field():GetCampHeroProp(3, 101)"), 0) << "a camp that never received props";
  Select(11);  // camp 2
  Select(12);  // camp 1
  Select(13);  // camp 2
  EXPECT_EQ(Lua<int32_t>("Field():GetFightHeroCount(2)"), 2);
  EXPECT_EQ(Lua<int32_t>("Field():GetFightHeroCount(1)"), 1);
  EXPECT_EQ(Lua<int32_t>("Field():GetFightHeroCount()"), 3);
  // Shares of different types for the same camp and property add up: 4 + 0.5 = 4.5. Camp 1 has a
  // hero on the field but no grants, and property 102 was never granted, so both read 0.
  Run("Field():AddCampHeroProps(11, 2, 101, 4) Field():AddCampHeroProps(13, 2, 101, 0.5)");
  EXPECT_EQ(Lua<double>("Field():GetCampHeroProp(2, 101)"), 4.5);
  EXPECT_EQ(Lua<double>("Field():GetCampHeroProp(1, 101)"), 0);
  EXPECT_EQ(Lua<double>("Field():GetCampHeroProp(2, 102)"), 0);

  // An absent type: the zero vector, 0 and nil.
  Run("local p = Field():GetHeroUIRootPosition(17) Pos = { p.x, p.y, p.z }");
  EXPECT_EQ(Lua<double>("Pos[1]"), 0);
  EXPECT_EQ(Lua<double>("Pos[2]"), 0);
  EXPECT_EQ(Lua<double>("Pos[3]"), 0);
  for (const char* q : {"GetHeroFightLevel", "GetHeroAttackFinal", "GetHeroAttackSpeedFinal", "GetHeroCritRatioFinal",
                        "GetHeroCritDamageFinal"})
    EXPECT_EQ(Lua<double>(std::string("Field():") + q + "(17)"), 0) << q;
  EXPECT_TRUE(Lua<bool>("Field():GetHeroCharacter(17) == nil"));
  EXPECT_FALSE(Lua<bool>("Field():GetHeroCharacter(12) == nil"));

  // A present type: its position in the UI root's space, 50 higher.
  const HeroCharacter* hero = field()->GetHeroCharacter(13);
  // The expected point is computed here from the hero's world position, so the test does not
  // depend on where the map puts the slot. Only the 50 on y is a fixed offset.
  const engine::Vector3 local = GameVars::uiRoot->transform()->InverseTransformPoint(hero->transform()->position());
  Run("local p = Field():GetHeroUIRootPosition(13) Pos = { p.x, p.y, p.z }");
  EXPECT_FLOAT_EQ(Lua<float>("Pos[1]"), local.x);
  EXPECT_FLOAT_EQ(Lua<float>("Pos[2]"), local.y + 50);
  EXPECT_FLOAT_EQ(Lua<float>("Pos[3]"), local.z);
  EXPECT_EQ(Faults(), 0);
}

TEST_F(HeroSlotsTest, TheScriptsReadTheSlotsTheServicesAndTheWallBag) {
  ASSERT_TRUE(Started());
  Select(11);
  // Script indices start at 1, so index n is slot n - 1. An empty slot reads as nil.
  EXPECT_FALSE(Lua<bool>("Field().heroCharacters[1] == nil"));  // slot 0
  EXPECT_TRUE(Lua<bool>("Field().heroCharacters[2] == nil"));
  for (const char* service : {"characterManager", "characterInfoLogic", "damageTipManager", "aoeManager", "fetterInfo",
                              "talentController", "featureManager", "gemEffectController", "developEffectMgr"})
    EXPECT_FALSE(Lua<bool>(std::string("Field().") + service + " == nil")) << service;
  // Written by the script and read from both sides: the script works on the field's own bag, not
  // on a copy.
  Run("Field().globalWallProps:ChangeValue(171, 2.5)");
  EXPECT_DOUBLE_EQ(field()->globalWallProps.GetValueDouble(171), 2.5);
  EXPECT_DOUBLE_EQ(Lua<double>("Field().globalWallProps:GetValueDouble(171)"), 2.5);
  EXPECT_EQ(Lua<int32_t>("Field().featureManager:GetHeroMaxFightLevel(2)"), 0);
  EXPECT_DOUBLE_EQ(Lua<double>("Field().talentController:GetHeroPropValueDouble(103)"), 0);
  // Compared with the native answer instead of a fixed value, so what is tested is that the script
  // call passes its arguments and result through. An unknown bond such as 999 must answer false,
  // not raise an error.
  EXPECT_EQ(Lua<bool>("Field().fetterInfo:CheckFetterActive(1, 0)"), field()->fetterInfo->CheckFetterActive(1, 0));
  EXPECT_FALSE(Lua<bool>("Field().fetterInfo:CheckFetterActive(999, 0)"));
  EXPECT_EQ(Lua<int32_t>("Field().characterManager.characterCount"), field()->characterManager->characterCount());
  EXPECT_EQ(Faults(), 0);
}

// Hero 11 carries a passive on every hero list change (307) and one on every monster death (306).
TEST_F(HeroSlotsTest, TheHooksReachEveryHerosPassivesWithTheirTriggers) {
  // These rows replace type 11's empty skill list, so they have to be in place before the battle
  // starts and the hero is built. Both cooldowns are 0, so that consecutive steps are not held
  // back by the release before.
  Run(R"(
    local function passive(id, condition)
      return { base_id = id, type = 3, cd = 0, common_cd = 0, active_fight_lv = 0, need_target = 0,
               release_target_type = 0, conditions = { condition }, ani_action = "Attack", attack_distance = 100 }
    end
    DB.heroSkillConfig = { [306] = passive(306, 6), [307] = passive(307, 7) }
    DB.skillConditionCfg = { [6] = { base_id = 6, condition_key = 6, val1 = 0 },
                             [7] = { base_id = 7, condition_key = 7 } }
    DB.heroStarLevelCfg[11] = { [1] = { skill_ids = { 307, 306 }, props = {} } }
  )");
  ASSERT_TRUE(Started());
  Select(11);
  // The raw pointer stays usable through all the steps because none of them removes type 11; only
  // 12 comes and goes.
  HeroCharacter* hero = field()->GetHeroCharacter(11);
  ASSERT_NE(hero, nullptr);
  auto releases = [&](int32_t skill) { return hero->skillConditionManager->GetSkillReleaseTimes(skill); };
  EXPECT_EQ(releases(307), 1) << "its own placement changed the list";
  // The expected numbers are running totals since placement, not changes per step, so the order of
  // the rows matters.
  struct Step {
    const char* script;
    int listChanges;
    int deaths;
  };
  // The list total starts at 1 from the hero's own placement. Placing and levelling 12 make it 3,
  // the monster's death leaves it there and raises only the other total, and the removal, the demo
  // hero and the direct call bring it to 6. Levelling counts as a list change although it updates
  // no bond.
  const Step steps[] = {
      {"Field():OnSelectHero(12)", 2, 0},      // another hero placed
      {"Field():OnSelectHero(12)", 3, 0},      // levelled
      {"Field():OnMonsterDead()", 3, 1},       // the kill hook
      {"Field():OnRemoveHero(12)", 4, 1},      // removed
      {"Field():OnSelectDemoHero(13, 1, 5)", 5, 1},
      {"Field():OnHeroListChange()", 6, 1},
  };
  // The totals are read right after the script call with no frame between, so the passives must be
  // released inside the hook itself. The frame before each call keeps the steps in separate
  // frames.
  for (const Step& step : steps) {
    RunFrames(1);
    Run(step.script);
    EXPECT_EQ(releases(307), step.listChanges) << step.script;
    EXPECT_EQ(releases(306), step.deaths) << step.script;
  }
  EXPECT_EQ(Faults(), 0);
}

TEST_F(HeroSlotsTest, ADemoHeroTakesItsGivenSlotAndLevelWithoutABondUpdate) {
  ASSERT_TRUE(Started());
  // The arguments are type, level and slot: type 12 at level 3 on slot 4, passing over the free
  // slots before it.
  Run("Field():OnSelectDemoHero(12, 3, 4)");
  EXPECT_EQ(Slots(), (std::vector<int32_t>{0, 0, 0, 0, 12, 0}));
  EXPECT_EQ(Level(12), 3);
  EXPECT_EQ(Sounds(), (std::vector<int>{11}));
  EXPECT_TRUE(field()->fetterInfo->fetterDic.empty());
  EXPECT_EQ(field()->GetDamageCountTypeIdList(), (std::vector<int32_t>{12}));
  // 9 is above the maximum of 5. The level is not clamped to 5 but left at 1, and the hero is
  // still placed.
  Run("Field():OnSelectDemoHero(13, 9, 0)");  // above the camp's maximum: level stays 1
  EXPECT_EQ(Level(13), 1);
  // 13 holds slot 0 and 12 holds slot 4, so the search for a free slot works around heroes placed
  // by hand.
  Select(14);  // the lowest free slot is 1
  EXPECT_EQ(Slots(), (std::vector<int32_t>{13, 14, 0, 0, 12, 0}));
  EXPECT_EQ(Faults(), 0);
}

TEST_F(HeroSlotsTest, ADemoHeroOnABadOrTakenSlotIsRefusedWithALogLine) {
  ASSERT_TRUE(Started());
  Run("Field():OnSelectDemoHero(11, 1, 2)");
  const int count = field()->characterManager->characterCount();
  const HeroCharacter* standing = field()->heroCharacters[2].get();
  struct Case {
    int pos;
    const char* why;
  };
  // The valid slots are 0 to 5, so -1 and 6 test both edges, and 2 is held by type 11.
  for (const Case& c : {Case{-1, "(no such slot)"}, Case{6, "(no such slot)"}, Case{2, "(taken)"}}) {
    Sounds().clear();
    // The first two cases log the same text and the log is not cleared, so each case checks for
    // one more line than before.
    const int before = Warnings(c.why);
    Run("Field():OnSelectDemoHero(12, 2, " + std::to_string(c.pos) + ")");
    EXPECT_EQ(Warnings(c.why), before + 1) << c.pos;
    EXPECT_TRUE(Sounds().empty()) << c.pos;
    EXPECT_EQ(field()->characterManager->characterCount(), count) << c.pos;
    EXPECT_EQ(Slots(), (std::vector<int32_t>{0, 0, 11, 0, 0, 0})) << c.pos;
    // The same object, not just the same type: the standing hero was not swapped for another of
    // its kind.
    EXPECT_EQ(field()->heroCharacters[2].get(), standing) << c.pos;
  }
  // The hero on the taken slot can still be removed.
  Run("Field():OnRemoveHero(11)");
  EXPECT_EQ(Slots(), (std::vector<int32_t>(6, 0)));
  EXPECT_EQ(Faults(), 0);
}

TEST_F(HeroSlotsTest, APlacedHeroPlaysItsFightingEffectOnceInItsWidget) {
  ASSERT_TRUE(Started());
  // The effect's row has to exist before the hero is placed, since placing it is what starts the
  // effect.
  Run("DB.effectCfg[100000015] = { name = 'Fight' }");
  Select(11);
  HeroCharacter* hero = field()->heroCharacters[0].get();
  ASSERT_TRUE(hero && hero->uiEffectWidget());
  UIEffectWidget* widget = hero->uiEffectWidget();
  EXPECT_EQ(widget->EffId(), HeroCharacter::kFightEffectId);
  // The movie loads over some frames, so its parent, its object and its life time are read only
  // once it reports being loaded.
  ASSERT_TRUE(RunUntil([&] { return widget->currEffectMovie() && widget->currEffectMovie()->isLoaded(); }));
  UEffectMovie* movie = widget->currEffectMovie();
  EXPECT_EQ(movie->transform()->parent(), widget->transform()) << "shown under the hero's widget";
  EXPECT_EQ(movie->effectObj->name, "Fight(Clone)") << "the row's template";
  EXPECT_FLOAT_EQ(movie->lifeTime(), 2) << "the template's particles, at least 2 s";
  // At its end the widget lets it go.
  ASSERT_TRUE(RunUntil([&] { return widget->EffId() == -1; }, 120));
  EXPECT_EQ(widget->currEffectMovie(), nullptr);
}

}  // namespace
