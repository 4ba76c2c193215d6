// Script-side configuration lookups against real scripts in the main Lua state.
#include <gtest/gtest.h>

#include <memory>

#include "core/base/LogEnableVars.h"
#include "core/base/LuaMainState.h"
#include "core/base/LuaPort.h"
#include "core/config/LuaConfigHelp.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/Debug.h"

namespace {

// Runs the lookups against a real Lua state and collects what they log. StartScripts is not part
// of SetUp, so a test can also make calls while there is no state at all.
class LuaConfigHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LuaPort::ResetForTest();
    LuaConfigHelp::ResetForTest();
    LogEnableVars::enableLuaConfigLog = false;
    engine::Debug::ClearLogCallbacks();
    engine::Debug::SetFilterLogType(engine::LogType::Log);
    // The callback captures the fixture, so TearDown clears the callbacks again before the fixture
    // goes away.
    engine::Debug::AddLogCallback([this](const std::string& text, const std::string&, engine::LogType type) {
      logs.emplace_back(type, text);
    });
  }
  void TearDown() override {
    // Dropped before the state is disposed, because the helper holds on to functions that live
    // inside that state.
    LuaConfigHelp::ResetForTest();
    if (state) state->Dispose();
    state.reset();
    engine::Debug::ClearLogCallbacks();
    LogEnableVars::enableLuaConfigLog = false;
  }

  // Starts the main state with the scripts' side of the interface.
  void StartScripts() {
    state = std::make_unique<LuaMainState>();
    // Field values are picked for their conversions: halves for rounding, a number held as a
    // string, 2^40 beyond 32 bits and a word that is no number. The functions for face texts and
    // for the search target sort are left undefined on purpose.
    state->DoString(R"(
DB = {
  hero = { [1] = { id = 1, quality = 2.5, level = 3.5, speed = '7', ratio = 0.25, name = 'a', code = 1, neg = -2.5,
                   big = 2^40, word = 'x' },
           [2] = { id = 2 } },
}
function LuaPort_Get_DBData(name) return DB[name] end
function LuaPort_Get_DBSingleCfg(name, id) local t = DB[name] return t and t[id] end
function LuaPort_Get_DBSingleCfg_2Key(name, id, id2) local t = DB[name] return t and t[id] and t[id][id2] end
function LuaPort_GetLuaDBDataByField(name, id, field)
  CALLS = (CALLS or 0) + 1
  local t = DB[name] local r = t and t[id] return r and r[field]
end
TEXTS = { hello = 'Hello', num = 12, empty = '' }
function LuaPort_Get_UIText(key) return TEXTS[key] end
function LuaPort_Get_MsgTip(key) return 'tip:' .. key end
PLAYER = { gold = 100, bag = { slot = 'sword' } }
function LuaPort_GetPlayerValue(k, sub) local v = PLAYER[k] if sub then return v and v[sub] end return v end
function LuaPort_GetOtherObjectValue(id, k) if id == 4294967295 then return 'max' end end
function LuaPort_GetAspectDisplayId(a, b, c, d, e, f, g) return a * 1000000 + b * 100000 + c * 10000 + d * 1000 + e * 100 + f * 10 + g end
function LuaPort_GetRoleAspectDisplayId(roleId, t) return roleId == 4000000000 and t + 0.9 or nil end
function LuaPort_GetMountsTypeId() return 9 end
function LuaPort_GetServerTime() return 1700000000.5 end
function LuaPort_GetSelectTargetSort(t, add) return add and t or -t end
function LuaPort_GetLuaDB_ItemConfig(id, attr) return { id = id, attr = attr } end
)");
  }

  // Counts warnings that contain the given part. An empty part is found in every text, so
  // Warnings("") counts all warnings.
  int Warnings(const std::string& part) const {
    int n = 0;
    for (const auto& [type, text] : logs)
      if (type == engine::LogType::Warning && text.find(part) != std::string::npos) ++n;
    return n;
  }

  std::unique_ptr<LuaMainState> state;
  std::vector<std::pair<engine::LogType, std::string>> logs;
};

