// The battle configuration tables read from real script tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "battle/config/BaseEffectConfig.h"
#include "battle/config/BattleFieldSoundConfig.h"
#include "battle/config/BuffConfig.h"
#include "battle/config/BulletAngleConfig.h"
#include "battle/config/BulletOffsetConfig.h"
#include "battle/config/ConfigConvertUtils.h"
#include "battle/config/EffectConfig.h"
#include "battle/config/EndlessWaveMonsterConfig.h"
#include "battle/config/FetterConfig.h"
#include "battle/config/HeroBaseConfig.h"
#include "battle/config/HeroManualConfig.h"
#include "battle/config/HeroSkillConfig.h"
#include "battle/config/MonsterBaseConfig.h"
#include "battle/config/MonsterSkillConfig.h"
#include "battle/config/SkillAoeConfig.h"
#include "battle/config/SkillBulletParamConfig.h"
#include "battle/config/SkillEffectConfig.h"
#include "battle/config/StageBaseConfig.h"
#include "battle/config/StageWaveConfig.h"
#include "battle/config/TalentSpecialConfig.h"
#include "battle/config/WallConfig.h"
#include "core/base/LogEnableVars.h"
#include "tests/battle/BattleTestFixture.h"

namespace {

// The tests write rows into the script-side DB and read them back as C++ records. Calls counts the
// fetches of a table by kind, "single" for a row by id, "two" for a row by two keys and "whole"
// for the full table, which shows whether a record came from the cache.
class ConfigTablesTest : public BattleLuaTest {};

TEST_F(ConfigTablesTest, ALookupBuildsTheRecordOnceAndSharesIt) {
  Lua(R"(DB.heroSkillConfig = { [5] = { base_id = 50, type = 2, cd = 1.5, ani_action = "Attack",
                                          need_target = 1, damage_rate = 120.5, buff_ids = { 3, 4 } } }
        DB.monsterSkillConfig = { [5] = { base_id = 51, type = 1 } })");
  const SkillItemConfig& first = HeroSkillConfig::GetSkillItemConfig(5);
  const SkillItemConfig& again = HeroSkillConfig::GetSkillItemConfig(5);
  // Addresses are compared because a second record with equal fields would pass a check by value.
  // Callers may therefore hold the reference and see one shared record.
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(Calls("single", "heroSkillConfig"), 1);
  EXPECT_EQ(first.skillId, 5);
  EXPECT_EQ(first.skillBaseId, 50);
  EXPECT_FLOAT_EQ(first.cd, 1.5f);
  EXPECT_EQ(first.aniAction, "Attack");
  EXPECT_TRUE(first.needTarget);
  EXPECT_DOUBLE_EQ(first.damageRate, 120.5);
  EXPECT_EQ(first.buffIds, (std::vector<int32_t>{3, 4}));
  // Hero and monster skills of one id are two records of two tables.
  const SkillItemConfig& monster = MonsterSkillConfig::GetSkillItemConfig(5);
  EXPECT_NE(&monster, &first);
  EXPECT_EQ(monster.skillBaseId, 51);
  EXPECT_EQ(Calls("single", "monsterSkillConfig"), 1);
}

