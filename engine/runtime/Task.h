#pragma once
// Frame-stepped tasks as C++20 coroutines. A task is started on a component (or on none) and runs
// at once up to its first wait; waiting tasks resume once per frame after Update and before
// LateUpdate. A task ends when it returns, when it throws (logged), when its component is destroyed
// or its object deactivated, or when stopped. No thread is involved.
//
//   engine::Task Load() {
//     co_await engine::NextFrame{};
//     co_await engine::WaitForSeconds{0.5f};
//     co_await request;            // an engine::AsyncOperationPtr
//     co_await OtherStep();        // another Task: started on this task's component, awaited to its end
//   }
//   component->StartCoroutine(Load());
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/runtime/AsyncOperation.h"
#include "engine/scene/Object.h"

namespace engine {

class Component;
class Task;

// Waits (co_await them inside a Task).
struct NextFrame {};          // resume in the next frame's task pass
struct WaitForEndOfFrame {};  // resume after this frame's LateUpdate, before end-of-frame destruction
struct WaitForSeconds {       // scaled seconds (Time::time); at least one frame
  float seconds = 0;
};
struct WaitForSecondsRealtime {  // real seconds (Time::realtimeSinceStartup); at least one frame
  float seconds = 0;
};
struct WaitUntil {  // checked once per frame from the next frame on; resumes when true
  std::function<bool()> predicate;
};
struct WaitWhile {  // checked once per frame from the next frame on; resumes when false
  std::function<bool()> predicate;
};

namespace detail {

enum class WaitKind { None, Frame, EndOfFrame, Seconds, Realtime, Until, While, Async, Task, Ready };

struct TaskState {
  std::coroutine_handle<> handle;
  Ref<Component> owner;
  bool hasOwner = false;
  bool started = false;
  bool running = false;
  bool done = false;     // returned, threw or was stopped
  bool stopped = false;  // ended from outside before returning
  bool awaited = false;  // another task waits on it: its exception goes to the waiter
  bool exceptionLogged = false;
  std::exception_ptr exception;

  WaitKind wait = WaitKind::None;
  int startFrame = 0;
  int targetFrame = 0;
  double target = 0;
  std::function<bool()> predicate;
  AsyncOperationPtr operation;
  std::shared_ptr<TaskState> awaitedTask;
  std::vector<std::weak_ptr<TaskState>> waiters;
  std::weak_ptr<TaskState> self;

  ~TaskState();
};

using TaskStatePtr = std::shared_ptr<TaskState>;

// Scheduler entry points (implemented in Task.cpp).
void SetWait(TaskState& s, WaitKind kind);
void SetWaitSeconds(TaskState& s, WaitKind kind, double seconds);
// Starts a task: runs it at once up to its first wait. Returns false when it ended already.
void StartTaskState(const TaskStatePtr& s);
// Makes `waiter` wait for `child`; starts `child` on the waiter's component when not yet started.
// Returns true when `child` is already done (no suspension).
bool AwaitTask(const TaskStatePtr& waiter, const TaskStatePtr& child);
void FinishTask(TaskState& s);
void StopState(const TaskStatePtr& s);
void FailTask(TaskState& s, std::exception_ptr e);
// FailTask with the exception being handled; the Lua interpreter's unwinding is rethrown (the
// task ends failed first).
void FailByCurrentException(TaskState& s);
void RethrowIfFailed(const TaskStatePtr& child);
TaskStatePtr SharedFromRaw(TaskState* s);

struct TaskAwaiter {
  bool ready = false;
  TaskStatePtr child;  // set when waiting for another task
  bool await_ready() const noexcept { return ready; }
  void await_suspend(std::coroutine_handle<>) const noexcept {}
  void await_resume() const {
    if (child) RethrowIfFailed(child);
  }
};

}  // namespace detail

// A started task: ask whether it ended, stop it, or co_await it from another task.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(detail::TaskStatePtr s) : state_(std::move(s)) {}
  // True once the task returned, failed or was stopped (and for an empty handle).
  bool isDone() const { return !state_ || state_->done; }
  bool isRunning() const { return state_ && !state_->done; }
  bool failed() const { return state_ && state_->exception != nullptr; }
  bool wasStopped() const { return state_ && state_->stopped; }
  void Stop();
  explicit operator bool() const { return state_ != nullptr; }
  const detail::TaskStatePtr& state() const { return state_; }
  friend bool operator==(const TaskHandle& a, const TaskHandle& b) { return a.state_ == b.state_; }

 private:
  detail::TaskStatePtr state_;
};

class Task {
 public:
  struct promise_type {
    detail::TaskState* state = nullptr;

    Task get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> h) const noexcept;
      void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { detail::FailByCurrentException(*state); }

    detail::TaskAwaiter await_transform(NextFrame) { return wait(detail::WaitKind::Frame); }
    detail::TaskAwaiter await_transform(WaitForEndOfFrame) { return wait(detail::WaitKind::EndOfFrame); }
    detail::TaskAwaiter await_transform(WaitForSeconds w) {
      detail::SetWaitSeconds(*state, detail::WaitKind::Seconds, w.seconds);
      return {};
    }
    detail::TaskAwaiter await_transform(WaitForSecondsRealtime w) {
      detail::SetWaitSeconds(*state, detail::WaitKind::Realtime, w.seconds);
      return {};
    }
    detail::TaskAwaiter await_transform(WaitUntil w) {
      state->predicate = std::move(w.predicate);
      return wait(detail::WaitKind::Until);
    }
    detail::TaskAwaiter await_transform(WaitWhile w) {
      state->predicate = std::move(w.predicate);
      return wait(detail::WaitKind::While);
    }
    // An operation already done continues at once; otherwise resumes in the first frame it is done.
    detail::TaskAwaiter await_transform(AsyncOperationPtr op) {
      if (!op || op->isDone()) return {true, nullptr};
      state->operation = std::move(op);
      return wait(detail::WaitKind::Async);
    }
    detail::TaskAwaiter await_transform(Task&& t);
    detail::TaskAwaiter await_transform(const TaskHandle& h);

   private:
    detail::TaskAwaiter wait(detail::WaitKind k) {
      detail::SetWait(*state, k);
      return {};
    }
  };

  Task() = default;
  Task(Task&&) noexcept = default;
  Task& operator=(Task&&) noexcept = default;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() = default;  // an unstarted task's frame is released with its state

  bool valid() const { return state_ != nullptr; }
  const detail::TaskStatePtr& state() const { return state_; }

 private:
  explicit Task(detail::TaskStatePtr s) : state_(std::move(s)) {}
  detail::TaskStatePtr state_;
};

// Starts a task that belongs to no component: it ends only by returning, failing or Stop().
TaskHandle StartTask(Task task);
// Starts a task on a component (same as component->StartCoroutine). An inactive object or a
// destroyed component cannot start tasks: an error is logged and the returned handle is done.
TaskHandle StartTask(Component* owner, Task task);
// Stops every task of a component.
void StopTasksOf(Component* owner);

namespace detail {
// The frame loop's passes.
void ResumeTasks();            // after Update
void ResumeEndOfFrameTasks();  // after LateUpdate
void ClearAllTasks();          // stops every task (tests, shutdown)
int RunningTaskCount();
}  // namespace detail

}  // namespace engine
