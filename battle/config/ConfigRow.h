#pragma once
// Reading one script-table row into a configuration record: each column by its key, converted by
// the rules of the configuration tables. A row that cannot be read fails with a runtime_error
// naming the table, the id and the column; the caller then caches nothing.
//
// A ConfigRow is a view of a table on the Lua stack, valid while the FetchedRow (or the walk)
// that pushed it lives.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/config/BaseProps.h"
#include "engine/lua/LuaRef.h"

class ConfigRow {
 public:
  ConfigRow(lua_State* L, int index, std::string where);

  // Absent or nil: 0. A number is rounded half to even, a numeric text parsed; anything else,
  // or a value beyond the 32-bit range, fails the row.
  int32_t Int(const char* key) const;
  // t[index] by the same rule.
  int32_t Int(int index) const;
  float Float(const char* key) const;
  double Double(const char* key) const;
  // Absent or nil: "". Any other value as text.
  std::string Text(const char* key) const;
  // Absent or nil fails the row.
  std::string RequiredText(const char* key) const;
  // True exactly when the integer conversion is 1; absent or nil: false.
  bool Flag(const char* key) const;
  // No map when absent or not a table.
  std::shared_ptr<const PropsMap> Props(const char* key) const;
  // Elements 1 to #t; empty when absent or not a table.
  std::vector<int32_t> IntList(const char* key) const;
  std::vector<float> FloatList(const char* key) const;
  // Each element must be a table, turned into R(const ConfigRow&); empty when absent or not a table.
  template <class R>
  std::vector<R> RecordList(const char* key) const {
    std::vector<R> out;
    ForEachElement(key, true, [&](const ConfigRow& element) { out.emplace_back(element); });
    return out;
  }
  // fn(const ConfigRow&) for the table under key, when it is one; false otherwise.
  template <class F>
  bool WithTable(const char* key, F&& fn) const {
    Field f(*this, key);
    if (lua_type(L_, f.index) != LUA_TTABLE) return false;
    fn(ConfigRow(L_, f.index, where_ + "." + key));
    return true;
  }
  // fn(const ConfigRow&) for every element 1 to #t of the table under key; with tablesOnly an
  // element that is not a table fails the row.
  template <class F>
  void ForEachElement(const char* key, bool tablesOnly, F&& fn) const {
    Field f(*this, key);
    if (lua_type(L_, f.index) != LUA_TTABLE) return;
    const int n = static_cast<int>(lua_objlen(L_, f.index));
    for (int i = 1; i <= n; ++i) {
      Element e(*this, f.index, i);
      if (tablesOnly && lua_type(L_, e.index) != LUA_TTABLE) FailElement(key, i, "a table");
      fn(ConfigRow(L_, e.index, where_ + "." + key + "[" + std::to_string(i) + "]"));
    }
  }
  // Every key/value pair of this table in the interpreter's order: fn(L, keyIndex, valueIndex).
  template <class F>
  void ForEachPair(F&& fn) const {
    Guard g(L_);
    lua_pushnil(L_);
    while (lua_next(L_, index_)) {
      int top = lua_gettop(L_);
      fn(L_, top - 1, top);
      lua_settop(L_, top - 1);
    }
  }

  // Conversions of one value on the stack, failing with this row's place and the column.
  int32_t IntAt(int index, const std::string& column) const;
  double DoubleAt(int index, const std::string& column) const;

  lua_State* L() const { return L_; }
  int index() const { return index_; }
  const std::string& where() const { return where_; }
  [[noreturn]] void Fail(const std::string& column, const std::string& what) const;

 private:
  struct Guard {
    lua_State* L;
    int top;
    explicit Guard(lua_State* l) : L(l), top(lua_gettop(l)) {}
    ~Guard() { lua_settop(L, top); }
  };
  // t[key] pushed for the life of the object.
  struct Field : Guard {
    int index;
    Field(const ConfigRow& row, const char* key);
  };
  struct Element : Guard {
    int index;
    Element(const ConfigRow& row, int table, int i);
  };
  [[noreturn]] void FailElement(const char* key, int i, const char* expected) const;

  lua_State* L_;
  int index_;
  std::string where_;
};

// The keys of the whole table of that name, converted as integers, in the interpreter's order.
std::vector<int32_t> WholeTableKeys(const std::string& dbName);

// A row fetched from the scripts and kept on the Lua stack while a record reads it.
class FetchedRow {
 public:
  // Fails when the scripts give no row (or no Lua state runs).
  static FetchedRow Single(const std::string& dbName, int32_t configId);
  static FetchedRow TwoKey(const std::string& dbName, int32_t configId, int32_t configId2);
  // The whole table of that name.
  static FetchedRow Whole(const std::string& dbName);

  FetchedRow(const FetchedRow&) = delete;
  FetchedRow& operator=(const FetchedRow&) = delete;
  ~FetchedRow();

  const ConfigRow& row() const { return *row_; }
  const engine::lua::LuaTable& table() const { return table_; }

 private:
  FetchedRow(engine::lua::LuaTable table, std::string where);

  engine::lua::LuaTable table_;
  lua_State* L_ = nullptr;
  int top_ = 0;
  std::optional<ConfigRow> row_;
};