TEST_F(ConfigTablesTest, AFailedRowCachesNothingAndIsFetchedAgain) {
  // Each row breaks one rule and is otherwise good enough to load, so a failure points to a single
  // conversion. 2147483647.5 fits before rounding but becomes 2147483648, one more than a 32-bit
  // integer holds.
  struct Case {
    const char* what;
    const char* row;  // the row of monsterBaseCfg id 1, nil for none
  } cases[] = {
      {"no row", "nil"},
      {"a nil required text", R"({ name = "m", fight_icon = "f", props = {} })"},
      {"a text that is not a number", R"({ name = "m", desc = "d", fight_icon = "f", quality = "high" })"},
      {"a number beyond 32 bits", R"({ name = "m", desc = "d", fight_icon = "f", exp = 2147483648 })"},
      {"a number rounding beyond 32 bits", R"({ name = "m", desc = "d", fight_icon = "f", exp = 2147483647.5 })"},
      {"a table where a number stands", R"({ name = "m", desc = "d", fight_icon = "f", model_id = {} })"},
      {"a list element that is not a number",
       R"({ name = "m", desc = "d", fight_icon = "f", skill_ids = { 1, "x" } })"},
      {"a props key that is not a number", R"({ name = "m", desc = "d", fight_icon = "f", props = { hp = 1 } })"},
  };
  for (const Case& c : cases) {
    // Dropping the cached records and the call counts gives each case a fresh start; otherwise the
    // repaired row of the case before would answer from the cache and nothing would throw.
    BattleConfigs::ResetForTest();
    Lua(std::string("Calls = {} DB.monsterBaseCfg = { [1] = ") + c.row + " }");
    EXPECT_THROW(MonsterBaseConfig::GetMonsterItemConfig(1), std::runtime_error) << c.what;
    // The second attempt must fail as well and reach the script table again, which makes the count
    // 2. A half-filled record kept from the first attempt would be returned here without a throw.
    EXPECT_THROW(MonsterBaseConfig::GetMonsterItemConfig(1), std::runtime_error) << c.what;
    EXPECT_EQ(Calls("single", "monsterBaseCfg"), 2) << c.what;
    // Once the row is repaired the same id loads, so a failure leaves no mark on the id.
    // -2147483648 is the lowest 32-bit value and must still be accepted.
    Lua(R"(DB.monsterBaseCfg[1] = { name = "m", desc = "d", fight_icon = "f", exp = -2147483648 })");
    EXPECT_EQ(MonsterBaseConfig::GetMonsterItemConfig(1).exp, INT32_MIN) << c.what;
  }
  // Record-list elements and the bond's type ids must be tables.
  Lua(R"(DB.battleFieldSoundCfg = { [1] = { skill_sounds = { { release_sound = "a" }, 5 } } }
        DB.skillBulletParamCfg = { [1] = { positions = { "p" } } }
        DB.fetterCfg = { [1] = { effect_list = { { count = 2 }, true } } })");
  // In the sound and bond rows the first element is good and the second is not, so one bad element
  // is enough to reject the whole record.
  EXPECT_THROW(BattleFieldSoundConfig::GetBattleFieldSoundItemConfig(1), std::runtime_error);
  EXPECT_THROW(SkillBulletParamConfig::GetSkillBulletParamItemConfig(1), std::runtime_error);
  EXPECT_THROW(FetterConfig::GetFetterItemConfig(1), std::runtime_error);
}

TEST_F(ConfigTablesTest, MissingRowsWarnOnlyWithTheConfigurationLog) {
  Lua("DB.effectCfg = {}");
  // A missing row throws whether the log is on or off; the switch decides only about the warning.
  EXPECT_THROW(EffectConfig::GetEffectItemConfig(3), std::runtime_error);
  EXPECT_EQ(CountLogs(engine::LogType::Warning), 0);
  LogEnableVars::enableLuaConfigLog = true;
  EXPECT_THROW(EffectConfig::GetEffectItemConfig(3), std::runtime_error);
  // The switch is a static shared by all tests, so it is turned off again before the checks.
  LogEnableVars::enableLuaConfigLog = false;
  // Exactly one warning shows that it came from the second attempt alone, with the table name and
  // the id in its text.
  EXPECT_EQ(CountLogs(engine::LogType::Warning, "[没有找到表名为[effectCfg], id为3的配置"), 1);
}

