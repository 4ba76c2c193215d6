/*
 * Drives the program frame by frame and holds the process-wide clock, application and screen state
 * in two function-local statics. RunFrame first settles the frame's time step, then runs the
 * passes in a fixed order and, on the real clock, sleeps until the next frame is due. Quit only
 * raises a flag, which RunFrames and RunSeconds test between frames before they call the quit
 * listeners. Shutdown tears down the scenes and then runs the registered steps; Reset does the
 * same and restores start values. Nothing here takes a lock, so calls belong on the main thread.
 */
#include "engine/runtime/Application.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/FrameHooks.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/InterpreterUnwind.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/Task.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneInternals.h"
#include "engine/scene/SceneLoader.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIPanel.h"

namespace engine {

namespace {

using SteadyClock = std::chrono::steady_clock;

// time and delta are scaled by timeScale; the unscaled pair is only capped by maxDelta.
// fixedAccumulator carries scaled time that no fixed step has used yet into the next frame.
// haveLastFrame tells whether lastFrame holds a real measurement.
struct Clock {
  bool isVirtual = true;
  double virtualStep = 0;
  int targetFps = -1;
  int defaultFps = 60;
  double time = 0, unscaledTime = 0, virtualRealtime = 0;
  double delta = 0, unscaledDelta = 0;
  float timeScale = 1, fixedDelta = 0.02f, maxDelta = 1.0f / 3.0f;
  int frameCount = 0;
  bool inFixed = false;
  double fixedAccumulator = 0;
  SteadyClock::time_point startup = SteadyClock::now();
  SteadyClock::time_point lastFrame;
  bool haveLastFrame = false;
};

Clock& clock() {
  static Clock c;
  return c;
}

// The ids count up from 1 and Reset does not rewind them, so an id kept from before a Reset cannot
// remove a newer listener or step.
struct AppState {
  std::string dataPath, streamingAssetsPath, persistentDataPath, temporaryCachePath;
  bool runInBackground = false;
  ThreadPriority loadingPriority = ThreadPriority::BelowNormal;
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  bool quitting = false;
  bool quitListenersRan = false;
  bool paused = false;
  int exitCode = 0;
  std::vector<std::pair<int, std::function<void()>>> quitListeners;
  struct ShutdownStep {
    int id;
    Application::ShutdownStage stage;
    std::function<void()> fn;
  };
  std::vector<ShutdownStep> shutdownSteps;
  int nextShutdownId = 1;
  bool shuttingDown = false;
  int nextListener = 1;
  int sleepTimeout = Screen::SystemSetting;
  int screenW = 1280, screenH = 720;
  std::optional<Rect> safeArea;
  Multicast<> onResize;
  std::vector<std::string> openedURLs;
};

AppState& app() {
  static AppState a;
  return a;
}

// An explicit virtual step wins, then the target rate, then 1/30 s. The default rate plays no part
// here; it only paces the real clock.
double defaultStep() {
  const Clock& c = clock();
  if (c.virtualStep > 0) return c.virtualStep;
  return c.targetFps > 0 ? 1.0 / c.targetFps : 1.0 / 30.0;
}

template <class F>
void guarded(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Debug::LogException(e.what());
  } catch (...) {
    // Called inside the handler, while the current exception can still be rethrown; if it throws,
    // the exception leaves guarded and is not logged as unknown.
    RethrowInterpreterUnwind();
    Debug::LogException("unknown exception");
  }
}

void runQuitListeners() {
  AppState& a = app();
  if (a.quitListenersRan) return;
  // Set before the calls, so a listener that runs frames itself does not start the list again.
  a.quitListenersRan = true;
  // Iterating over a copy lets listeners add or remove entries. One removed by an earlier listener
  // during this run is therefore still called, and one added is not.
  auto listeners = a.quitListeners;
  for (auto& [id, fn] : listeners) guarded(fn);
  // Saved last so that what the listeners wrote is included.
  PlayerPrefs::Save();
}

}  // namespace

// ---- Time