// With no scripts, text lookups return the caller's fallback, numbers are 0 and tables are empty.
// No warning is logged even though the switch is on, as no lookup took place.
TEST_F(LuaConfigHelpTest, FallbacksBeforeTheScriptsStart) {
  LogEnableVars::enableLuaConfigLog = true;
  EXPECT_EQ(LuaConfigHelp::GetUIText("hello", "fallback"), "fallback");
  EXPECT_EQ(LuaConfigHelp::GetMsgTip("k", "fb"), "fb");
  EXPECT_EQ(LuaConfigHelp::GetFaceText("k", "face"), "face");
  EXPECT_FALSE(LuaConfigHelp::GetDBTable("hero"));
  EXPECT_FALSE(LuaConfigHelp::GetDBTableSingleConfig("hero", 1));
  EXPECT_FALSE(LuaConfigHelp::GetDBTableSingleConfig2Key("hero", 1, 2));
  EXPECT_EQ(LuaConfigHelp::GetLuaConfigIntField("hero", 1, "quality"), 0);
  EXPECT_EQ(LuaConfigHelp::GetLuaConfigFloatField("hero", 1, "ratio"), 0.0f);
  EXPECT_EQ(LuaConfigHelp::GetLuaConfigStringField("hero", 1, "name"), std::nullopt);
  EXPECT_FALSE(LuaConfigHelp::GetPlayerValueInfo("gold"));
  EXPECT_FALSE(LuaConfigHelp::GetOtherPlayerValueInfo(1, "gold"));
  EXPECT_EQ(LuaConfigHelp::GetAvatarDisplayId(1, 2, 3, 4, 5, 6, 7), 0);
  EXPECT_EQ(LuaConfigHelp::GetRunningManMountsTypeId(), 0);
  EXPECT_EQ(LuaConfigHelp::GetServerTime(), 0.0);
  EXPECT_EQ(LuaConfigHelp::GetSelectTargetSort(3, true), 0);
  EXPECT_FALSE(LuaConfigHelp::GetItemConfig(1, "x"));
  EXPECT_TRUE(LuaConfigHelp::GetNotShowTypeList().empty());
  EXPECT_EQ(Warnings(""), 0);

  // Once the scripts define the functions, the next call finds them.
  StartScripts();
  // The failed lookups above were not remembered: the same call now reaches the script function.
  EXPECT_EQ(LuaConfigHelp::GetUIText("hello", "fallback"), "Hello");
  // The fallback covers a missing function, not a missing key. Once the function exists, a nil
  // result turns into an empty string.
  EXPECT_EQ(LuaConfigHelp::GetUIText("unknown", "fallback"), "");
  EXPECT_EQ(LuaConfigHelp::GetUIText("empty", "fallback"), "");
  EXPECT_EQ(LuaConfigHelp::GetUIText("num", "fallback"), "12");
  EXPECT_EQ(LuaConfigHelp::GetMsgTip("k", "fb"), "tip:k");
  // Not defined by the scripts: the fallback stays.
  EXPECT_EQ(LuaConfigHelp::GetFaceText("k", "face"), "face");
}

