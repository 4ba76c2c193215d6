/*
 * Lets scripts walk native collections in two calls. CreateIteration wraps a collection in an
 * enumerator object, and MoveNext returns true with the current item, or with key and value for a
 * dictionary. At the end it returns false and takes the enumerator out of the object table, so a
 * script must stop at the first false.
 */
#include "core/lua/LuaIterationWrap.h"

#include "engine/lua/Lua.h"

using engine::lua::Enumerator;
using engine::lua::ObjectTable;

namespace {
const char* kCreateError = "invalid arguments to method: LuaIteration.CreateIteration";
const char* kMoveNextError = "invalid arguments to method: LuaIteration.MoveNext";
int RaiseText(lua_State* L, const char* text) {
  lua_pushstring(L, text);
  return lua_error(L);
}
}  // namespace

int LuaIterationWrap::CreateIteration(lua_State* L) {
  if (lua_gettop(L) != 1) return RaiseText(L, kCreateError);
  ObjectTable* table = ObjectTable::Of(L);
  ObjectTable::Entry* e = table ? table->EntryAt(L, 1) : nullptr;
  // The search climbs the base types to the first one that can enumerate, so a derived collection
  // uses its base's enumeration; CastTo then adjusts the pointer to that type.
  const engine::lua::TypeInfo* type = e ? e->type : nullptr;
  while (type && !type->enumerate) type = type->base;
  if (!type || (e->life && !e->life->alive)) return RaiseText(L, kCreateError);
  return engine::lua::Protect(L, [&] {
    void* obj = engine::lua::CastTo(e->type, e->ptr, type);
    std::shared_ptr<Enumerator> it(type->enumerate(obj, e->keep, e->life));
    engine::lua::Stack<std::shared_ptr<Enumerator>>::Push(L, it);
    return 1;
  });
}

int LuaIterationWrap::MoveNext(lua_State* L) {
  if (lua_gettop(L) != 1 || !engine::lua::IsObject(L, 1, &engine::lua::TypeOf<Enumerator>()))
    return RaiseText(L, kMoveNextError);
  return engine::lua::Protect(L, [&] {
    auto* it = static_cast<Enumerator*>(engine::lua::ToObject(L, 1, &engine::lua::TypeOf<Enumerator>(), true));
    // Read up front, because the enumerator may be gone when the result count is chosen after its
    // removal.
    bool dict = it->IsDictionary();
    if (it->MoveNext()) {
      lua_pushboolean(L, 1);
      it->PushCurrent(L);
      return dict ? 3 : 2;
    }
    ObjectTable::Of(L)->RemoveObjectAt(L, 1);  // the enumerator is done: release it
    lua_pushboolean(L, 0);
    lua_pushnil(L);
    if (dict) lua_pushnil(L);
    return dict ? 3 : 2;
  });
}

void LuaIterationWrap::Register(engine::lua::State& state) {
  engine::lua::Class<Enumerator>(state, "LuaIteration.Enumerator");
  lua_State* L = state.L();
  lua_getglobal(L, "LuaIteration");
  lua_pushcfunction(L, CreateIteration);
  lua_setfield(L, -2, "CreateIteration");
  lua_pushcfunction(L, MoveNext);
  lua_setfield(L, -2, "MoveNext");
  lua_pop(L, 1);
}
