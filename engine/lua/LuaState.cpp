#include "engine/lua/LuaState.h"

#include <algorithm>

#include <lua.hpp>

#include "engine/lua/ClassBinder.h"
#include "engine/lua/FileLoader.h"
#include "engine/lua/LuaStack.h"
#include "engine/lua/Protect.h"
#include "engine/lua/ScriptTasks.h"
#include "engine/runtime/StringUtil.h"

namespace engine::lua {

State* State::main_ = nullptr;

namespace {
char kStateKey;

struct StateCache {
  lua_State* L = nullptr;
  State* state = nullptr;
};
StateCache g_stateCache;

std::string ValueText(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TSTRING:
    case LUA_TNUMBER: {
      size_t n = 0;
      const char* s = lua_tolstring(L, idx, &n);
      return std::string(s, n);
    }
    case LUA_TNIL:
    case LUA_TNONE:
      return "nil";
    case LUA_TBOOLEAN:
      return lua_toboolean(L, idx) ? "true" : "false";
    default:
      return std::string("(error object is a ") + luaL_typename(L, idx) + " value)";
  }
}

// Pushes the compiled chunk; a syntax error throws with the stack back at top.
void LoadChunk(lua_State* L, int top, std::string_view chunk, const char* chunkName) {
  if (luaL_loadbuffer(L, chunk.data(), chunk.size(), chunkName) != 0) {
    std::string msg = ValueText(L, -1);
    lua_settop(L, top);
    throw LuaException(msg);
  }
}

// State::PCall, leaving the stack back at top when it throws.
void CallOrRestore(State& s, lua_State* L, int top, int nargs, int nresults) {
  try {
    s.PCall(L, nargs, nresults);
  } catch (const std::exception&) {
    lua_settop(L, top);
    throw;
  }
}

// Lua's panic: an error raised outside any protected call (a script finalizer run by an
// allocation while native code uses the API, an out-of-memory error). Lua has already reset the
// stack of L to its base with the message on top; the throw takes the error to the native caller
// as a script error, never out of the process. The message is copied only when it is a string
// (converting a number would allocate, and could raise again).
int Panic(lua_State* L) {
  std::string msg;
  if (lua_type(L, -1) == LUA_TSTRING) {
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    msg.assign(s, n);
  } else {
    msg = std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
  }
  lua_pop(L, 1);
  throw LuaException(msg);
}

}  // namespace

std::string StackTraceback(lua_State* L, int firstLevel) {
  std::vector<StringUtil::StackLevel> levels;
  lua_Debug ar;
  for (int level = firstLevel; level < firstLevel + 24 && lua_getstack(L, level, &ar); ++level) {
    if (!lua_getinfo(L, "Snl", &ar)) break;
    levels.push_back({ar.short_src, ar.currentline, ar.name ? ar.name : "", *ar.what, ar.linedefined});
  }
  return StringUtil::TracebackText(levels);
}

namespace {

// The error handler of protected calls: keeps the message, records the traceback.
int ErrorHandler(lua_State* L) {
  auto* life = static_cast<detail::StateLife*>(lua_touserdata(L, lua_upvalueindex(1)));
  return Protect(L, [&] {
    if (lua_type(L, 1) != LUA_TSTRING) {
      std::string text = ValueText(L, 1);
      lua_settop(L, 0);
      lua_pushlstring(L, text.data(), text.size());
    }
    std::string tb = StackTraceback(L, 1);
    if (life) life->lastTraceback = std::move(tb);
    return 1;
  });
}

// The file's bytes from the current loader, or nullopt with the "not found" text in *missing.
// The loader's exceptions pass through.
std::optional<std::string> ReadThroughLoader(const std::string& name, std::string* missing) {
  FileLoader* loader = FileLoader::Instance();
  if (!loader) {
    *missing = "no file loader for " + name;
    return std::nullopt;
  }
  std::optional<std::string> bytes = loader->ReadFile(name);
  if (!bytes) *missing = loader->FindFileError(name);
  return bytes;
}

// package.loaders entry: the current file loader. Pushes the chunk, or the "not found" text; a
// loader's exception or a chunk that does not compile is raised as the script's error.
int LoaderSearcher(lua_State* L) {
  const char* requested = luaL_checkstring(L, 1);
  return Protect(L, [&] {
    std::string name = requested;
    std::replace(name.begin(), name.end(), '.', '/');
    std::string missing;
    std::optional<std::string> bytes = ReadThroughLoader(name, &missing);
    if (!bytes) {
      missing = "\n\t" + missing;
      lua_pushlstring(L, missing.data(), missing.size());
      return 1;
    }
    std::string chunk = "@" + name;
    if (luaL_loadbuffer(L, bytes->data(), bytes->size(), chunk.c_str()) != 0) return lua_error(L);
    return 1;
  });
}

// Loads a file through the current loader: pushes the chunk, or nil and the message.
int LoadThroughLoader(lua_State* L, const char* name) {
  std::optional<std::string> bytes;
  std::string missing;
  try {
    bytes = ReadThroughLoader(name, &missing);
  } catch (const std::exception& e) {
    missing = e.what();
  }
  if (!bytes) {
    lua_pushnil(L);
    lua_pushlstring(L, missing.data(), missing.size());
    return 2;
  }
  std::string chunk = std::string("@") + name;
  if (luaL_loadbuffer(L, bytes->data(), bytes->size(), chunk.c_str()) != 0) {
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
  }
  return 1;
}

int LuaLoadFile(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  return Protect(L, [&] { return LoadThroughLoader(L, name); });
}

int LuaDoFile(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  int base = lua_gettop(L);
  if (Protect(L, [&] { return LoadThroughLoader(L, name); }) != 1) return lua_error(L);
  lua_call(L, 0, LUA_MULTRET);
  return lua_gettop(L) - base;
}
}  // namespace