float Time::deltaTime() { return clock().inFixed ? clock().fixedDelta : static_cast<float>(clock().delta); }
float Time::unscaledDeltaTime() { return static_cast<float>(clock().unscaledDelta); }
float Time::time() { return static_cast<float>(clock().time); }
double Time::timeAsDouble() { return clock().time; }
float Time::unscaledTime() { return static_cast<float>(clock().unscaledTime); }
double Time::unscaledTimeAsDouble() { return clock().unscaledTime; }
// On the virtual clock this is the sum of the uncapped steps and stays put within a frame; on the
// real clock it moves between two calls in the same frame.
double Time::realtimeSinceStartupAsDouble() {
  const Clock& c = clock();
  if (c.isVirtual) return c.virtualRealtime;
  return std::chrono::duration<double>(SteadyClock::now() - c.startup).count();
}
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
float Time::timeSinceLevelLoad() { return static_cast<float>(clock().time - SceneManager::sceneLoadTime()); }
float Time::timeScale() { return clock().timeScale; }
// Negative scales become 0, which freezes scaled time while unscaled time goes on.
void Time::SetTimeScale(float scale) { clock().timeScale = scale > 0 ? scale : 0; }
int Time::frameCount() { return clock().frameCount; }
float Time::fixedDeltaTime() { return clock().fixedDelta; }
// The floor keeps the step positive: with a step of 0 the loop in RunFrame would find its
// condition true every time and run to its limit each frame.
void Time::SetFixedDeltaTime(float step) { clock().fixedDelta = step > 0.0001f ? step : 0.0001f; }
float Time::maximumDeltaTime() { return clock().maxDelta; }
// A value of 0 or less is ignored and the current maximum stays.
void Time::SetMaximumDeltaTime(float step) { clock().maxDelta = step > 0 ? step : clock().maxDelta; }
bool Time::inFixedTimeStep() { return clock().inFixed; }

// ---- Application

void Application::RunFrame() {
  Clock& c = clock();
  SteadyClock::time_point frameStart = SteadyClock::now();
  double step;
  if (c.isVirtual) {
    step = defaultStep();
    c.virtualRealtime += step;
  } else {
    double interval = realFrameInterval();
    // The first real frame has no predecessor to measure from, so it takes the pacing interval, or
    // the default step when the rate is unbounded.
    step = c.haveLastFrame ? std::chrono::duration<double>(frameStart - c.lastFrame).count()
                           : (interval > 0 ? interval : defaultStep());
    c.lastFrame = frameStart;
    c.haveLastFrame = true;
  }
  // The cap limits the jump after a stall: with the default maximum, a 2 s pause advances the game
  // by 1/3 s only. It applies to virtual steps too, though virtualRealtime has already taken the
  // full step.
  c.unscaledDelta = std::min<double>(step, c.maxDelta);
  c.delta = c.unscaledDelta * c.timeScale;
  c.frameCount++;
  c.time += c.delta;
  c.unscaledTime += c.unscaledDelta;

  guarded([] { FrameHooks::RunAll(); });
  guarded([] { SceneInternals::RunPendingSceneLoads(); });
  // Trigger contacts first, on the positions the previous frame left (a battle tick among them).
  guarded([] { Physics::RunTriggerPass(); });
  // Input: nothing to poll headless.
  c.fixedAccumulator += c.delta;
  // With 0.02 s steps and a frame of 1/30 s, the first frame runs one step and keeps about 0.0133
  // s; the second starts from about 0.0467 s and runs two. The limit of 64 bounds the work of one
  // frame.
  for (int i = 0; i < 64 && c.fixedAccumulator >= c.fixedDelta; ++i) {
    c.fixedAccumulator -= c.fixedDelta;
    // While this is set, Time::deltaTime() returns the fixed step instead of the frame's delta.
    c.inFixed = true;
    SceneInternals::RunFixedUpdatePass();
    c.inFixed = false;
  }
  // A backlog left after 64 steps is dropped, so a slow frame does not burden the next. At time
  // scale 10, a capped frame brings 3.33 s, about 166 steps of 0.02 s; 64 run and the rest is
  // lost.
  if (c.fixedAccumulator >= c.fixedDelta) c.fixedAccumulator = 0;
  SceneInternals::RunStartPass();
  SceneInternals::RunUpdatePass();
  // Presentation after the per-frame callbacks (a battle tick among them): skeleton players
  // advance and raise their completions, then tweens move.
  guarded([&] { SkeletonAnimation::AdvanceAll(static_cast<float>(c.delta)); });
  guarded([&] { Tweens::AdvanceAll(static_cast<float>(c.delta)); });
  guarded([] { detail::ResumeTasks(); });
  SceneInternals::RunLateUpdatePass();
  // The interface's draw calls and render queues for what the frame changed.
  guarded([] { UIPanel::UpdateAll(); });
  guarded([] { detail::ResumeEndOfFrameTasks(); });
  guarded([&] { SceneInternals::ProcessDestroyQueue(c.time); });
  SceneInternals::FlushGraveyard();
  // Comes after the callbacks and the destruction, so preferences changed there are flushed in the
  // same frame.
  PlayerPrefs::FlushIfDirty();

  // The wait counts from the frame's start, so work time is deducted: at 60 frames per second, 5
  // ms of work leaves about 11.7 ms. A frame that overran does not wait. The interval is read
  // again because a callback may have changed the rate or the clock.
  if (double interval = realFrameInterval(); interval > 0) {
    auto next = frameStart + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(interval));
    std::this_thread::sleep_until(next);
  }
}