TEST_F(ConfigTablesTest, ColumnsConvertByTheirKind) {
  // Row 1 mixes numbers and texts where the other kind is expected, and row 2 has a number where a
  // list belongs. The three effect rows differ in how is_loop is written.
  Lua(R"(DB.monsterBaseCfg = {
           [1] = { name = 12, desc = 2.5, fight_icon = "f", quality = 2.5, model_id = 3.5, exp = -2.5,
                   attack_type = "12", base_id = " 7 ", props = { [101] = 10, ["102"] = "2.5", [163.5] = 1 } },
           [2] = { name = "m", desc = "d", fight_icon = "f", skill_ids = 5, immune_states = nil } }
        DB.effectCfg = { [4] = { name = "fx", scale_x = 2, offset_z = 9, is_loop = 1 }, [5] = { is_loop = 2 },
                         [6] = { is_loop = true } })");
  const MonsterItemConfig& m = MonsterBaseConfig::GetMonsterItemConfig(1);
  EXPECT_EQ(m.name, "12");
  EXPECT_EQ(m.desc, "2.5");
  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Rounding
  // halves away from zero would give 3 and -3 for the first and the last.
  EXPECT_EQ(m.quality, 2);
  EXPECT_EQ(m.modelId, 4);
  EXPECT_EQ(m.exp, -2);
  // A text is accepted for a number when all of it reads as one, and blanks around it are allowed,
  // so " 7 " gives 7.
  EXPECT_EQ(m.attackType, 12);
  EXPECT_EQ(m.baseId, 7);
  ASSERT_TRUE(m.props);
  // Keys and values may both be numeric texts: ["102"] = "2.5" is stored as 102 with 2.5. Keys
  // become integers, while values keep their fraction.
  EXPECT_EQ(*m.props, (PropsMap{{101, 10}, {102, 2.5}, {164, 1}}));  // 163.5 rounds to 164
  // Lists absent, nil or not a table are empty; props absent is no map.
  const MonsterItemConfig& bare = MonsterBaseConfig::GetMonsterItemConfig(2);
  EXPECT_TRUE(bare.skillIds.empty());
  EXPECT_TRUE(bare.immuneStates.empty());
  EXPECT_TRUE(bare.immuneEffects.empty());
  EXPECT_FALSE(bare.props);
  EXPECT_EQ(bare.quality, 0);

  const EffectItemConfig& e = EffectConfig::GetEffectItemConfig(4);
  EXPECT_EQ(e.name, "fx");
  EXPECT_FLOAT_EQ(e.scaleX, 2);
  // An absent scale is 0, not 1. The row does give offset_z = 9, yet the record's offsetZ stays 0,
  // so that column has no influence on it.
  EXPECT_EQ(e.scaleZ, 0);
  EXPECT_EQ(e.offsetZ, 0);
  EXPECT_TRUE(e.isLoop);
  // As a number only 1 means true, so 2 gives false; a script boolean is taken as it is.
  EXPECT_FALSE(EffectConfig::GetEffectItemConfig(5).isLoop);
  EXPECT_TRUE(EffectConfig::GetEffectItemConfig(6).isLoop);
  // The name of an effect may be missing and is then empty, unlike the required texts of a monster
  // row.
  EXPECT_EQ(EffectConfig::GetEffectItemConfig(5).name, "");
}

