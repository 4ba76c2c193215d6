#pragma once
// Frame-stepped tasks for scripts: coroutine.start(f, ...) runs f as a coroutine at once up to
// its first wait; coroutine.wait(seconds), coroutine.waitrealtime(seconds) and
// coroutine.step(frames) suspend it; coroutine.stop(co) ends it. The runner (a component) decides
// when a wait is over and resumes the coroutine.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <lua.hpp>

namespace engine::lua {

class State;

struct ScriptWait {
  enum class Kind { Frames, Seconds, RealSeconds };
  Kind kind = Kind::Frames;
  double amount = 1;
};

class ScriptTasks {
 public:
  // Schedules resume() once the wait is over; the runner drops it when it stops running.
  using Scheduler = std::function<void(const ScriptWait& wait, std::function<void()> resume)>;

  // Installs the coroutine functions into s with the runner's scheduler. Without a scheduler
  // waits are kept here and advanced by Step().
  static ScriptTasks& Register(State& s, Scheduler scheduler = {});

  ScriptTasks(State& s, Scheduler scheduler);
  ~ScriptTasks();

  // Advances the waits kept here by one frame (when no scheduler was given).
  void Step(double deltaTime, double unscaledDeltaTime);
  int running() const { return static_cast<int>(tasks_.size()); }

  struct Task;

 private:
  static int Start(lua_State* L);
  static int Wait(lua_State* L);
  static int WaitRealtime(lua_State* L);
  static int StepFrames(lua_State* L);
  static int Stop(lua_State* L);
  static int Yield(lua_State* L, ScriptWait w);
  void Resume(const std::shared_ptr<Task>& t, int nargs);
  void Schedule(const std::shared_ptr<Task>& t);
  void Finish(const std::shared_ptr<Task>& t);
  static ScriptTasks* Of(lua_State* L);

  State& state_;
  Scheduler scheduler_;
  std::unordered_map<lua_State*, std::shared_ptr<Task>> tasks_;
  struct Waiting {
    std::shared_ptr<Task> task;
    ScriptWait wait;
  };
  std::vector<Waiting> waiting_;
  std::shared_ptr<bool> alive_;
};

}  // namespace engine::lua
