/*
 * Publishes native classes to Lua and serves the calls scripts make on them. CreateClass builds a
 * methods table, an instance metatable and a class table, whose closures carry raw ClassData or
 * MethodSet pointers as upvalues, so those objects must keep their address while scripts can reach
 * the closures. Script accesses enter through small C functions that hand the work on inside
 * Protect; from there ClassData resolves properties along the base chain and MethodSet picks an
 * overload.
 */
#include "engine/lua/ClassBinder.h"

#include <cstdio>

namespace engine::lua {

namespace {

int MethodCall(lua_State* L) {
  auto* set = static_cast<const MethodSet*>(lua_touserdata(L, lua_upvalueindex(1)));
  return Protect(L, [&] { return set->Dispatch(L); });
}

// A metamethod calling fn on the ClassData of upvalue 1.
template <int (ClassData::*fn)(lua_State*)>
int ClassMetamethod(lua_State* L) {
  auto* c = static_cast<ClassData*>(lua_touserdata(L, lua_upvalueindex(1)));
  return Protect(L, [&] { return (c->*fn)(L); });
}

// Upvalue 2 is the class's own methods table. A method found there hides a property of the same
// name, and this fetch does not check that self is alive.
int InstanceIndex(lua_State* L) {
  // Methods first, straight from the methods table.
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(2));
  if (!lua_isnil(L, -1)) return 1;
  lua_pop(L, 1);
  return ClassMetamethod<&ClassData::Index>(L);
}

int ClassCall(lua_State* L) {
  auto* c = static_cast<ClassData*>(lua_touserdata(L, lua_upvalueindex(1)));
  return Protect(L, [&] {
    // Checked here because Dispatch on an empty set would report invalid arguments instead.
    if (c->ctor.overloads.empty()) throw ScriptError(c->name + " has no constructor");
    return c->ctor.Dispatch(L);
  });
}

int ObjectToString(lua_State* L) {
  auto* c = static_cast<ClassData*>(lua_touserdata(L, lua_upvalueindex(1)));
  return Protect(L, [&] {
    char buf[64];
    // The address shown is the userdata's, not the native object's, so a destroyed object can
    // still be printed.
    std::snprintf(buf, sizeof buf, ": %p", lua_touserdata(L, 1));
    std::string text = c->name + buf;
    lua_pushlstring(L, text.data(), text.size());
    return 1;
  });
}

// Owns must be tested first: only then may the userdata be read as an ObjectUserdata, whose
// negative index marks an object that is gone.
[[noreturn]] void DeadSelf(lua_State* L, const ClassData& c) {
  if (ObjectTable::Of(L)->Owns(L, 1) && static_cast<ObjectUserdata*>(lua_touserdata(L, 1))->index < 0)
    throw ScriptError("the " + c.name + " object has been destroyed");
  throw ScriptError("bad self for " + c.name);
}

// The entry of self (argument 1), which must be a live object.
ObjectTable::Entry* LiveSelf(lua_State* L, const ClassData& c) {
  ObjectTable::Entry* e = ObjectTable::Of(L)->EntryAt(L, 1);
  if (!e) DeadSelf(L, c);
  // An entry can outlast its engine object, so the shared life flag is checked as well.
  if (e->life && !e->life->alive) throw ScriptError("the " + c.name + " object has been destroyed");
  return e;
}

}  // namespace

namespace detail {
void ThrowObjectGone(const TypeInfo& type) {
  throw ScriptError("the " + (type.name.empty() ? std::string("native") : type.name) + " object has been destroyed");
}
}  // namespace detail

int MethodSet::Dispatch(lua_State* L) const {
  int n = lua_gettop(L);
  try {
    // A lone overload skips Matches, so its own conversion reports exactly which argument is bad.
    // With several, the first match in binding order wins.
    if (overloads.size() == 1) return overloads.front()->Call(L);
    for (const auto& o : overloads)
      if (o->Matches(L, n)) return o->Call(L);
  } catch (const ArgumentError& e) {
    // Only the script's own arguments (a missing one reads "no value"); a value converted later
    // on, such as a script function's result, keeps its own text.
    bool missing = e.detail().size() >= 8 && e.detail().compare(e.detail().size() - 8, 8, "no value") == 0;
    if (e.index() < 1 || (e.index() > n && !missing)) throw;
    // Turns a stack index into the number the script's author counts. In obj:Add("x") self is
    // index 1 and "x" index 2, reported as #1; for a static function index 2 stays #2. Zero
    // therefore means self or the class table.
    int arg = form == Form::kStatic ? e.index() : e.index() - 1;
    std::string fn = form == Form::kMethod ? name : form == Form::kStatic ? className + "." + name : className;
    if (arg == 0) throw ScriptError("calling '" + fn + "' on bad self (" + e.detail() + ")");
    throw ScriptError("bad argument #" + std::to_string(arg) + " to '" + fn + "' (" + e.detail() + ")");
  }
  throw ScriptError("invalid arguments to method: " + className + "." + name);
}