TEST_F(ConfigTablesTest, ListsAreReadToTheLengthTheInterpreterReports) {
  // The list has a hole at index 3, and Lua may then report either 2 or 4 as its length. The test
  // stores what the interpreter says instead of fixing one of the two.
  Lua(R"(DB.bulletAngleCfg = { [1] = { angles = { 10, 20.5, [4] = 40 } } }
        ListLength = #DB.bulletAngleCfg[1].angles)");
  lua_getglobal(lua->L(), "ListLength");
  const int length = static_cast<int>(lua_tointeger(lua->L(), -1));
  // The value is popped so that the stack is as it was before the configuration code uses the same
  // state.
  lua_pop(lua->L(), 1);
  const std::vector<float>& angles = BulletAngleConfig::GetBulletAngleItemConfig(1).angles;
  // ASSERT is used because the two reads below need the elements to exist. Only the first two are
  // compared, as they lie within either possible length.
  ASSERT_EQ(static_cast<int>(angles.size()), length);
  EXPECT_EQ(angles[0], 10);
  EXPECT_EQ(angles[1], 20.5f);
}

TEST_F(ConfigTablesTest, StarLevelsShareTheirHeroRecord) {
  Lua(R"(DB.heroBaseCfg = { [7] = { name = "h", icon = "i", type = 3 } }
        DB.heroStarLevelCfg = { [7] = { [1] = { skill_ids = { 1, 2 }, props = { [101] = 5 } }, [2] = {} } })");
  const HeroStarLevelItemConfig& one = HeroBaseConfig::GetHeroStarLevelItemConfig(7, 1);
  const HeroStarLevelItemConfig& two = HeroBaseConfig::GetHeroStarLevelItemConfig(7, 2);
  // Both star levels point to one base record instead of holding copies, and it is the same record
  // that a direct lookup of hero 7 returns. The pointer is valid only as long as the base table
  // keeps that record.
  EXPECT_EQ(one.baseInfo, two.baseInfo);
  EXPECT_EQ(one.baseInfo, &HeroBaseConfig::GetHeroBaseItemConfig(7));
  EXPECT_EQ(one.baseInfo->heroType, 3);
  EXPECT_EQ(one.skillIds, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(one.starLevel, 1);
  // An empty star row is valid: it loads with no props map, which is not the same as an empty map.
  EXPECT_FALSE(two.props);
  EXPECT_EQ(&HeroBaseConfig::GetHeroStarLevelItemConfig(7, 1), &one);
  EXPECT_EQ(Calls("single", "heroBaseCfg"), 1);
  // Two star levels mean two fetches; the repeated lookup of level 1 was answered from the cache.
  EXPECT_EQ(Calls("two", "heroStarLevelCfg"), 2);
  // A star level of a hero without a base row fails before its own row is fetched.
  EXPECT_THROW(HeroBaseConfig::GetHeroStarLevelItemConfig(8, 1), std::runtime_error);
  // The count is still 2 after the failed lookup of hero 8, so the base row was asked for first
  // and the star row not at all.
  EXPECT_EQ(Calls("two", "heroStarLevelCfg"), 2);
}

TEST_F(ConfigTablesTest, WholeTables) {
  // The wall table is a single record and not a set of rows by id, which is why it is fetched
  // whole.
  Lua(R"(DB.wallCfg = { props = { [161] = 3000 }, y = -400.5 }
        DB.heroManualCfg = { [1] = { desc = "bond", type_ids = { { 7, 99 }, { 8 } } }, [2] = {}, [3] = {} }
        DB.specialTalentCfg = {})");
  const WallItemConfig& wall = WallConfig::GetWallConfig();
  EXPECT_EQ(&WallConfig::GetWallConfig(), &wall);
  EXPECT_EQ(Calls("whole", "wallCfg"), 1);
  EXPECT_EQ(wall.props->at(161), 3000);
  EXPECT_FLOAT_EQ(wall.y, -400.5f);

  // The handbook walks the whole table, then fetches each row by its id.
  const auto& manual = HeroManualConfig::GetHeroManualConfig();
  std::vector<int32_t> order;
  for (const auto& [id, record] : manual) order.push_back(id);
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 3}));  // the walk's order
  EXPECT_EQ(Calls("whole", "heroManualCfg"), 1);
  // One walk to learn the ids and then one fetch for each of the three rows, even though the walk
  // has already passed over them.
  EXPECT_EQ(Calls("single", "heroManualCfg"), 3);
  const HeroManualItemConfig& bond = HeroManualConfig::GetHeroManualItemConfig(1);
  // The handbook's name is filled from the desc column.
  EXPECT_EQ(bond.name, "bond");
  // Only the first number of each inner list is kept, so { 7, 99 } gives 7 and the 99 is dropped.
  EXPECT_EQ(bond.typeIds, (std::vector<int32_t>{7, 8}));
  EXPECT_THROW(HeroManualConfig::GetHeroManualItemConfig(4), std::runtime_error);
  // The unknown id 4 does not start another walk; the table already filled is the final word on
  // which ids exist.
  EXPECT_EQ(Calls("whole", "heroManualCfg"), 1);

  // An empty table is fetched again at every call.
  EXPECT_TRUE(TalentSpecialConfig::GetTalentSpecialConfig().empty());
  EXPECT_TRUE(TalentSpecialConfig::GetTalentSpecialConfig().empty());
  // Two calls on an empty table make two fetches, because an empty result looks the same as one
  // not yet filled. That is also why the rows added next are seen without a reset.
  EXPECT_EQ(Calls("whole", "specialTalentCfg"), 2);
  Lua(R"(DB.specialTalentCfg = { { talent_cfg_id = 501 }, { talent_cfg_id = 502 } })");
  EXPECT_EQ(TalentSpecialConfig::GetTalentSpecialConfig().size(), 2u);
  // The id is the position in the script list: 2 finds the second row, whose talent_cfg_id is 502.
  // This lookup uses the filled table, so the count ends at 3 and not 4.
  EXPECT_EQ(TalentSpecialConfig::GetTalentSpecialItemConfig(2).talentCfgId, 502);
  EXPECT_EQ(Calls("whole", "specialTalentCfg"), 3);
  // A bond element that is not a table fails the whole fill: nothing is kept.
  BattleConfigs::ResetForTest();
  Lua(R"(DB.heroManualCfg = { [1] = { type_ids = { 7 } }, [2] = {} })");
  EXPECT_THROW(HeroManualConfig::GetHeroManualConfig(), std::runtime_error);
  // Row 2 is good, yet it is not kept either. A partly filled table would count as filled and hide
  // the failure from the next caller.
  EXPECT_TRUE(HeroManualConfig::configs.empty());
}

