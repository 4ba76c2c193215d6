/*
 * Implements references to Lua values held in registry slots, and the stack helpers that read
 * script tables, check bound objects and wrap native functions. Handles share one RefCore, whose
 * destructor frees the slot on the main thread or queues it for DrainReleases. StateLife links
 * each core to its state: once its L is null the references act as nil or throw, and no slot is
 * touched. Errors are thrown as C++ exceptions, and table reads that may run metamethods go
 * through a protected call.
 */
#include "engine/lua/LuaRef.h"

#include "engine/lua/LuaStack.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/Protect.h"

namespace engine::lua {

namespace detail {
RefCore::~RefCore() {
  if (!life || ref == LUA_NOREF || ref == LUA_REFNIL) return;
  // luaL_unref leaves the stack as it was and allocates nothing but, once, the free list's key:
  // it is safe while a Lua error unwinds too.
  if (std::this_thread::get_id() == life->mainThread) {
    // A null L means the state is gone and its registry with it, so there is no slot left to free.
    if (life->L) luaL_unref(life->L, LUA_REGISTRYINDEX, ref);
    return;
  }
  // L is written under this mutex, so off the main thread it may be read only with the lock held.
  std::lock_guard<std::mutex> lock(life->releaseMutex);
  if (life->L) life->releases.push_back(ref);
}

void StateLife::DrainReleases() {
  std::vector<int> refs;
  {
    // The lock covers only the swap, so other threads can queue slots while these are being freed.
    std::lock_guard<std::mutex> lock(releaseMutex);
    refs.swap(releases);
  }
  if (!L) return;
  for (int r : refs) luaL_unref(L, LUA_REGISTRYINDEX, r);
}

void ThrowDeadRef(const LuaRef& r) {
  // An empty handle has no core and reports LUA_NOREF; a handle whose state was disposed still has
  // its slot number, which tells the two messages apart.
  throw LuaException(r.ref() == LUA_NOREF ? "call through an empty Lua reference" : "call through a dead Lua reference");
}
}  // namespace detail

LuaRef::LuaRef(lua_State* L, int idx) {
  if (lua_isnoneornil(L, idx)) return;
  State* s = State::Of(L);
  if (!s) return;
  lua_pushvalue(L, idx);
  // References live in the main thread's registry (shared by every thread of the state).
  int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  // The core takes over the slot and frees it with the last handle. Nil never gets this far, so an
  // empty reference has no core at all.
  core_ = std::make_shared<detail::RefCore>(s->life(), ref);
}

// L may be any thread of the reference's own state, since they share the registry; in another
// state the slot number would mean something else.
void LuaRef::Push(lua_State* L) const {
  if (IsAlive()) lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
  else lua_pushnil(L);
}

int LuaRef::Type() const {
  lua_State* L = this->L();
  if (!L) return LUA_TNIL;
  lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
  int t = lua_type(L, -1);
  lua_pop(L, 1);
  return t;
}

bool operator==(const LuaRef& a, const LuaRef& b) {
  lua_State* L = a.L();
  // With a dead side or two different states, the references are equal only if both are dead or
  // empty.
  if (!L || L != b.L()) return !a.IsAlive() && !b.IsAlive();
  a.Push(L);
  b.Push(L);
  // Compares the values, not the slots: two references taken separately to one table are equal. No
  // __eq runs.
  bool eq = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return eq;
}

int LuaTable::Length() const {
  lua_State* L = detail::CheckedCallState(*this);
  lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
  // The primitive length, without __len.
  int n = static_cast<int>(lua_objlen(L, -1));
  lua_pop(L, 1);
  return n;
}

int LuaTable::TypeOf(std::string_view key) const {
  lua_State* L = detail::CheckedCallState(*this);
  return detail::KeepTop(L, lua_gettop(L), [&] {
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
    lua_pushlstring(L, key.data(), key.size());
    lua_rawget(L, -2);
    return lua_type(L, -1);
  });
}

// ---- LuaStack helpers

std::string TypeNameAt(lua_State* L, int idx) {
  if (lua_type(L, idx) == LUA_TUSERDATA) {
    if (auto* e = ObjectTable::Of(L)->EntryAt(L, idx)) return e->type->name;
  }
  return luaL_typename(L, idx);
}

namespace {
int GetTableThunk(lua_State* L) {  // (t, k) -> t[k]
  lua_gettable(L, 1);
  return 1;
}
}  // namespace

void GetTableProtected(lua_State* L, int idx) {
  // Made absolute because the pushes below would shift a relative index: with five slots, -2
  // becomes 4. Pseudo-indices such as the registry stay as they are.
  if (idx < 0 && idx > LUA_REGISTRYINDEX) idx = lua_gettop(L) + idx + 1;
  if (lua_type(L, idx) == LUA_TTABLE && !lua_getmetatable(L, idx)) {
    lua_rawget(L, idx);  // no metamethod can run
    return;
  }
  // lua_getmetatable pushed the metatable only if the value is a table; a non-table skipped that
  // call and has nothing to pop.
  if (lua_type(L, idx) == LUA_TTABLE) lua_pop(L, 1);  // the metatable
  State* s = State::Of(L);
  if (!s) {
    lua_pop(L, 1);
    throw LuaException("no Lua state");
  }
  const int top = lua_gettop(L);  // the key on top
  try {
    lua_pushcfunction(L, GetTableThunk);
    lua_pushvalue(L, idx);
    // The key now lies under the thunk and the table, hence -3. The original stays in place until
    // the call has ended.
    lua_pushvalue(L, -3);
    s->PCall(L, 2, 1);
  } catch (const std::exception&) {
    // Drops the key along with anything above it, so the caller finds the stack as it was before
    // the key was pushed.
    lua_settop(L, top - 1);
    throw;
  }
  lua_remove(L, -2);
}

void GetFieldProtected(lua_State* L, int idx, std::string_view key) {
  // Resolved before the key is pushed; otherwise -1 would name the key instead of the table.
  if (idx < 0 && idx > LUA_REGISTRYINDEX) idx = lua_gettop(L) + idx + 1;
  lua_pushlstring(L, key.data(), key.size());
  GetTableProtected(L, idx);
}

void ArgError(lua_State* L, int idx, const char* expected) {
  throw ArgumentError(idx, std::string(expected) + " expected, got " +
                               (lua_isnone(L, idx) ? std::string("no value") : TypeNameAt(L, idx)));
}

// With self set, nil or a destroyed object is an error; without it both read as null. A value of
// the wrong type is an argument error either way.
void* ToObject(lua_State* L, int idx, const TypeInfo* type, bool self) {
  if (lua_isnoneornil(L, idx)) {
    if (self) ArgError(L, idx, type->name.c_str());
    return nullptr;
  }
  if (lua_type(L, idx) != LUA_TUSERDATA) ArgError(L, idx, type->name.c_str());
  ObjectTable* t = ObjectTable::Of(L);
  ObjectTable::Entry* e = t->EntryAt(L, idx);
  if (!e) {
    // Ownership is checked before the index is read, since a foreign userdata need not have the
    // ObjectUserdata layout. A negative index marks a value whose table entry was removed.
    if (t->Owns(L, idx) && static_cast<ObjectUserdata*>(lua_touserdata(L, idx))->index < 0) {
      if (self) throw ScriptError("the " + type->name + " object has been destroyed");
      return nullptr;
    }
    ArgError(L, idx, type->name.c_str());
  }
  // The entry can outlast its object, so the life flag is tested before the pointer is used for
  // the cast.
  if (e->life && !e->life->alive) {
    if (self) throw ScriptError("the " + e->type->name + " object has been destroyed");
    return nullptr;
  }
  void* p = CastTo(e->type, e->ptr, type);
  if (!p) ArgError(L, idx, type->name.c_str());
  return p;
}

bool IsObject(lua_State* L, int idx, const TypeInfo* type) {
  if (lua_type(L, idx) != LUA_TUSERDATA) return false;
  ObjectTable::Entry* e = ObjectTable::Of(L)->EntryAt(L, idx);
  // Only the type is compared: a dead object whose entry remains still matches, and ToObject then
  // decides between an error and null.
  return e && IsA(e->type, type);
}

std::shared_ptr<void> KeptOwner(lua_State* L, int idx) {
  ObjectTable::Entry* e = ObjectTable::Of(L)->EntryAt(L, idx);
  return e ? e->keep : nullptr;
}

namespace {
const char* kNativeFunctionMeta = "engine.lua.NativeFunction";

using NativeFn = std::function<int(lua_State*)>;

int NativeFunctionGc(lua_State* L) {
  auto* f = static_cast<NativeFn*>(lua_touserdata(L, 1));
  // Lua frees the userdata's memory but knows nothing of the C++ object in it, so the destructor
  // is run by hand.
  if (f) f->~NativeFn();
  return 0;
}

int NativeFunctionCall(lua_State* L) {
  // Being an upvalue of the closure, the userdata cannot be collected while the closure is
  // reachable.
  auto* f = static_cast<NativeFn*>(lua_touserdata(L, lua_upvalueindex(1)));
  return Protect(L, [&] { return (*f)(L); });
}
}  // namespace

// The metatable comes first: between the function's placement in the userdata and the userdata's
// __gc no call allocates (an allocation may run a finalizer that raises, and the function would
// never be destroyed).
void PushNativeFunction(lua_State* L, std::function<int(lua_State*)> fn) {
  // Nonzero only the first time in a state, so __gc is set once; later calls push the registered
  // metatable.
  if (luaL_newmetatable(L, kNativeFunctionMeta)) {
    lua_pushcfunction(L, NativeFunctionGc);
    lua_setfield(L, -2, "__gc");
  }
  void* mem = lua_newuserdata(L, sizeof(NativeFn));
  new (mem) NativeFn(std::move(fn));
  lua_pushvalue(L, -2);
  lua_setmetatable(L, -2);
  // Removes the metatable from below the userdata, leaving the userdata on top for the closure to
  // take as its upvalue.
  lua_remove(L, -2);
  lua_pushcclosure(L, NativeFunctionCall, 1);
}

}  // namespace engine::lua