int Application::RunFrames(int n) {
  int done = 0;
  while (done < n && !app().quitting) {
    RunFrame();
    ++done;
  }
  // Also reached when Quit came before the call: no frame runs, but the listeners still get their
  // single call.
  if (app().quitting) runQuitListeners();
  return done;
}

int Application::RunSeconds(double seconds) {
  int done = 0;
  double end = Time::unscaledTimeAsDouble() + seconds;
  // The tolerance absorbs rounding in the summed steps; without it, 1 s at 1/30 s per frame could
  // take a 31st frame. Time is counted after the cap, so stalls on the real clock make the run
  // last longer than `seconds`.
  while (Time::unscaledTimeAsDouble() < end - 1e-9 && !app().quitting) {
    RunFrame();
    ++done;
  }
  if (app().quitting) runQuitListeners();
  return done;
}

void Application::Quit(int exitCode) {
  // The first request decides the code: Quit(2) followed by Quit(0) exits with 2.
  if (!app().quitting) app().exitCode = exitCode;
  app().quitting = true;
}
bool Application::isQuitting() { return app().quitting; }

void Application::Pause(bool paused) {
  app().paused = paused;
  if (paused) PlayerPrefs::Save();
}
bool Application::isPaused() { return app().paused; }
int Application::exitCode() { return app().exitCode; }

void Application::UseVirtualClock(double step) {
  clock().isVirtual = true;
  clock().virtualStep = step;
}
void Application::UseRealClock() {
  clock().isVirtual = false;
  // Forgets the last measurement, so the time spent on the virtual clock is not taken as one long
  // frame.
  clock().haveLastFrame = false;
}
bool Application::isVirtualClock() { return clock().isVirtual; }

int Application::targetFrameRate() { return clock().targetFps; }
// Zero and negative rates are stored as -1, the mark for no target.
void Application::SetTargetFrameRate(int fps) { clock().targetFps = fps > 0 ? fps : -1; }
int Application::defaultFrameRate() { return clock().defaultFps; }
void Application::SetDefaultFrameRate(int fps) { clock().defaultFps = fps > 0 ? fps : 0; }
double Application::realFrameInterval() {
  const Clock& c = clock();
  if (c.isVirtual) return 0;
  int fps = c.targetFps > 0 ? c.targetFps : c.defaultFps;
  return fps > 0 ? 1.0 / fps : 0;
}

const std::string& Application::dataPath() { return app().dataPath; }
void Application::SetDataPath(const std::string& p) { app().dataPath = p; }
const std::string& Application::streamingAssetsPath() { return app().streamingAssetsPath; }
void Application::SetStreamingAssetsPath(const std::string& p) { app().streamingAssetsPath = p; }
const std::string& Application::persistentDataPath() { return app().persistentDataPath; }
void Application::SetPersistentDataPath(const std::string& p) {
  // The store is saved and unloaded while the old path is still set, so pending changes are not
  // carried over to the new location. Setting the same path again leaves it loaded.
  if (p != app().persistentDataPath) {
    PlayerPrefs::Save();
    PlayerPrefs::Unload();
  }
  app().persistentDataPath = p;
}
const std::string& Application::temporaryCachePath() { return app().temporaryCachePath; }
void Application::SetTemporaryCachePath(const std::string& p) { app().temporaryCachePath = p; }

bool Application::runInBackground() { return app().runInBackground; }
void Application::SetRunInBackground(bool v) { app().runInBackground = v; }
ThreadPriority Application::backgroundLoadingPriority() { return app().loadingPriority; }
void Application::SetBackgroundLoadingPriority(ThreadPriority p) { app().loadingPriority = p; }
RuntimePlatform Application::platform() { return app().platform; }
void Application::SetPlatform(RuntimePlatform p) { app().platform = p; }
std::string Application::version() { return "1.0"; }

// A listener added after the listeners have run is not called until Reset clears that flag and it
// is registered anew.
int Application::AddQuitListener(std::function<void()> fn) {
  int id = app().nextListener++;
  app().quitListeners.emplace_back(id, std::move(fn));
  return id;
}
void Application::RemoveQuitListener(int id) {
  auto& l = app().quitListeners;
  l.erase(std::remove_if(l.begin(), l.end(), [id](auto& e) { return e.first == id; }), l.end());
}

