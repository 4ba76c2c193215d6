/*
 * Runs Lua functions as coroutines that sleep for frames or seconds. Start anchors a new thread in
 * the registry, records it in tasks_ and resumes it at once. A wait function stores its ScriptWait
 * on the task and yields; Resume then sees LUA_YIELD and lets Schedule pass the wait to the
 * scheduler or keep it in waiting_, where Step counts it down. Return, error and stop lead through
 * Finish, which sets ref to LUA_NOREF so that a late wake-up does nothing.
 */
#include "engine/lua/ScriptTasks.h"

#include <exception>

#include <lua.hpp>

#include "engine/lua/LuaState.h"
#include "engine/lua/Protect.h"

namespace engine::lua {

// ref holds the thread in the registry and is LUA_NOREF once the task has finished; hasWait tells
// a yield made by Yield from a plain one.
struct ScriptTasks::Task {
  lua_State* co = nullptr;
  int ref = LUA_NOREF;
  bool stopped = false;
  bool hasWait = false;
  ScriptWait wait;
};

namespace {
char kTasksKey;

std::string Traceback(lua_State* co) { return StackTraceback(co, 0); }
}  // namespace

ScriptTasks& ScriptTasks::Register(State& s, Scheduler scheduler) {
  auto tasks = std::make_unique<ScriptTasks>(s, std::move(scheduler));
  ScriptTasks& ref = *tasks;
  s.SetTasks(std::move(tasks));
  lua_State* L = s.L();
  lua_pushlightuserdata(L, &kTasksKey);
  lua_pushlightuserdata(L, &ref);
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_getglobal(L, "coroutine");
  lua_pushcfunction(L, Start);
  lua_setfield(L, -2, "start");
  lua_pushcfunction(L, Wait);
  lua_setfield(L, -2, "wait");
  lua_pushcfunction(L, WaitRealtime);
  lua_setfield(L, -2, "waitrealtime");
  lua_pushcfunction(L, StepFrames);
  lua_setfield(L, -2, "step");
  lua_pushcfunction(L, Stop);
  lua_setfield(L, -2, "stop");
  lua_pop(L, 1);
  return ref;
}

ScriptTasks::ScriptTasks(State& s, Scheduler scheduler)
    : state_(s), scheduler_(std::move(scheduler)), alive_(std::make_shared<bool>(true)) {}

ScriptTasks::~ScriptTasks() {
  *alive_ = false;
  if (lua_State* L = state_.L()) {
    for (auto& [co, t] : tasks_) luaL_unref(L, LUA_REGISTRYINDEX, t->ref);
    if (Of(L) == this) {  // the coroutine functions find no runner from now on
      lua_pushlightuserdata(L, &kTasksKey);
      lua_pushnil(L);
      lua_rawset(L, LUA_REGISTRYINDEX);
    }
  }
}

ScriptTasks* ScriptTasks::Of(lua_State* L) {
  lua_pushlightuserdata(L, &kTasksKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* t = static_cast<ScriptTasks*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return t;
}

int ScriptTasks::Start(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  ScriptTasks* self = Of(L);
  if (!self) return luaL_error(L, "no task runner");
  // start(f, a, b) has three values, so nargs is 2 and three values move to the new thread.
  int nargs = lua_gettop(L) - 1;
  lua_State* co = lua_newthread(L);
  // luaL_ref pops this copy, so the thread itself stays on the stack to be returned.
  lua_pushvalue(L, -1);
  int ref = luaL_ref(L, LUA_REGISTRYINDEX);  // keeps the thread while it runs
  lua_insert(L, 1);                          // thread below the function and arguments
  lua_xmove(L, co, nargs + 1);
  return Protect(L, [&] {
    auto t = std::make_shared<Task>();
    t->co = co;
    t->ref = ref;
    self->tasks_[co] = t;
    self->Resume(t, nargs);
    lua_settop(L, 1);
    return 1;  // the thread
  });
}

// tasks_ is keyed by thread, so the lookup fails on the main thread and in coroutines not made by
// Start. The wait must be stored before yielding, because Resume reads it once lua_resume returns.
int ScriptTasks::Yield(lua_State* L, ScriptWait w) {
  ScriptTasks* self = Of(L);
  auto it = self ? self->tasks_.find(L) : decltype(self->tasks_)::iterator{};
  if (!self || it == self->tasks_.end()) return luaL_error(L, "coroutine.wait and coroutine.step must run inside coroutine.start");
  it->second->hasWait = true;
  it->second->wait = w;
  return lua_yield(L, 0);
}

int ScriptTasks::Wait(lua_State* L) { return Yield(L, {ScriptWait::Kind::Seconds, luaL_checknumber(L, 1)}); }
int ScriptTasks::WaitRealtime(lua_State* L) { return Yield(L, {ScriptWait::Kind::RealSeconds, luaL_checknumber(L, 1)}); }
int ScriptTasks::StepFrames(lua_State* L) { return Yield(L, {ScriptWait::Kind::Frames, luaL_optnumber(L, 1, 1)}); }

// Only marks the task: it finishes at its next Resume, or at its next yield or return when it
// stops itself, and counts in running() until then.
int ScriptTasks::Stop(lua_State* L) {
  ScriptTasks* self = Of(L);
  lua_State* co = lua_tothread(L, 1);
  if (self && co) {
    auto it = self->tasks_.find(co);
    if (it != self->tasks_.end()) it->second->stopped = true;
  }
  return 0;
}

// The caller must hold its own shared_ptr, since the erase drops the one in the map.
void ScriptTasks::Finish(const std::shared_ptr<Task>& t) {
  if (lua_State* L = state_.L()) luaL_unref(L, LUA_REGISTRYINDEX, t->ref);
  t->ref = LUA_NOREF;
  tasks_.erase(t->co);
}

void ScriptTasks::Resume(const std::shared_ptr<Task>& t, int nargs) {
  if (t->stopped) {
    Finish(t);
    return;
  }
  t->hasWait = false;
  int st = lua_resume(t->co, nargs);
  if (st == LUA_YIELD) {
    if (t->stopped) {
      Finish(t);
      return;
    }
    if (!t->hasWait) t->wait = {ScriptWait::Kind::Frames, 1};  // a plain yield waits a frame
    lua_settop(t->co, 0);
    try {
      Schedule(t);
    } catch (...) {
      Finish(t);  // a wait the runner refuses ends the task
      throw;
    }
    return;
  }
  if (st == 0) {
    Finish(t);
    return;
  }
  // Text and traceback are taken before Finish, which drops the reference that keeps the thread
  // from collection.
  std::string msg = lua_isstring(t->co, -1) ? lua_tostring(t->co, -1) : "error in script task";
  std::string tb = Traceback(t->co);
  Finish(t);
  throw LuaException(msg, tb);
}

void ScriptTasks::Schedule(const std::shared_ptr<Task>& t) {
  if (scheduler_) {
    std::weak_ptr<bool> alive = alive_;
    // The callback may outlive the runner, so alive is tested before this is used.
    scheduler_(t->wait, [this, alive, t] {
      if (alive.expired() || t->ref == LUA_NOREF) return;
      Resume(t, 0);
    });
  } else {
    waiting_.push_back({t, t->wait});
  }
}

void ScriptTasks::Step(double deltaTime, double unscaledDeltaTime) {
  std::vector<Waiting> now;
  // Waits added by tasks resumed below land in the emptied list and first count down at the next
  // Step.
  now.swap(waiting_);
  std::vector<Waiting> keep;
  std::vector<std::shared_ptr<Task>> due;
  for (auto& w : now) {
    switch (w.wait.kind) {
      case ScriptWait::Kind::Frames: w.wait.amount -= 1; break;
      case ScriptWait::Kind::Seconds: w.wait.amount -= deltaTime; break;
      case ScriptWait::Kind::RealSeconds: w.wait.amount -= unscaledDeltaTime; break;
    }
    // step(2) goes 2, 1, 0 and is due on the second Step; wait(0.05) with 0.02 per frame is due on
    // the third.
    bool done = w.wait.kind == ScriptWait::Kind::Frames ? w.wait.amount <= 0.5 : w.wait.amount <= 0;
    if (done || w.task->stopped) due.push_back(w.task);
    else keep.push_back(w);
  }
  waiting_.insert(waiting_.begin(), keep.begin(), keep.end());
  // Every due task runs, whatever an earlier one raised; the first error is reported after.
  std::exception_ptr first;
  for (auto& t : due) {
    if (t->ref == LUA_NOREF) continue;
    try {
      Resume(t, 0);
    } catch (const std::exception&) {  // Lua's own unwinding is never held back
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace engine::lua
