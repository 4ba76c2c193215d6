#pragma once
// The battle on real Lua: a main state whose fixture script holds the configuration tables in
// DB[name] and defines the three row functions the tables call, counting every call, so tests
// check caching by call counts. Every configuration cache starts empty.
#include <memory>
#include <string>

#include "battle/config/BattleConfigs.h"
#include "core/base/LuaMainState.h"
#include "core/base/LuaPort.h"
#include "core/config/LuaConfigHelp.h"
#include "engine/lua/Lua.h"
#include "tests/core/CoreTestFixture.h"

inline const char* kBattleTablesScript = R"(
DB = {}
-- Every effect id has a row whose effect is named after it (no bundle holds it: nothing shows).
DB.effectCfg = setmetatable({}, { __index = function(t, id) return { name = "Effect_" .. id } end })
Calls = {}
local function count(kind, name)
  local key = kind .. ":" .. tostring(name)
  Calls[key] = (Calls[key] or 0) + 1
end
function LuaPort_Get_DBSingleCfg(name, id)
  count("single", name)
  local t = DB[name]
  return t and t[id]
end
function LuaPort_Get_DBSingleCfg_2Key(name, id, id2)
  count("two", name)
  local t = DB[name]
  return t and t[id] and t[id][id2]
end
function LuaPort_Get_DBData(name)
  count("whole", name)
  return DB[name]
end
)";

class BattleLuaTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    BattleConfigs::ResetForTest();
    LuaPort::ResetForTest();
    LuaConfigHelp::ResetForTest();
    lua = std::make_unique<LuaMainState>();
    lua->DoString(kBattleTablesScript, "BattleTables");
  }

  void TearDown() override {
    BattleConfigs::ResetForTest();
    LuaConfigHelp::ResetForTest();
    LuaPort::ResetForTest();
    lua->Dispose();
    lua.reset();
    CoreTest::TearDown();
  }

  void Lua(const std::string& chunk) { lua->DoString(chunk, "test"); }

  // How often the scripts' row function of that kind ("single", "two", "whole") ran for a table.
  int Calls(const std::string& kind, const std::string& table) {
    lua_State* L = lua->L();
    lua_getglobal(L, "Calls");
    lua_getfield(L, -1, (kind + ":" + table).c_str());
    int n = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 2);
    return n;
  }

  std::unique_ptr<LuaMainState> lua;
};