TEST_F(LuaConfigHelpTest, IntegerAndFloatFields) {
  StartScripts();
  struct Case {
    const char* field;
    int expected;
  };
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The string '7' is
  // accepted as a number.
  const Case cases[] = {{"quality", 2}, {"level", 4}, {"speed", 7}, {"neg", -2}, {"code", 1}, {"id", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(LuaConfigHelp::GetLuaConfigIntField("hero", 1, c.field), c.expected);
  }
  EXPECT_FLOAT_EQ(LuaConfigHelp::GetLuaConfigFloatField("hero", 1, "ratio"), 0.25f);
  EXPECT_FLOAT_EQ(LuaConfigHelp::GetLuaConfigFloatField("hero", 1, "speed"), 7.0f);
  EXPECT_EQ(LuaConfigHelp::GetLuaConfigStringField("hero", 1, "name"), "a");
  EXPECT_EQ(LuaConfigHelp::GetLuaConfigStringField("hero", 1, "code"), "1");
  // An absent field is nullopt, so callers can tell it from an empty text.
  EXPECT_EQ(LuaConfigHelp::GetLuaConfigStringField("hero", 1, "none"), std::nullopt);
  // Beyond 32 bits, or not a number: a conversion fault, never a wrapped value.
  EXPECT_THROW(LuaConfigHelp::GetLuaConfigIntField("hero", 1, "big"), engine::lua::ConvertError);
  EXPECT_THROW(LuaConfigHelp::GetLuaConfigIntField("hero", 1, "word"), engine::lua::ConvertError);
  // Nothing may be left on the Lua stack, even after the two conversions that threw. A leftover
  // would pile up with every failed call.
  EXPECT_EQ(lua_gettop(state->L()), 0);
}

// Runs every failing lookup with the switch off and then on. The result is the same both times;
// only the warning differs.
TEST_F(LuaConfigHelpTest, WarningsOnlyWithTheSwitch) {
  StartScripts();
  struct Lookup {
    std::function<void()> call;
    std::string warning;
  };
  // Each entry pairs a lookup that finds nothing with a part of its warning. Hero 2 does exist but
  // lacks the field, and the message still speaks of the id.
  const Lookup lookups[] = {
      {[] { EXPECT_FALSE(LuaConfigHelp::GetDBTable("nope")); }, "[没有找到表名为[nope]的配置"},
      {[] { EXPECT_FALSE(LuaConfigHelp::GetDBTableSingleConfig("hero", 9)); }, "[没有找到表名为[hero], id为9的配置"},
      {[] { EXPECT_FALSE(LuaConfigHelp::GetDBTableSingleConfig2Key("hero", 9, 8)); },
       "[没有找到表名为[hero], id为9, id2为8的配置"},
      {[] { EXPECT_EQ(LuaConfigHelp::GetLuaConfigIntField("hero", 2, "quality"), 0); }, "[hero]没有找到id为[2]的配置"},
      {[] { EXPECT_EQ(LuaConfigHelp::GetLuaConfigFloatField("hero", 2, "ratio"), 0.0f); }, "[hero]没有找到id为[2]的配置"},
      {[] { EXPECT_FALSE(LuaConfigHelp::GetPlayerValueInfo("silver")); }, "[玩家动态属性中没有名为[silver]的配置"},
      {[] { EXPECT_FALSE(LuaConfigHelp::GetPlayerValueInfo("bag", "shield")); },
       "[玩家动态属性中没有名为[bag : shield]的配置"},
      {[] { EXPECT_FALSE(LuaConfigHelp::GetOtherPlayerValueInfo(5, "gold")); }, "[玩家动态属性中没有名为[gold]的配置"},
  };
  for (bool on : {false, true}) {
    LogEnableVars::enableLuaConfigLog = on;
    for (const Lookup& l : lookups) {
      SCOPED_TRACE(l.warning);
      logs.clear();
      l.call();
      EXPECT_EQ(Warnings(l.warning), on ? 1 : 0);
      // Checks the total as well, so a lookup that logs a second, different warning is caught.
      EXPECT_EQ(Warnings(""), on ? 1 : 0);
    }
  }
  // A string field that is nil warns nothing.
  logs.clear();
  EXPECT_EQ(LuaConfigHelp::GetLuaConfigStringField("hero", 2, "name"), std::nullopt);
  EXPECT_EQ(Warnings(""), 0);
}

TEST_F(LuaConfigHelpTest, TablesRecordsAndPlayerValues) {
  StartScripts();
  engine::lua::LuaTable t = LuaConfigHelp::GetDBTable("hero");
  ASSERT_TRUE(t);
  // DB.hero has the keys 1 and 2, so its length is the number of records.
  EXPECT_EQ(t.Length(), 2);
  engine::lua::LuaTable row = LuaConfigHelp::GetDBTableSingleConfig("hero", 1);
  ASSERT_TRUE(row);
  EXPECT_EQ(row.GetText("name"), "a");

  logs.clear();
  engine::lua::LuaValue gold = LuaConfigHelp::GetPlayerValueInfo("gold");
  EXPECT_EQ(engine::lua::ToInt32Round(gold), 100);
  // A lookup with one key also writes an information line, apart from the warning switch. The
  // lookup with a sub key further down writes none.
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].first, engine::LogType::Log);
  EXPECT_EQ(logs[0].second, "corva GetPlayerValueInfo : gold");
  // The information line is filtered with informational logging.
  engine::Debug::SetFilterLogType(engine::LogType::Warning);
  logs.clear();
  (void)LuaConfigHelp::GetPlayerValueInfo("gold");
  EXPECT_TRUE(logs.empty());
  engine::Debug::SetFilterLogType(engine::LogType::Log);

  logs.clear();
  EXPECT_EQ(engine::lua::ToText(LuaConfigHelp::GetPlayerValueInfo("bag", "slot")), "sword");
  EXPECT_TRUE(logs.empty());
  // The largest 32-bit unsigned id has to arrive as a positive number. Passed as a signed int it
  // would be -1, and the script's comparison would fail.
  EXPECT_EQ(engine::lua::ToText(LuaConfigHelp::GetOtherPlayerValueInfo(4294967295u, "x")), "max");

  engine::lua::LuaValue item = LuaConfigHelp::GetItemConfig(5, "attr");
  ASSERT_EQ(item.Type(), LUA_TTABLE);
}

