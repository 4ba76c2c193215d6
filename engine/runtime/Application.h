#pragma once
// The frame loop and application settings. One frame:
//   FrameHooks::RunAll (the MainThreadQueue's hand-over from the engine's threads, then the frame
//   hooks), the trigger pass (contacts found on the positions the previous frame left and
//   delivered at once, engine/physics/Physics.h), input, fixed steps (FixedUpdate), Start of new
//   components, Update (a battle tick among them), skeleton players
//   (each advances by the frame time x its time scale and raises its completions), tweens (by the
//   frame time), task resumption, LateUpdate, end-of-frame tasks, end-of-frame destruction, prefs
//   flush. So a battle ticked in Update sees the poses of the previous frame, and what a completion
//   callback starts (a tween, a destruction) takes effect in the same frame. The prefs flush only
//   hands a changed store to the worker pool (coalesced); the frame never waits on the disk.
// Threads: the frame, every callback and everything below run on the main thread; the network
// clients and the worker pool hand their results over through the MainThreadQueue.
// What a component or a task throws is caught, logged with Debug::LogException, and the frame goes on.
// The clock is real (the loop sleeps to the target frame rate) or virtual (each frame advances a
// fixed step without sleeping: tests and fast runs).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/Multicast.h"
#include "engine/scene/Rect.h"

namespace engine {

enum class ThreadPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };
enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WebGLPlayer, WindowsPlayer, OSXPlayer };

class Application {
 public:
  // Runs one frame.
  static void RunFrame();
  // Runs n frames, or until Quit. Returns the number of frames run.
  static int RunFrames(int n);
  // Runs frames until `seconds` of unscaled time have passed, or until Quit.
  static int RunSeconds(double seconds);
  // Ends the running RunFrames/RunSeconds after the current frame; later runs return at once.
  static void Quit(int exitCode = 0);
  static bool isQuitting();
  static int exitCode();

  // Virtual clock: every frame advances `step` seconds (<= 0: one target-frame interval, 1/30 s
  // when no target is set). The default clock.
  static void UseVirtualClock(double step = 0);
  // Real clock: frames sleep to the target frame rate, or to the default rate while no target is
  // set.
  static void UseRealClock();
  static bool isVirtualClock();

  static int targetFrameRate();  // -1: none
  static void SetTargetFrameRate(int fps);
  // The rate the real clock keeps while no target is set (60 unless changed; 0: unbounded).
  static int defaultFrameRate();
  static void SetDefaultFrameRate(int fps);
  // The time from one frame's start to the next that the real clock sleeps to: 1 / the target
  // frame rate, else 1 / the default rate; 0 when unbounded or on the virtual clock.
  static double realFrameInterval();

  // Paths, set by the host program.
  static const std::string& dataPath();
  static void SetDataPath(const std::string& p);
  static const std::string& streamingAssetsPath();
  static void SetStreamingAssetsPath(const std::string& p);
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(const std::string& p);
  static const std::string& temporaryCachePath();
  static void SetTemporaryCachePath(const std::string& p);

  static bool runInBackground();
  static void SetRunInBackground(bool v);
  static ThreadPriority backgroundLoadingPriority();
  static void SetBackgroundLoadingPriority(ThreadPriority p);
  static bool isPlaying() { return true; }
  static bool isEditor() { return false; }
  static RuntimePlatform platform();
  static void SetPlatform(RuntimePlatform p);  // tests
  static std::string version();

  // Opens the system browser on a URL. Headless: the URL is logged and recorded, nothing opens.
  static void OpenURL(const std::string& url);
  // The URLs opened since the start (or the last Reset), oldest first.
  static const std::vector<std::string>& openedURLs();

  // The platform sent the application to the background (true) or brought it back (false); going
  // to the background writes the preferences at once. Headless, only a caller of this pauses.
  static void Pause(bool paused);
  static bool isPaused();

  // Called once when Quit is requested (after the quitting frame); then the preferences are written.
  static int AddQuitListener(std::function<void()> fn);
  static void RemoveQuitListener(int id);

  // The orderly end of a run, before static objects go: every object is destroyed (those kept
  // across scenes and those made during the teardown too, with OnDisable and OnDestroy in the
  // engine's order), tasks stop, the preferences are written, then the shutdown steps run: first those of the network and the
  // workers (abort transfers, close sockets, join threads, drop undelivered results), then the
  // late ones (closing script states, whose references the earlier steps may still release).
  // Safe to call more than once; the exit code is kept.
  static void Shutdown();
  static bool isShuttingDown();
  enum class ShutdownStage { Threads = 0, Late = 1 };
  // Registers a step of Shutdown; steps of one stage run in reverse order of registration. A
  // step registered while Shutdown runs its stage or an earlier one still runs.
  static int AddShutdownStep(ShutdownStage stage, std::function<void()> fn);
  static void RemoveShutdownStep(int id);

  // Back to the start state: every object destroyed, tasks stopped, time and frame count 0, time
  // scale 1, virtual clock, no quit, prefs dropped from memory (not from disk). For tests.
  static void Reset();
};

// Screen settings the Parts touch (headless: a fixed, settable size).
class Screen {
 public:
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
  static int sleepTimeout();
  static void SetSleepTimeout(int v);
  static int width();
  static int height();
  // A new size runs onResize after it is set.
  static void SetResolution(int w, int h);
  // The part of the screen clear of notches and bars, in pixels from the bottom left: the whole
  // screen unless injected (none: the whole screen again).
  static Rect safeArea();
  static void SetSafeArea(std::optional<Rect> area);
  // The screen-resize event.
  static Multicast<>& onResize();
};

}  // namespace engine