int ClassData::Index(lua_State* L) {
  ObjectTable::Entry* e = LiveSelf(L, *this);
  if (lua_type(L, 2) != LUA_TSTRING) {
    lua_pushnil(L);
    return 1;
  }
  size_t n = 0;
  const char* k = lua_tolstring(L, 2, &n);
  std::string_view key(k, n);
  // Getters of a base class expect a pointer to that base, so p is upcast at each step of the
  // walk; with multiple inheritance the address can change.
  void* p = e->ptr;
  for (ClassData* c = this; c; c = c->base) {
    auto it = c->props.find(key);
    if (it != c->props.end()) return it->second.get(L, p);
    // This class's own methods were already tried by InstanceIndex. For a base, properties come
    // before methods, the reverse of the order used for the class itself.
    if (c != this) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, c->methodsRef);
      lua_pushvalue(L, 2);
      lua_rawget(L, -2);
      if (!lua_isnil(L, -1)) return 1;
      lua_pop(L, 2);
    }
    if (c->base) p = c->type->upcast(p);
  }
  lua_pushnil(L);
  return 1;
}

// Unlike a read, which gives nil, writing an unknown name is an error, so scripts cannot add
// fields to native objects. The nearest property of that name decides: a read-only one in a
// derived class blocks a writable one in its base.
int ClassData::NewIndex(lua_State* L) {
  ObjectTable::Entry* e = LiveSelf(L, *this);
  std::string key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : std::string("?");
  void* p = e->ptr;
  for (ClassData* c = this; c; c = c->base) {
    auto it = c->props.find(key);
    if (it != c->props.end()) {
      if (!it->second.set) throw ScriptError("property " + name + "." + key + " is read-only");
      it->second.set(L, p, 3);
      return 0;
    }
    if (c->base) p = c->type->upcast(p);
  }
  throw ScriptError("field or property " + key + " does not exist in " + name);
}

// Lua calls this only when the class table itself lacks the key, so the class's own static
// functions never get here.
int ClassData::StaticIndex(lua_State* L) {
  if (lua_type(L, 2) != LUA_TSTRING) {
    lua_pushnil(L);
    return 1;
  }
  size_t n = 0;
  const char* k = lua_tolstring(L, 2, &n);
  std::string_view key(k, n);
  for (ClassData* c = this; c; c = c->base) {
    auto it = c->statics.find(key);
    if (it != c->statics.end()) return it->second.get(L);
    if (c != this) {
      // The base's table is read raw, because this loop already walks the chain and its __index
      // would walk it again.
      lua_rawgeti(L, LUA_REGISTRYINDEX, c->classRef);
      lua_pushvalue(L, 2);
      lua_rawget(L, -2);
      if (!lua_isnil(L, -1)) return 1;
      lua_pop(L, 2);
    }
  }
  lua_pushnil(L);
  return 1;
}

int ClassData::StaticNewIndex(lua_State* L) {
  if (lua_type(L, 2) == LUA_TSTRING) {
    std::string key = lua_tostring(L, 2);
    for (ClassData* c = this; c; c = c->base) {
      auto it = c->statics.find(key);
      if (it != c->statics.end()) {
        if (!it->second.set) throw ScriptError("property " + name + "." + key + " is read-only");
        it->second.set(L, 3);
        return 0;
      }
    }
  }
  // Any other key is stored in the class table itself, so scripts can add their own functions to a
  // class. The raw write keeps __newindex from calling itself again.
  lua_settop(L, 3);
  lua_rawset(L, 1);
  return 0;
}

ClassData* FindClass(State& s, const TypeInfo* type) {
  for (auto& c : s.classes())
    if (c->type == type) return c.get();
  return nullptr;
}

