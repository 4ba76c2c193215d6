#include <cmath>
#include <cstdint>

#include "core/lua/CoreLuaBindings.h"
#include "core/lua/PrefabPoolUtil.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/Debug.h"

// The scripts' values of a pooled object live for one hand-out: when the object goes back to the
// pool they all turn dead, and a parked object handed out again gets a new value. A script that
// kept a value past its hand-out holds a dead one: a script error on use, ignored with a warning
// when returned, never the object of its next holder.
namespace {

// Ends the scripts' value of the object (the next push makes a new one).
void EndScriptValues(lua_State* L, engine::GameObject* obj) {
  auto* table = engine::lua::ObjectTable::Of(L);
  engine::lua::Push(L, obj);
  const int index = table->IndexAt(L, -1);
  lua_pop(L, 1);
  if (index >= 0) table->RemoveAt(index);
}

// An object as LoadGameObject hands it to the scripts.
struct PooledHandOut {
  engine::GameObject* obj = nullptr;
  bool fromPark = false;
};
// An object as a script returns it: a dead value reads as no object.
struct PooledReturn {
  engine::GameObject* obj = nullptr;
  bool dead = false;
  lua_State* L = nullptr;
};

}  // namespace

namespace engine::lua {
template <>
struct Stack<PooledHandOut> {
  static void Push(lua_State* L, const PooledHandOut& h) {
    // Values made while it was parked are not this hand-out's.
    if (h.obj && h.fromPark) EndScriptValues(L, h.obj);
    Stack<GameObject*>::Push(L, h.obj);
  }
};
template <>
struct Stack<PooledReturn> {
  static bool Is(lua_State* L, int i) { return Stack<GameObject*>::Is(L, i); }
  static PooledReturn Get(lua_State* L, int i) {
    PooledReturn r;
    r.obj = Stack<GameObject*>::Get(L, i);
    r.dead = !r.obj && lua_type(L, i) == LUA_TUSERDATA;
    r.L = L;
    return r;
  }
};
namespace detail {
template <>
struct TypeWord<PooledHandOut> {
  static std::string Get() { return TypeWord<GameObject*>::Get(); }
};
template <>
struct TypeWord<PooledReturn> {
  static std::string Get() { return TypeWord<GameObject*>::Get(); }
};
}  // namespace detail
}  // namespace engine::lua

void BindPrefabPoolUtil(engine::lua::State& state) {
  engine::lua::Class<PrefabPoolUtil>(state, "PrefabPoolUtil")
      .Constructor<const std::string&>()
      .Params("name")
      .Method("LoadGameObject", +[](PrefabPoolUtil& p, const std::string& bundleUrl, std::optional<std::string> name) {
        PooledHandOut h;
        h.obj = p.LoadGameObject(bundleUrl, name.value_or(""), &h.fromPark);
        return h;
      })
      .Params("bundleUrl", "prefabName")
      .Method("TokenOf", +[](PrefabPoolUtil& p, engine::GameObject* obj) { return static_cast<double>(p.TokenOf(obj)); })
      .Params("obj")
      .Method("RecoverObj", +[](PrefabPoolUtil& p, PooledReturn obj, std::optional<double> token) {
        if (obj.dead) {
          engine::Debug::LogWarning(
              "PrefabPoolUtil.RecoverObj: a return by a holder that no longer holds the object is ignored");
          return;
        }
        if (!obj.obj) return;
        // A live value is of the object's current hand-out: it stands for the token. A token given
        // that is no hand-out's (not a whole number from 1 up) never matches one.
        uint64_t t = p.TokenOf(obj.obj);
        if (token) t = *token >= 1 && *token < 9007199254740992.0 && std::floor(*token) == *token
                           ? static_cast<uint64_t>(*token)
                           : UINT64_MAX;
        if (p.RecoverObj(obj.obj, t)) EndScriptValues(obj.L, obj.obj);
      })
      .Params("obj", "token")
      .Method("Clear", &PrefabPoolUtil::Clear);
}
