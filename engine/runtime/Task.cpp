/*
 * Runs coroutine tasks by keeping their states in one list and resuming each when its wait is
 * over. Starting a task adds it to the list and runs it at once; a co_await records the kind of
 * wait in the state and suspends. ResumeTasks checks frame, time, predicate and operation waits,
 * ResumeEndOfFrameTasks the end-of-frame ones, and a task waiting for another is woken when that
 * one ends. Ended tasks leave the list at the end of ResumeTasks. The list and the pass flag have
 * no locking, so calls belong on one thread.
 */
#include "engine/runtime/Task.h"

#include <algorithm>
#include <stdexcept>

#include "engine/runtime/Debug.h"
#include "engine/runtime/InterpreterUnwind.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace detail {

namespace {

// Never destroyed: task frames left at exit are not run down after other statics are gone.
std::vector<TaskStatePtr>& running() {
  static auto* r = new std::vector<TaskStatePtr>();
  return *r;
}

bool inEndOfFramePass = false;
// Waits are given in single precision; the clock sums in double. Absorb the rounding.
constexpr double kTimeSlack = 1e-6;

// Reports a failure at most once; `exceptionLogged` is also set when a waiter takes the exception
// over.
void logFailure(TaskState& s) {
  if (!s.exception || s.exceptionLogged) return;
  s.exceptionLogged = true;
  std::string where;
  if (s.hasOwner) {
    Component* c = s.owner.get();
    if (c && c->gameObject()) where = " (task on \"" + c->gameObject()->name + "\")";
  }
  try {
    std::rethrow_exception(s.exception);
  } catch (const std::exception& e) {
    Debug::LogException(std::string(e.what()) + where);
  } catch (...) {
    Debug::LogException("unknown exception" + where);
  }
}

// A frame still executing cannot be destroyed, so a task that stops itself keeps its frame until
// resume() gets control back. The handle is cleared first, so destructors of the frame's locals
// that reach this state again find nothing to destroy.
void destroyFrame(TaskState& s) {
  if (s.handle && !s.running) {
    auto h = s.handle;
    s.handle = nullptr;
    h.destroy();
  }
}

void resume(const TaskStatePtr& sp);

// A task ended: wake what waits on it.
void notifyWaiters(TaskState& s, bool inline_) {
  // The list is moved out because a resumed waiter may run code that touches this state's waiters
  // again.
  auto waiters = std::move(s.waiters);
  s.waiters.clear();
  for (auto& w : waiters) {
    TaskStatePtr ws = w.lock();
    // Skips waiters that are gone, have ended or wait for a different task by now.
    if (!ws || ws->done || ws->awaitedTask.get() != &s) continue;
    // Inline waiters go on within this call; the others are marked Ready and resume when a
    // ResumeTasks pass reaches them.
    if (inline_) {
      ws->wait = WaitKind::None;
      resume(ws);
    } else {
      ws->wait = WaitKind::Ready;
    }
  }
}

void resume(const TaskStatePtr& sp) {
  TaskState& s = *sp;
  if (s.done || s.running || !s.handle) return;
  // Cleared before the coroutine runs, because its next co_await writes the new wait into the same
  // field.
  s.wait = WaitKind::None;
  s.running = true;
  try {
    s.handle.resume();
  } catch (...) {  // the interpreter's unwinding out of a task (see FailByCurrentException)
    s.running = false;
    if (s.done) destroyFrame(s);
    throw;
  }
  s.running = false;
  if (s.done) destroyFrame(s);
}

bool ownerGone(const TaskState& s) {
  // `hasOwner` tells a task started without a component, which has no owner to lose, from one
  // whose component is gone.
  if (!s.hasOwner) return false;
  Component* c = s.owner.get();
  return !c || !c->gameObject() || !c->gameObject()->activeInHierarchy();
}

bool isDue(TaskState& s) {
  int frame = Time::frameCount();
  switch (s.wait) {
    case WaitKind::Frame:
      return frame >= s.targetFrame;
    case WaitKind::Seconds:
      // The frame test makes a wait of 0 seconds last until a later frame. The slack covers float
      // rounding: 0.1f is about 0.1000000015 as a double, just above a clock advance of 0.1.
      return frame > s.startFrame && Time::timeAsDouble() + kTimeSlack >= s.target;
    case WaitKind::Realtime:
      return frame > s.startFrame && Time::realtimeSinceStartupAsDouble() + kTimeSlack >= s.target;
    case WaitKind::Until:
      return frame > s.startFrame && s.predicate && s.predicate();
    case WaitKind::While:
      return frame > s.startFrame && (!s.predicate || !s.predicate());
    case WaitKind::Async:
      return !s.operation || s.operation->isDone();
    case WaitKind::Ready:
      return true;
    default:
      return false;
  }
}

}  // namespace

