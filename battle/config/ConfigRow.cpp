/*
 * Turns script tables into typed native values. A FetchedRow keeps one table on the Lua stack and
 * hands out a ConfigRow, whose getters push a column, convert it there and drop it through the
 * Guard destructor, on return and on throw alike. A conversion error is rethrown as a
 * runtime_error carrying the row's place and the column. Views hold absolute stack slots, so
 * whatever is pushed later must be dropped first.
 */
#include "battle/config/ConfigRow.h"

#include <stdexcept>
#include <utility>

#include "battle/config/ConfigCache.h"
#include "battle/config/ConfigConvertUtils.h"
#include "core/config/LuaConfigHelp.h"
#include "engine/lua/LuaConvert.h"

namespace lua = engine::lua;

namespace {

// Stack room for a field and its conversion.
void Room(lua_State* L) {
  if (!lua_checkstack(L, 8)) throw std::runtime_error("configuration row: Lua stack overflow");
}

}  // namespace

// A negative index is made absolute, as later pushes would change what it refers to: with 5 slots
// in use, -1 becomes 5.
ConfigRow::ConfigRow(lua_State* L, int index, std::string where)
    : L_(L), index_(index < 0 ? lua_gettop(L) + index + 1 : index), where_(std::move(where)) {}

// Guard records the stack top before the push, so its destructor removes the value. Raw access
// skips metamethods: a column supplied only through __index reads as nil.
ConfigRow::Field::Field(const ConfigRow& row, const char* key) : Guard(row.L_) {
  Room(L);
  lua_pushstring(L, key);
  lua_rawget(L, row.index_);
  index = lua_gettop(L);
}

ConfigRow::Element::Element(const ConfigRow& row, int table, int i) : Guard(row.L_) {
  Room(L);
  lua_rawgeti(L, table, i);
  index = lua_gettop(L);
}

void ConfigRow::Fail(const std::string& column, const std::string& what) const {
  throw std::runtime_error("configuration " + where_ + ", column \"" + column + "\": " + what);
}

void ConfigRow::FailElement(const char* key, int i, const char* expected) const {
  Fail(std::string(key) + "[" + std::to_string(i) + "]", std::string(expected) + " expected");
}

int32_t ConfigRow::IntAt(int index, const std::string& column) const {
  // Nil is handled before the conversion, so an absent column gives 0 instead of an error.
  if (lua_isnoneornil(L_, index)) return 0;
  try {
    return lua::ToInt32Round(L_, index);
  } catch (const lua::ConvertError& e) {
    Fail(column, e.what());
  }
}

double ConfigRow::DoubleAt(int index, const std::string& column) const {
  if (lua_isnoneornil(L_, index)) return 0;
  try {
    return lua::ToDouble(L_, index);
  } catch (const lua::ConvertError& e) {
    Fail(column, e.what());
  }
}

int32_t ConfigRow::Int(const char* key) const {
  Field f(*this, key);
  return IntAt(f.index, key);
}

int32_t ConfigRow::Int(int i) const {
  Element e(*this, index_, i);
  return IntAt(e.index, std::to_string(i));
}

float ConfigRow::Float(const char* key) const {
  Field f(*this, key);
  // Goes through DoubleAt first, so nil and errors follow the same rules as Double.
  return lua::ToFloat(DoubleAt(f.index, key));
}

double ConfigRow::Double(const char* key) const {
  Field f(*this, key);
  return DoubleAt(f.index, key);
}

std::string ConfigRow::Text(const char* key) const {
  Field f(*this, key);
  return lua::ToText(L_, f.index).value_or(std::string());
}

std::string ConfigRow::RequiredText(const char* key) const {
  Field f(*this, key);
  std::optional<std::string> text = lua::ToText(L_, f.index);
  if (!text) Fail(key, "text expected, got nil");
  // *text is not itself a local variable, so without the move the string would be copied.
  return std::move(*text);
}

// 2 gives false, while 1.4 rounds to 1 and gives true.
bool ConfigRow::Flag(const char* key) const { return Int(key) == 1; }

std::shared_ptr<const PropsMap> ConfigRow::Props(const char* key) const {
  Field f(*this, key);
  if (lua_type(L_, f.index) != LUA_TTABLE) return nullptr;
  // The longer place makes a failure inside the map name its path, such as "heroStarLevelCfg id 7,
  // id2 2.props".
  return ConfigConvertUtils::LuaTableToPropsDictionary(ConfigRow(L_, f.index, where_ + "." + key));
}

std::vector<int32_t> ConfigRow::IntList(const char* key) const {
  std::vector<int32_t> out;
  int i = 0;
  ForEachElement(key, false, [&](const ConfigRow& e) {
    // Counts from 1 like Lua, so the first element is reported as key[1]. A nil hole within the
    // length becomes 0 and keeps later elements in position.
    out.push_back(IntAt(e.index(), std::string(key) + "[" + std::to_string(++i) + "]"));
  });
  return out;
}

std::vector<float> ConfigRow::FloatList(const char* key) const {
  std::vector<float> out;
  int i = 0;
  ForEachElement(key, false, [&](const ConfigRow& e) {
    out.push_back(lua::ToFloat(DoubleAt(e.index(), std::string(key) + "[" + std::to_string(++i) + "]")));
  });
  return out;
}

// ---- FetchedRow

FetchedRow::FetchedRow(lua::LuaTable table, std::string where) : table_(std::move(table)), L_(table_.L()) {
  top_ = lua_gettop(L_);
  Room(L_);
  table_.Push(L_);
  // top_ + 1 is the slot the table was just pushed to.
  row_.emplace(L_, top_ + 1, std::move(where));
}

FetchedRow::~FetchedRow() {
  if (L_) lua_settop(L_, top_);
}

namespace {

[[noreturn]] void Missing(const std::string& where) {
  throw ConfigRowMissing("configuration " + where + ": no row");
}

}  // namespace

FetchedRow FetchedRow::Single(const std::string& dbName, int32_t configId) {
  std::string where = dbName + " id " + std::to_string(configId);
  lua::LuaTable t = LuaConfigHelp::GetDBTableSingleConfig(dbName, configId);
  // Tested before construction, because the constructor uses the Lua state straight away.
  if (!t.IsAlive() || t.Type() != LUA_TTABLE) Missing(where);
  // Built directly in the caller's object, which matters because the class can be neither copied
  // nor moved.
  return FetchedRow(std::move(t), std::move(where));
}

FetchedRow FetchedRow::TwoKey(const std::string& dbName, int32_t configId, int32_t configId2) {
  std::string where = dbName + " id " + std::to_string(configId) + ", id2 " + std::to_string(configId2);
  lua::LuaTable t = LuaConfigHelp::GetDBTableSingleConfig2Key(dbName, configId, configId2);
  if (!t.IsAlive() || t.Type() != LUA_TTABLE) Missing(where);
  return FetchedRow(std::move(t), std::move(where));
}

FetchedRow FetchedRow::Whole(const std::string& dbName) {
  lua::LuaTable t = LuaConfigHelp::GetDBTable(dbName);
  if (!t.IsAlive() || t.Type() != LUA_TTABLE) Missing(dbName);
  return FetchedRow(std::move(t), dbName);
}

std::vector<int32_t> WholeTableKeys(const std::string& dbName) {
  FetchedRow whole = FetchedRow::Whole(dbName);
  std::vector<int32_t> keys;
  // Keys are copied out, so the table has left the stack before a caller builds records from them.
  whole.row().ForEachPair([&](lua_State*, int key, int) { keys.push_back(whole.row().IntAt(key, "key")); });
  return keys;
}