TEST_F(ConfigTablesTest, NestedRecordsAndOptionalParts) {
  // The rows cover each optional part in three forms: absent, of the wrong type and present with
  // some columns left out.
  Lua(R"(DB.bulletOffsetCfg = { [1] = {}, [2] = { offset_positions = {} },
                              [3] = { offset_positions = { { offset_x = 1, offset_y = -2 }, { offset_x = 3 } } } }
        DB.heroSkillConfig = { [1] = { conditions = 5 },
                               [2] = { init_position = { type = 2, offset_x = 10, offset_y = 5.5 } },
                               [3] = { init_position = 4 } }
        DB.skillAoeCfg = { [1] = { box_bounding = { width = 100, radius = 3 } }, [2] = { box_bounding = "wide" } }
        DB.battleFieldSoundCfg = { [9] = { skill_sounds = { { release_sound = "r", hit_sound = "h" }, {} } } })");
  EXPECT_FALSE(BulletOffsetConfig::GetBulletOffsetItemConfig(1).offsetPositions);
  // An empty list counts as no list, the same as an absent one, so a caller who finds offsets has
  // at least one.
  EXPECT_FALSE(BulletOffsetConfig::GetBulletOffsetItemConfig(2).offsetPositions);
  const auto& offsets = BulletOffsetConfig::GetBulletOffsetItemConfig(3).offsetPositions;
  ASSERT_TRUE(offsets);
  ASSERT_EQ(offsets->size(), 2u);
  EXPECT_EQ((*offsets)[0].offsetY, -2);
  EXPECT_EQ((*offsets)[1].offsetX, 3);
  // A column missing from an element is 0 and does not reject the element.
  EXPECT_EQ((*offsets)[1].offsetY, 0);

  const SkillItemConfig& noPosition = HeroSkillConfig::GetSkillItemConfig(1);
  // A position that is absent from the row still gives a usable record with zeros, so callers need
  // no check for it.
  EXPECT_EQ(noPosition.initPosition.type, 0);
  EXPECT_EQ(noPosition.initPosition.offsetX, 0);
  EXPECT_EQ(noPosition.initPosition.offsetY, 0);
  EXPECT_TRUE(noPosition.conditionIds.empty());
  const SkillInitPosition& p = HeroSkillConfig::GetSkillItemConfig(2).initPosition;
  EXPECT_EQ(p.type, 2);
  EXPECT_EQ(p.offsetX, 10);
  EXPECT_EQ(p.offsetY, 5.5f);
  // A number where the position table belongs is treated as absent. This is milder than the rule
  // for list elements, where a wrong type fails the record.
  EXPECT_EQ(HeroSkillConfig::GetSkillItemConfig(3).initPosition.offsetX, 0);

  const auto& box = SkillAoeConfig::GetSkillAoeItemConfig(1).boxBounding;
  ASSERT_TRUE(box);
  EXPECT_EQ(box->width, 100);
  EXPECT_EQ(box->height, 0);
  EXPECT_EQ(box->radius, 3);
  // The box is different from the position: with no table there is no box at all, so callers have
  // to check for it before use.
  EXPECT_FALSE(SkillAoeConfig::GetSkillAoeItemConfig(2).boxBounding);

  const auto& sounds = BattleFieldSoundConfig::GetBattleFieldSoundItemConfig(9).skillSounds;
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0].releaseSound, "r");
  EXPECT_EQ(sounds[0].hitSound, "h");
  // The empty element keeps its place in the list with empty texts, so later indexes do not shift.
  EXPECT_EQ(sounds[1].releaseSound, "");
}

