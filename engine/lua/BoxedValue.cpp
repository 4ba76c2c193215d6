/*
 * Carries bound objects between Lua and std::any in both directions. BoxFromLua copies an object's
 * table entry into a BoxedObject, and the pusher registered here hands the same fields back to the
 * ObjectTable. EnsureBoxedPusher has to run before a box is pushed, so it is called wherever a box
 * is made.
 */
#include "engine/lua/BoxedValue.h"

namespace engine::lua {

namespace detail {
void EnsureBoxedPusher() {
  static const bool done = [] {
    RegisterAnyPusher(std::type_index(typeid(BoxedObject)), [](lua_State* L, const std::any& v) {
      const auto& b = std::any_cast<const BoxedObject&>(v);
      // A destroyed object, or one of a class the state does not bind, reaches the scripts as nil.
      if (!b.alive() || !ObjectTable::PushMetatable(L, b.type)) {
        lua_pushnil(L);
        return;
      }
      // Only the lookup's success matters here; the metatable comes off the stack before the
      // object goes on.
      lua_pop(L, 1);
      ObjectTable::Of(L)->Push(L, b.ptr, b.type, b.identity, b.life, b.keep);
    });
    return true;
  }();
  (void)done;
}
}  // namespace detail

std::any BoxFromLua(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TNONE:
    case LUA_TNIL:
      return {};
    case LUA_TBOOLEAN:
      return std::any(lua_toboolean(L, idx) != 0);
    case LUA_TNUMBER:
      // Whole numbers box as double too: a script's 3 is held as 3.0, not as an int.
      return std::any(static_cast<double>(lua_tonumber(L, idx)));
    case LUA_TSTRING: {
      size_t n = 0;
      const char* s = lua_tolstring(L, idx, &n);
      return std::any(std::string(s, n));
    }
    case LUA_TUSERDATA: {
      if (ObjectTable::Entry* e = ObjectTable::Of(L)->EntryAt(L, idx)) {
        detail::EnsureBoxedPusher();
        BoxedObject b;
        b.ptr = e->ptr;
        b.type = e->type;
        b.identity = e->identity;
        b.life = e->life;
        b.keep = e->keep;
        return std::any(std::move(b));
      }
      break;
    }
    default:
      break;
  }
  return std::any(LuaValue(L, idx));
}

}  // namespace engine::lua