State::State() {
  L_ = luaL_newstate();
  if (!L_) throw std::runtime_error("cannot create Lua state");
  lua_atpanic(L_, Panic);
  luaL_openlibs(L_);
  life_ = std::make_shared<detail::StateLife>();
  life_->L = L_;
  life_->state = this;

  lua_pushlightuserdata(L_, &kStateKey);
  lua_pushlightuserdata(L_, this);
  lua_rawset(L_, LUA_REGISTRYINDEX);

  lua_pushlightuserdata(L_, life_.get());
  lua_pushcclosure(L_, ErrorHandler, 1);
  life_->tracebackRef = luaL_ref(L_, LUA_REGISTRYINDEX);

  objects_ = std::make_unique<ObjectTable>(L_);
  InstallLoader();
  main_ = this;
}

State::~State() { Dispose(); }

State* State::main() { return main_; }

State* State::Of(lua_State* L) {
  if (g_stateCache.L == L) return g_stateCache.state;
  lua_pushlightuserdata(L, &kStateKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* s = static_cast<State*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  if (s && s->L_ == L) g_stateCache = {L, s};  // only main threads (see ObjectTable::Of)
  return s;
}

void State::InstallLoader() {
  lua_State* L = L_;
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "loaders");
  // Keep the preload searcher; scripts come only from the file loader, never from the disk.
  lua_rawgeti(L, -1, 1);
  lua_newtable(L);
  lua_insert(L, -2);
  lua_rawseti(L, -2, 1);
  lua_pushcfunction(L, LoaderSearcher);
  lua_rawseti(L, -2, 2);
  lua_setfield(L, -3, "loaders");
  lua_pop(L, 2);
  lua_register(L, "dofile", LuaDoFile);
  lua_register(L, "loadfile", LuaLoadFile);
}

void State::Dispose() {
  if (!L_) return;
  if (main_ == this) main_ = nullptr;
  tasks_.reset();
  lua_State* L = L_;
  {
    std::lock_guard<std::mutex> lock(life_->releaseMutex);
    life_->L = nullptr;  // every reference turns dead before the interpreter goes
    life_->releases.clear();
  }
  life_->state = nullptr;
  L_ = nullptr;
  if (g_stateCache.state == this) g_stateCache = {};
  lua_close(L);
  objects_.reset();
  classes_.clear();
}

void State::PushErrorHandler(lua_State* L) const { lua_rawgeti(L, LUA_REGISTRYINDEX, life_->tracebackRef); }

LuaException State::TakeError(lua_State* L, int status) {
  std::string msg = ValueText(L, -1);
  lua_pop(L, 1);
  std::string tb;
  if (status == LUA_ERRRUN || status == LUA_ERRERR) tb = std::move(life_->lastTraceback);
  life_->lastTraceback.clear();
  return LuaException(msg, std::move(tb));
}

void State::PCall(lua_State* L, int nargs, int nresults) {
  int fn = lua_gettop(L) - nargs;
  PushErrorHandler(L);
  lua_insert(L, fn);
  int st = lua_pcall(L, nargs, nresults, fn);
  lua_remove(L, fn);
  if (st != 0) throw TakeError(L, st);
}

void State::DoFile(const std::string& fileName) {
  if (!L_) throw LuaException("Lua state disposed");
  std::string missing;
  std::optional<std::string> bytes = ReadThroughLoader(fileName, &missing);
  if (!bytes) throw LuaException(missing);
  int top = lua_gettop(L_);
  std::string chunk = "@" + fileName;
  LoadChunk(L_, top, *bytes, chunk.c_str());
  bytes.reset();  // the interpreter has the chunk now
  CallOrRestore(*this, L_, top, 0, 0);
  lua_settop(L_, top);
}