void Application::Shutdown() {
  AppState& a = app();
  // A step or a destroyed object that calls Shutdown again returns here instead of nesting.
  if (a.shuttingDown) return;
  a.shuttingDown = true;
  detail::ClearAllTasks();
  SceneManager::UnloadAll();
  // Cleared a second time because callbacks during the unload may have started new tasks.
  detail::ClearAllTasks();
  // What the teardown changed too, before the worker pool stops.
  PlayerPrefs::Save();
  for (ShutdownStage stage : {ShutdownStage::Threads, ShutdownStage::Late}) {
    // Last registered first; a step may register or remove others while this runs.
    while (true) {
      // Searching from the back gives the reverse order. With A (Threads), B (Late) and C
      // (Threads) registered in that order, C runs, then A, then B. The <= lets a Threads step
      // registered during the Late stage still run.
      auto it = std::find_if(a.shutdownSteps.rbegin(), a.shutdownSteps.rend(),
                             [stage](const AppState::ShutdownStep& s) { return s.stage <= stage; });
      if (it == a.shutdownSteps.rend()) break;
      // Taken out and erased before the call, because the step may change the vector and
      // invalidate the iterator; it also means that a step runs once.
      std::function<void()> fn = std::move(it->fn);
      // A reverse iterator's base() points one element past its target, so the next one's base is
      // the element itself.
      a.shutdownSteps.erase(std::next(it).base());
      try {
        if (fn) fn();
      } catch (const std::exception& e) {
        Debug::LogException(std::string("Shutdown: ") + e.what());
      }
    }
  }
  a.shuttingDown = false;
}

bool Application::isShuttingDown() { return app().shuttingDown; }

int Application::AddShutdownStep(ShutdownStage stage, std::function<void()> fn) {
  AppState& a = app();
  int id = a.nextShutdownId++;
  a.shutdownSteps.push_back({id, stage, std::move(fn)});
  return id;
}

void Application::RemoveShutdownStep(int id) {
  auto& s = app().shutdownSteps;
  s.erase(std::remove_if(s.begin(), s.end(), [id](const AppState::ShutdownStep& x) { return x.id == id; }), s.end());
}

void Application::Reset() {
  Shutdown();
  // The teardown is repeated because shutdown steps may have made objects or tasks, and because
  // Shutdown returns at once when it is already running.
  detail::ClearAllTasks();
  SceneManager::UnloadAll();
  detail::ClearAllTasks();
  PlayerPrefs::Unload();
  Tweens::KillAll();
  Physics::Reset();
  Clock& c = clock();
  // Replaces the whole clock, which also takes a new startup time and returns to the virtual
  // clock.
  c = Clock{};
  AppState& a = app();
  // Fields are reset one by one, since the paths and the screen size keep their values.
  a.quitting = false;
  a.quitListenersRan = false;
  a.paused = false;
  a.exitCode = 0;
  a.quitListeners.clear();
  a.runInBackground = false;
  a.loadingPriority = ThreadPriority::BelowNormal;
  a.sleepTimeout = Screen::SystemSetting;
  a.platform = RuntimePlatform::LinuxPlayer;
  a.openedURLs.clear();
  a.safeArea.reset();
  a.onResize.Clear();
  Input::Reset();
}

void Application::OpenURL(const std::string& url) {
  Debug::Log("Application.OpenURL: " + url);
  app().openedURLs.push_back(url);
}

const std::vector<std::string>& Application::openedURLs() { return app().openedURLs; }

// ---- Screen

int Screen::sleepTimeout() { return app().sleepTimeout; }
void Screen::SetSleepTimeout(int v) { app().sleepTimeout = v; }
int Screen::width() { return app().screenW; }
int Screen::height() { return app().screenH; }
void Screen::SetResolution(int w, int h) {
  AppState& a = app();
  // Setting the current size again raises no event.
  if (a.screenW == w && a.screenH == h) return;
  a.screenW = w;
  a.screenH = h;
  a.onResize();
}
Rect Screen::safeArea() {
  const AppState& a = app();
  // An injected area is returned as it was set and does not follow a later change of resolution;
  // without one, the result does.
  if (a.safeArea) return *a.safeArea;
  return {0, 0, static_cast<float>(a.screenW), static_cast<float>(a.screenH)};
}
void Screen::SetSafeArea(std::optional<Rect> area) { app().safeArea = area; }
Multicast<>& Screen::onResize() { return app().onResize; }

}  // namespace engine