TEST_F(ConfigTablesTest, StagesAndWavesByRaidType) {
  // The first argument of the lookups picks the table: 1 reads stageBaseCfg, 3 reads
  // endlessStageBaseCfg and 5 has no table. Stage id 1 exists in both tables on purpose.
  Lua(R"(DB.stageBaseCfg = { [1] = { name = "main", hero_plane = "plane", map_res = "a@b@c", tip_boss_wave = 3,
                                      waves = { 11, 12 }, awards = { { wave = 1, award_id = 9 } },
                                      maxMonsterQuality = 2 },
                             [2] = { name = "bad", hero_plane = "plane", map_res = "ab" } }
        DB.endlessStageBaseCfg = { [1] = { name = "endless", hero_plane = "p", map_res = "m@n" } }
        DB.stageWaveCfg = { [11] = { start_time = 2, monster_group = { { birth_time = 1.5, monster_id = 40,
                                                                           number = 3, interval = 0.5 } } } })");
  const StageBaseItemConfig& main = StageBaseConfig::GetStageBaseItemConfig(1, 1);
  // The map resource is split at "@" into bundle and prefab: "a@b@c" gives "a" and "b", and the
  // third part is ignored.
  EXPECT_EQ(main.mapAbName, "a");
  EXPECT_EQ(main.mapPrefabName, "b");
  EXPECT_EQ(main.tipBossWave, 3);
  EXPECT_EQ(main.maxMonsterQuality, 2);
  EXPECT_EQ(main.waves, (std::vector<int32_t>{11, 12}));
  ASSERT_EQ(main.awardConfigs.size(), 1u);
  EXPECT_EQ(main.awardConfigs[0].awardId, 9);
  const StageBaseItemConfig& endless = StageBaseConfig::GetStageBaseItemConfig(3, 1);
  // The cache is kept by raid type first and id second; by id alone the endless stage would come
  // back as the main one.
  EXPECT_NE(&endless, &main);
  EXPECT_EQ(endless.name, "endless");
  EXPECT_EQ(endless.mapPrefabName, "n");
  EXPECT_THROW(StageBaseConfig::GetStageBaseItemConfig(1, 2), std::runtime_error);  // no "@"
  EXPECT_THROW(StageBaseConfig::GetStageBaseItemConfig(5, 1), std::runtime_error);  // no table
  // A failed lookup still leaves an entry for raid type 5, but an empty one. Code that walks the
  // outer map must expect such entries.
  EXPECT_TRUE(StageBaseConfig::configs.at(5).empty());
  // Wave 11 exists for raid type 1, so this failure comes from the raid type and not from the id.
  EXPECT_THROW(StageWaveConfig::GetStageWaveItemConfig(5, 11), std::runtime_error);

  const StageWaveItemConfig& wave = StageWaveConfig::GetStageWaveItemConfig(1, 11);
  EXPECT_EQ(wave.startTime, 2);
  ASSERT_EQ(wave.monsterGroups.size(), 1u);
  EXPECT_EQ(wave.monsterGroups[0].number, 3);
  EXPECT_FLOAT_EQ(wave.monsterGroups[0].interval, 0.5f);
  // The row has no boss_group at all, which means a wave without bosses.
  EXPECT_TRUE(wave.bossGroups.empty());
}