ClassData& CreateClass(State& s, const TypeInfo* type, const TypeInfo* base, const std::string& name) {
  // Binding a type again in the same state returns the existing data, and the new name is ignored.
  if (ClassData* existing = FindClass(s, type)) return *existing;
  lua_State* L = s.L();
  auto owned = std::make_unique<ClassData>();
  ClassData* c = owned.get();
  c->type = type;
  c->name = name;
  c->ctor.className = name;
  c->ctor.name = "New";
  c->ctor.form = MethodSet::Form::kCall;
  // The name lives in the TypeInfo too, where the type words and the destroyed-object error read
  // it.
  const_cast<TypeInfo*>(type)->name = name;
  if (base) {
    c->base = FindClass(s, base);
    if (!c->base) throw std::runtime_error("bind the base class of " + name + " first");
  }
  // Moving the unique_ptr leaves the ClassData where it is, so c stays valid for the closures
  // below.
  s.classes().push_back(std::move(owned));

  lua_newtable(L);
  c->methodsRef = luaL_ref(L, LUA_REGISTRYINDEX);

  lua_newtable(L);  // the instance metatable
  lua_pushlightuserdata(L, c);
  lua_rawgeti(L, LUA_REGISTRYINDEX, c->methodsRef);
  lua_pushcclosure(L, InstanceIndex, 2);
  lua_setfield(L, -2, "__index");
  lua_pushlightuserdata(L, c);
  lua_pushcclosure(L, ClassMetamethod<&ClassData::NewIndex>, 1);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, ObjectTable::GcMetamethod);
  lua_setfield(L, -2, "__gc");
  lua_pushlightuserdata(L, c);
  lua_pushcclosure(L, ObjectToString, 1);
  lua_setfield(L, -2, "__tostring");
  lua_pushlstring(L, name.data(), name.size());
  lua_setfield(L, -2, "__name");
  ObjectTable::RegisterMetatable(L, type);

  s.PushNamespace(name);  // the class table
  lua_newtable(L);
  lua_pushlightuserdata(L, c);
  lua_pushcclosure(L, ClassMetamethod<&ClassData::StaticIndex>, 1);
  lua_setfield(L, -2, "__index");
  lua_pushlightuserdata(L, c);
  lua_pushcclosure(L, ClassMetamethod<&ClassData::StaticNewIndex>, 1);
  lua_setfield(L, -2, "__newindex");
  lua_pushlightuserdata(L, c);
  lua_pushcclosure(L, ClassCall, 1);
  lua_setfield(L, -2, "__call");
  lua_setmetatable(L, -2);
  c->classRef = luaL_ref(L, LUA_REGISTRYINDEX);
  return *c;
}

void RefreshIndex(State& s, ClassData& c) {
  lua_State* L = s.L();
  if (!L || !ObjectTable::PushMetatable(L, c.type)) return;
  // With no properties and no base, Lua can find methods in the table without calling into C.
  // Properties are added after CreateClass, so this choice has to wait until the builder is done.
  if (c.props.empty() && !c.base) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, c.methodsRef);
  } else {
    lua_pushlightuserdata(L, &c);
    lua_rawgeti(L, LUA_REGISTRYINDEX, c.methodsRef);
    lua_pushcclosure(L, InstanceIndex, 2);
  }
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);
}

void AddMethod(State& s, ClassData& c, const std::string& name, std::unique_ptr<Overload> o, bool isStatic) {
  auto& map = isStatic ? c.staticMethods : c.methods;
  auto it = map.find(name);
  if (it != map.end()) {
    // The published closure points at the MethodSet, so a new overload is seen without touching
    // Lua.
    it->second->overloads.push_back(std::move(o));
    return;
  }
  auto set = std::make_unique<MethodSet>();
  set->className = c.name;
  set->name = name;
  set->form = isStatic ? MethodSet::Form::kStatic : MethodSet::Form::kMethod;
  set->overloads.push_back(std::move(o));
  lua_State* L = s.L();
  lua_rawgeti(L, LUA_REGISTRYINDEX, isStatic ? c.classRef : c.methodsRef);
  lua_pushlstring(L, name.data(), name.size());
  lua_pushlightuserdata(L, set.get());
  lua_pushcclosure(L, MethodCall, 1);
  // Raw, since a plain write to the class table would go through StaticNewIndex.
  lua_rawset(L, -3);
  lua_pop(L, 1);
  map.emplace(name, std::move(set));
}

void Enum(State& s, const std::string& name, std::initializer_list<std::pair<const char*, lua_Number>> values) {
  lua_State* L = s.L();
  s.PushNamespace(name);
  // A name already in the table is overwritten, so of two equal names the later value stays.
  for (const auto& [k, v] : values) {
    lua_pushnumber(L, v);
    lua_setfield(L, -2, k);
  }
  lua_pop(L, 1);
}

void RegisterFunction(State& s, const std::string& dottedName, lua_CFunction fn) {
  lua_State* L = s.L();
  // "a.b.f" splits at the last dot into namespace "a.b" and field "f". Without a dot the globals
  // table is pushed, so both branches leave one table for the code below.
  size_t dot = dottedName.rfind('.');
  if (dot == std::string::npos) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
  } else {
    s.PushNamespace(dottedName.substr(0, dot));
  }
  std::string last = dot == std::string::npos ? dottedName : dottedName.substr(dot + 1);
  lua_pushcfunction(L, fn);
  lua_setfield(L, -2, last.c_str());
  lua_pop(L, 1);
}

}  // namespace engine::lua
