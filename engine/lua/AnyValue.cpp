/*
 * Picks the way a boxed value goes to Lua by looking up the exact type held in the std::any. One
 * table, shared by the whole process and filled with the built-in types on first use, serves both
 * registration and PushAny. A list comes back into PushAny for its elements, so lists may nest.
 */
#include "engine/lua/AnyValue.h"

#include <unordered_map>
#include <vector>

namespace engine::lua {

namespace {
std::unordered_map<std::type_index, AnyPusher>& Pushers() {
  static std::unordered_map<std::type_index, AnyPusher> pushers = [] {
    std::unordered_map<std::type_index, AnyPusher> m;
    auto add = [&m]<class T>(std::type_identity<T>) {
      m[std::type_index(typeid(T))] = [](lua_State* L, const std::any& v) { Push(L, std::any_cast<const T&>(v)); };
    };
    add(std::type_identity<bool>{});
    add(std::type_identity<int>{});
    add(std::type_identity<unsigned>{});
    add(std::type_identity<int64_t>{});
    add(std::type_identity<uint64_t>{});
    add(std::type_identity<float>{});
    add(std::type_identity<double>{});
    add(std::type_identity<std::string>{});
    add(std::type_identity<LuaTable>{});
    add(std::type_identity<LuaFunction>{});
    add(std::type_identity<LuaValue>{});
    add(std::type_identity<ByteBuffer>{});
    // A string literal put in a std::any is held as const char*, not std::string, so it needs its
    // own entry.
    m[std::type_index(typeid(const char*))] = [](lua_State* L, const std::any& v) { lua_pushstring(L, std::any_cast<const char*>(v)); };
    m[std::type_index(typeid(std::vector<std::any>))] = [](lua_State* L, const std::any& v) {
      const auto& list = std::any_cast<const std::vector<std::any>&>(v);
      lua_createtable(L, static_cast<int>(list.size()), 0);
      for (size_t i = 0; i < list.size(); ++i) {
        // Lua lists count from 1: {7, empty, true} becomes t[1] = 7, t[2] = nil, t[3] = true.
        PushAny(L, list[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
      }
    };
    return m;
  }();
  return pushers;
}
}  // namespace

void RegisterAnyPusher(std::type_index type, AnyPusher pusher) { Pushers()[type] = std::move(pusher); }

void PushAny(lua_State* L, const std::any& value) {
  if (!value.has_value()) {
    lua_pushnil(L);
    return;
  }
  auto& m = Pushers();
  auto it = m.find(std::type_index(value.type()));
  if (it == m.end()) {
    lua_pushnil(L);
    return;
  }
  it->second(L, value);
}

}  // namespace engine::lua