TEST_F(LuaConfigHelpTest, NumbersWithArgumentsInOrder) {
  StartScripts();
  // The script gives each argument its own decimal place, so two swapped arguments would show up
  // as swapped digits in 1234567.
  EXPECT_EQ(LuaConfigHelp::GetAvatarDisplayId(1, 2, 3, 4, 5, 6, 7), 1234567);
  // The role id is above the signed 32-bit range, and the fraction is cut off here, whereas the
  // integer config fields round.
  EXPECT_EQ(LuaConfigHelp::GetAvatarDisplayIdByRoleId(4000000000u, 5), 5);  // 5.9 read as an int
  EXPECT_EQ(LuaConfigHelp::GetAvatarDisplayIdByRoleId(1, 5), 0);           // nil
  EXPECT_EQ(LuaConfigHelp::GetRunningManMountsTypeId(), 9);
  // The server time stays a double and keeps its half second; a float could not hold a value of
  // this size exactly.
  EXPECT_DOUBLE_EQ(LuaConfigHelp::GetServerTime(), 1700000000.5);
  EXPECT_EQ(LuaConfigHelp::GetSelectTargetSort(3, true), 3);
  EXPECT_EQ(LuaConfigHelp::GetSelectTargetSort(3, false), -3);
  EXPECT_EQ(LuaConfigHelp::GetSearchTargetSort(3, true), 0);  // not defined
}

// Shows how long a looked-up function is kept, and that a script error comes out as a LuaException
// instead of the fallback.
TEST_F(LuaConfigHelpTest, ScriptErrorsReachTheCallerAndANewStateIsPickedUp) {
  StartScripts();
  EXPECT_EQ(LuaConfigHelp::GetUIText("hello", "x"), "Hello");
  // Redefines the global only. The helper still holds the function object it fetched first, so the
  // next call does not see the change.
  state->DoString("function LuaPort_Get_UIText(key) error('broken ' .. key) end");
  // The old function stays in use while its reference lives.
  EXPECT_EQ(LuaConfigHelp::GetUIText("hello", "x"), "Hello");
  // Disposing of the state ends the held reference, so the next lookup has to fetch the function
  // from the new state, where it raises the error.
  state->Dispose();
  state = std::make_unique<LuaMainState>();
  state->DoString("function LuaPort_Get_UIText(key) error('broken ' .. key) end");
  try {
    LuaConfigHelp::GetUIText("hello", "x");
    FAIL() << "no exception";
  } catch (const engine::lua::LuaException& e) {
    // Looks for a part of the message, because Lua's error puts the position in the script in
    // front of the text.
    EXPECT_NE(e.message().find("broken hello"), std::string::npos);
  }
  // The failed call must also leave the new state's stack balanced.
  EXPECT_EQ(lua_gettop(state->L()), 0);
}

}  // namespace