TaskState::~TaskState() {
  // Releases the frame of a task that was never started or was refused by StartTask.
  if (handle) handle.destroy();
}

TaskStatePtr SharedFromRaw(TaskState* s) { return s ? s->self.lock() : nullptr; }

void SetWait(TaskState& s, WaitKind kind) {
  s.wait = kind;
  s.startFrame = Time::frameCount();
  if (kind == WaitKind::Frame) s.targetFrame = s.startFrame + 1;
  // In frame 7 the target is 7, but 8 when asked for during the end-of-frame pass, so a task
  // cannot be resumed twice by the same pass.
  if (kind == WaitKind::EndOfFrame) s.targetFrame = inEndOfFramePass ? s.startFrame + 1 : s.startFrame;
}

void SetWaitSeconds(TaskState& s, WaitKind kind, double seconds) {
  SetWait(s, kind);
  // Stored as an absolute time on the clock that isDue compares against.
  s.target = (kind == WaitKind::Seconds ? Time::timeAsDouble() : Time::realtimeSinceStartupAsDouble()) + seconds;
}

void StartTaskState(const TaskStatePtr& s) {
  if (s->started) return;
  s->started = true;
  running().push_back(s);
  resume(s);
}

bool AwaitTask(const TaskStatePtr& waiter, const TaskStatePtr& child) {
  if (!child) return true;
  if (waiter->stopped) return false;  // suspend: the stopped waiter's frame is released
  // Set before the child starts, so a failure in its first stretch is left for the waiter instead
  // of being logged.
  child->awaited = true;
  if (!child->started) {
    child->owner = waiter->owner;
    child->hasOwner = waiter->hasOwner;
    if (Component* c = child->hasOwner ? child->owner.get() : nullptr) c->AdoptTask(child);
    StartTaskState(child);
  }
  if (child->done) return true;
  waiter->wait = WaitKind::Task;
  // The waiter holds the child strongly and the child holds the waiter weakly, which avoids an
  // ownership cycle.
  waiter->awaitedTask = child;
  waiter->startFrame = Time::frameCount();
  child->waiters.push_back(waiter);
  return false;
}

void FinishTask(TaskState& s) {
  s.done = true;
  s.operation.reset();
  s.predicate = nullptr;
  s.awaitedTask.reset();
  notifyWaiters(s, true);
}

void FailTask(TaskState& s, std::exception_ptr e) {
  s.exception = e;
  bool anyWaiter = false;
  for (auto& w : s.waiters)
    if (auto ws = w.lock(); ws && !ws->done) anyWaiter = true;
  // With nobody waiting the failure is logged here; otherwise RethrowIfFailed raises it in the
  // waiter.
  if (!s.awaited && !anyWaiter) logFailure(s);
}

void FailByCurrentException(TaskState& s) {
  try {
    RethrowInterpreterUnwind();
  } catch (...) {
    // A Lua error unwinding out of the task goes on to its protected call; the task ends failed.
    FailTask(s, std::make_exception_ptr(std::runtime_error("a script error unwound the task")));
    // The rethrow skips the final suspend and so FinishTask, hence the task is ended here. Waiters
    // are only marked Ready, since the exception is still on its way out through resume().
    s.done = true;
    notifyWaiters(s, false);
    throw;
  }
  FailTask(s, std::current_exception());
}

void RethrowIfFailed(const TaskStatePtr& child) {
  // Only the first waiter to get here receives the exception; later ones continue normally.
  if (child->exception && !child->exceptionLogged) {
    child->exceptionLogged = true;  // the waiter owns it now
    std::rethrow_exception(child->exception);
  }
}

void StopState(const TaskStatePtr& sp) {
  TaskState& s = *sp;
  if (s.done) return;
  s.done = true;
  s.stopped = true;
  s.operation.reset();
  s.predicate = nullptr;
  s.awaitedTask.reset();
  destroyFrame(s);
  // A stopped child carries no exception, so its waiters go on as if it had returned.
  notifyWaiters(s, false);
}