TEST_F(ConfigTablesTest, EndlessWavesPastTheLastShareItsRecord) {
  // Thirty waves, each with its number in the value for monster 40, plus a text key that must not
  // disturb the search for the highest wave.
  Lua(R"(DB.endlessWaveMonsterCfg = {}
        for i = 1, 30 do DB.endlessWaveMonsterCfg[i] = { monster_id = { [40] = 40 + i, ["41"] = 7 } } end
        DB.endlessWaveMonsterCfg.bad = 1)");
  const EndlessWaveMonsterItemConfig& w31 = EndlessWaveMonsterConfig::GetEndlessWaveMonsterItemConfig(31);
  const EndlessWaveMonsterItemConfig& w40 = EndlessWaveMonsterConfig::GetEndlessWaveMonsterItemConfig(40);
  // Waves 31 and 40 are both brought down to 30 before the cache is asked, so they share one
  // record stored under 30 and the cache does not grow with the wave number.
  EXPECT_EQ(&w31, &w40);
  EXPECT_EQ(w31.waveId, 30);
  EXPECT_EQ(EndlessWaveMonsterConfig::configs.count(30), 1u);
  EXPECT_EQ(EndlessWaveMonsterConfig::configs.size(), 1u);
  // 70 is 40 + 30, which proves that the data of the last wave was read. The text key "41" has
  // become the number 41.
  EXPECT_EQ(w31.monsterIDs.at(40), 70);
  EXPECT_EQ(w31.monsterIDs.at(41), 7);
  EXPECT_EQ(EndlessWaveMonsterConfig::MaxWaveId(), 30);
  // The highest wave is found by one walk over the table and then remembered, so rows added later
  // would not raise it.
  EXPECT_EQ(Calls("whole", "endlessWaveMonsterCfg"), 1);
  EXPECT_EQ(EndlessWaveMonsterConfig::GetEndlessWaveMonsterItemConfig(2).monsterIDs.at(40), 42);
  // "monster_id" must be a table.
  Lua("DB.endlessWaveMonsterCfg[3] = { monster_id = 5 }");
  // Wave 3 has not been looked up before, so the changed row is really read. Had it been cached,
  // the old record would have come back without a throw.
  EXPECT_THROW(EndlessWaveMonsterConfig::GetEndlessWaveMonsterItemConfig(3), std::runtime_error);
}

TEST_F(ConfigTablesTest, EffectRecordsOfSharedClassesAndTheIdKeyedGrowthEffects) {
  Lua(R"(DB.heroSkillEffectCfg = { [3] = { base_id = 30, effect_type = 14, param_key = 101, param_value1 = 2.5 } }
        DB.monsterSkillEffectCfg = { [3] = { base_id = 31 } }
        DB.endlessEffectCfg = { [7] = { base_id = 70, effect_type = 23, active_times = 2, effect_rate = 50 } }
        DB.otherEffectCfg = { [7] = { base_id = 71 } })");
  const SkillEffectItemConfig& hero = SkillEffectConfig::GetHeroSkillEffectItemConfig(3);
  EXPECT_EQ(hero.baseId, 30);
  EXPECT_EQ(hero.paramKey, 101);
  EXPECT_DOUBLE_EQ(hero.paramValue1, 2.5);
  // Hero and monster effects use the same record type but separate caches, so id 3 gives two
  // different records.
  EXPECT_EQ(SkillEffectConfig::GetMonsterSkillEffectItemConfig(3).baseId, 31);

  const BaseEffectItemConfig& first = BaseEffectConfig::GetBaseEffectItemConfig("endlessEffectCfg", 7);
  // These records are cached by id alone, whatever the table. The first table asked for id 7
  // decides the record, and a later call with another table name gets that same one, so ids must
  // not repeat across tables unless that is wanted.
  EXPECT_EQ(&BaseEffectConfig::GetBaseEffectItemConfig("otherEffectCfg", 7), &first);
  EXPECT_EQ(first.baseId, 70);
  EXPECT_EQ(first.activeTimes, 2);
  EXPECT_FLOAT_EQ(first.effectRate, 50);
  // The second table was never read at all, which shows that the cache is asked before the table
  // name is used.
  EXPECT_EQ(Calls("single", "otherEffectCfg"), 0);
}

TEST_F(ConfigTablesTest, PropsDictionaryOfAScriptTable) {
  lua->DoString("PropsTable = { [501] = 3, [\"1101\"] = 2 }");
  engine::lua::LuaTable table = lua->GetTable("PropsTable");
  auto props = ConfigConvertUtils::LuaTableToPropsDictionary(table);
  ASSERT_TRUE(props);
  EXPECT_EQ(*props, (PropsMap{{501, 3}, {1101, 2}}));
  // A table object that refers to nothing gives no map instead of an empty one, so callers have to
  // check the result before reading it.
  EXPECT_FALSE(ConfigConvertUtils::LuaTableToPropsDictionary(engine::lua::LuaTable()));
}

}  // namespace