void State::DoString(std::string_view chunk, const std::string& chunkName) {
  if (!L_) throw LuaException("Lua state disposed");
  int top = lua_gettop(L_);
  LoadChunk(L_, top, chunk, chunkName.c_str());
  CallOrRestore(*this, L_, top, 0, 0);
  lua_settop(L_, top);
}

// The pushes of a dotted name may run a script finalizer, which may raise: the stack goes back to
// where it was before the error reaches the caller.
void State::PushGlobal(std::string_view name) const {
  lua_State* L = L_;
  const int top = lua_gettop(L);
  try {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t pos = 0;
    while (true) {
      size_t dot = name.find('.', pos);
      std::string_view part = name.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos);
      if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
      }
      lua_pushlstring(L, part.data(), part.size());
      lua_rawget(L, -2);
      lua_remove(L, -2);
      if (dot == std::string_view::npos) return;
      pos = dot + 1;
    }
  } catch (const std::exception&) {
    lua_settop(L, top);
    throw;
  }
}

void State::PushNamespace(std::string_view name) const {
  lua_State* L = L_;
  const int top = lua_gettop(L);
  try {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t pos = 0;
    while (pos <= name.size()) {
      size_t dot = name.find('.', pos);
      std::string_view part = name.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos);
      lua_pushlstring(L, part.data(), part.size());
      lua_rawget(L, -2);
      if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlstring(L, part.data(), part.size());
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
      }
      lua_remove(L, -2);
      if (dot == std::string_view::npos) return;
      pos = dot + 1;
    }
  } catch (const std::exception&) {
    lua_settop(L, top);
    throw;
  }
}

LuaFunction State::GetFunction(std::string_view dottedName) const {
  if (!L_) return {};
  return detail::KeepTop(L_, lua_gettop(L_), [&] {
    PushGlobal(dottedName);
    return lua_isfunction(L_, -1) ? LuaFunction(L_, -1) : LuaFunction();
  });
}

LuaTable State::GetTable(std::string_view dottedName) const {
  if (!L_) return {};
  return detail::KeepTop(L_, lua_gettop(L_), [&] {
    PushGlobal(dottedName);
    return lua_istable(L_, -1) ? LuaTable(L_, -1) : LuaTable();
  });
}

LuaTable State::NewTable() const {
  return detail::KeepTop(L_, lua_gettop(L_), [&] {
    lua_newtable(L_);
    return LuaTable(L_, -1);
  });
}

void State::OpenModule(const char* name, lua_CFunction open) {
  int top = lua_gettop(L_);
  lua_pushcfunction(L_, open);
  lua_pushstring(L_, name);
  CallOrRestore(*this, L_, top, 1, 1);
  if (lua_istable(L_, -1)) {
    lua_getfield(L_, LUA_REGISTRYINDEX, "_LOADED");
    lua_getfield(L_, -1, name);
    bool has = !lua_isnil(L_, -1);
    lua_pop(L_, 1);
    if (!has) {
      lua_pushvalue(L_, -2);
      lua_setfield(L_, -2, name);
    }
  }
  lua_settop(L_, top);
}

void State::Preload(const char* name, lua_CFunction open) {
  int top = lua_gettop(L_);
  lua_getglobal(L_, "package");
  lua_getfield(L_, -1, "preload");
  lua_pushcfunction(L_, open);
  lua_setfield(L_, -2, name);
  lua_settop(L_, top);
}

void State::OpenToLoaded(const char* name, lua_CFunction open) {
  int top = lua_gettop(L_);
  lua_getfield(L_, LUA_REGISTRYINDEX, "_LOADED");
  lua_pushcfunction(L_, open);
  lua_pushstring(L_, name);
  CallOrRestore(*this, L_, top, 1, 1);
  lua_setfield(L_, -2, name);
  lua_settop(L_, top);
}

void State::Start(const std::string& baseFolder) {
  if (!L_) return;
  FileLoader* loader = FileLoader::Instance();
  std::optional<std::string> bytes = loader ? loader->ReadFile(baseFolder + "/Init") : std::nullopt;
  started_ = true;
  if (!bytes) return;  // no base library in this archive
  int top = lua_gettop(L_);
  const std::string chunkName = "@" + baseFolder + "/Init.lua";
  LoadChunk(L_, top, *bytes, chunkName.c_str());
  CallOrRestore(*this, L_, top, 0, 0);
  lua_settop(L_, top);
}

int State::MemoryKB() const { return L_ ? lua_gc(L_, LUA_GCCOUNT, 0) : 0; }

void State::SetTop(int top) {
  if (L_) lua_settop(L_, top);
}

void State::Collect() {
  if (L_) life_->DrainReleases();
  if (objects_) objects_->Collect();
}

void State::SetTasks(std::unique_ptr<ScriptTasks> tasks) { tasks_ = std::move(tasks); }

}  // namespace engine::lua