void ResumeTasks() {
  auto& r = running();
  size_t n = r.size();
  // Indexing survives the list growing when a resumed task starts another; tasks added during the
  // pass lie beyond `n` and are first checked in the next one. The second bound covers
  // ClearAllTasks being called from inside a task.
  for (size_t i = 0; i < n && i < r.size(); ++i) {
    TaskStatePtr s = r[i];
    if (s->done) continue;
    // Checked before the kind of wait, so tasks waiting for another task or for the end of the
    // frame are stopped too.
    if (ownerGone(*s)) {
      StopState(s);
      continue;
    }
    if (s->wait == WaitKind::EndOfFrame || s->wait == WaitKind::Task || s->wait == WaitKind::None) continue;
    bool due = false;
    try {
      due = isDue(*s);
    } catch (...) {
      RethrowInterpreterUnwind();
      // A throwing predicate fails its task.
      FailTask(*s, std::current_exception());
      s->done = true;
      destroyFrame(*s);
      notifyWaiters(*s, false);
      continue;
    }
    if (due) resume(s);
  }
  r.erase(std::remove_if(r.begin(), r.end(), [](const TaskStatePtr& s) { return s->done && !s->running; }), r.end());
}

void ResumeEndOfFrameTasks() {
  inEndOfFramePass = true;
  auto& r = running();
  size_t n = r.size();
  int frame = Time::frameCount();
  for (size_t i = 0; i < n && i < r.size(); ++i) {
    TaskStatePtr s = r[i];
    if (s->done || s->wait != WaitKind::EndOfFrame) continue;
    if (ownerGone(*s)) {
      StopState(s);
      continue;
    }
    if (frame >= s->targetFrame) resume(s);
  }
  inEndOfFramePass = false;
}

void ClearAllTasks() {
  // Stopping destroys frames, whose locals may start or stop tasks; moving the list out keeps this
  // loop unaffected.
  auto r = std::move(running());
  running().clear();
  for (auto& s : r) StopState(s);
}

int RunningTaskCount() {
  int n = 0;
  for (auto& s : running())
    if (!s->done) ++n;
  return n;
}

}  // namespace detail

Task Task::promise_type::get_return_object() {
  auto s = std::make_shared<detail::TaskState>();
  s->handle = std::coroutine_handle<promise_type>::from_promise(*this);
  s->self = s;
  // The promise keeps a raw pointer because the state owns the frame that contains the promise; a
  // shared pointer here would keep both alive forever.
  state = s.get();
  return Task(std::move(s));
}

void Task::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) const noexcept {
  detail::TaskState* s = h.promise().state;
  detail::FinishTask(*s);
}

detail::TaskAwaiter Task::promise_type::await_transform(Task&& t) {
  detail::TaskStatePtr self = detail::SharedFromRaw(state);
  detail::TaskStatePtr child = t.state_;
  if (!self || !child) return {true, child};
  bool done = detail::AwaitTask(self, child);
  return {done, child};
}

detail::TaskAwaiter Task::promise_type::await_transform(const TaskHandle& h) {
  detail::TaskStatePtr self = detail::SharedFromRaw(state);
  detail::TaskStatePtr child = h.state();
  if (!self || !child) return {true, nullptr};
  bool done = detail::AwaitTask(self, child);
  return {done, child};
}

void TaskHandle::Stop() {
  if (state_) detail::StopState(state_);
}

TaskHandle StartTask(Task task) {
  detail::TaskStatePtr s = task.state();
  if (!s) return {};
  detail::StartTaskState(s);
  return TaskHandle(s);
}

TaskHandle StartTask(Component* owner, Task task) {
  detail::TaskStatePtr s = task.state();
  if (!s) return {};
  if (!owner || owner->IsDestroyed() || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
    Debug::LogError("Coroutine couldn't be started because the game object '" +
                    (owner && owner->gameObject() ? owner->gameObject()->name : std::string()) + "' is inactive!");
    // The coroutine body never runs; marking it done makes the handle report an ended, stopped
    // task.
    s->done = true;
    s->stopped = true;
    return TaskHandle(s);
  }
  // The owner is set before the start because children awaited in the first stretch copy it.
  s->owner = Ref<Component>(owner);
  s->hasOwner = true;
  owner->AdoptTask(s);
  detail::StartTaskState(s);
  return TaskHandle(s);
}

void StopTasksOf(Component* owner) {
  if (owner) owner->StopAllCoroutines();
}

}  // namespace engine
