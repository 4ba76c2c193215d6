// lmainapp: runs the application folder's first scene headless (kHelp below says how).
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include "app/lmainapp/HostStatus.h"
#include "app/lmainapp/ScriptApiDoc.h"
#include "app/lmainapp/TerminalText.h"
#include "com.orbix.proto/com.orbix.proto.pb.h"
#include "core/base/GameVersion.h"
#include "core/startup/LMainApp.h"
#include "core/lua/LuaMain.h"
#include "core/startup/ClientLibrary.h"
#include "engine/http/Network.h"
#include "engine/proto/ProtoCodec.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/scene/SceneLoader.h"

namespace fs = std::filesystem;

namespace {

// These are the codes main returns for failures found before the frames run. Once they run, the
// code comes from status.end() or from the application's exitCode().
constexpr int kExitApiFile = 1;
constexpr int kExitUsage = 2;
constexpr int kExitAppData = 3;
constexpr int kExitData = 6;

// Printed both by Fail() after a bad command line and by --help above the long text, so a new
// option belongs here, in kHelp and in Parse().
const char* kUsage =
    "usage: lmainapp --app DIR --data DIR [--frames N | --seconds S] [--fast] [--fps N] [--network lan|mobile|none]\n"
    "                [--yes] [--stall S] [--exit-on-script-error] [--verbose]\n"
    "       lmainapp --write-api FILE\n"
    "       lmainapp --help";

// Printed word for word. The defaults it names (60 frames a second, 120 seconds of stall, lan)
// repeat the initializers in Options, and the exit codes repeat the constants above, so each pair
// has to be changed together.
const char* kHelp = R"(
Runs a packed game headless: the application folder's first scene, its start-up and update, then
its scripts, until the application quits, N frames or S seconds are done, or the start-up fails.

  --app DIR        the application folder: scene.json (the first scene), StreamingAssets/ (the
                   package, packed by tools/assetpack --package) and, optionally,
                   GameVersion.json (build settings that override the compiled ones)
  --data DIR       the persistent data folder (the asset cache and the preferences); made when
                   missing, and must be writable. The host locks it for the run (the file
                   .lmainapp.lock in it): a second host on the same folder exits with 6 at once
  --frames N       stop after N frames
  --seconds S      stop after S seconds of the clock
  --fast           the virtual clock: frames advance a fixed step without sleeping
  --fps N          on the real clock, the frame rate kept while the game sets none (default 60;
                   0: unbounded); the game's own target frame rate wins
  --network KIND   the reachability the game sees: lan (default: downloads start without a
                   question), mobile (the download question is asked) or none
  --yes            answer every loading-screen prompt with its OK button; without it a prompt is
                   asked on the terminal (answer with the button's number or word) when stdin is
                   one, and otherwise waits; when stdin is at its end (/dev/null, a closed pipe,
                   the end of input on a terminal) nothing can answer and the run ends with 7 at
                   once, naming the failure behind the prompt
  --stall S        end the run when the start-up shows no change (state, progress or prompt) for
                   S seconds of real time (default 120, also with --fast; 0: never).
                   Once the loading screen has closed the game is the scripts' and this no longer
                   applies
  --exit-on-script-error
                   end the run with 5 at the first uncaught script error (an "[X] " line) after
                   the scripts' Main.Start ran (without it the run goes on, as a device's does);
                   the last line says whether it came during the start-up (the loading screen
                   still up) or after it
  --verbose        log everything down to info lines (the game sets errors only in a release
                   build)
  --write-api FILE write the scripts' API reference (Markdown) to FILE and exit (0; 1 when FILE
                   cannot be written, the line says why)
  -h, --help       this text

Output: the log on stderr as "[I] ", "[W] ", "[E] ", "[X] " lines (the scripts' print is an "[I] "
line, written whatever the log filter); repeats of one log entry are collapsed: the entry once,
then at most one "... again, N times" line a second of the wall clock (also with --fast), N the
repeats since the entry's last line; control characters in a text (but its line breaks and
tabs) are written as escapes ("\x1b"); the loading screen as one status line on a terminal,
otherwise as "status:" and "prompt:" lines; every run ends with one "lmainapp: " line saying
why.

Exit codes:
  0    a normal end (--frames or --seconds done) or a quit the user or the game chose
  1    --write-api cannot write its file
  2    a bad command line
  3    the application folder, its scene, its settings or its package missing or malformed
  4    the update failed (the download-error or reinstall prompt ended the run)
  5    a script error stopped the start-up, or the scripts cannot be loaded, or (with
       --exit-on-script-error) a script error after Main.Start
  6    the data folder cannot be written, or another host holds it (it is in use)
  7    the start-up stalled (see --stall), or its download waits for a network that
       --network none keeps away, or a prompt waits for an answer that stdin, at its end,
       cannot bring
  130  interrupted (SIGINT), after the orderly shutdown
  143  terminated (SIGTERM), after the orderly shutdown
  other the code the application quit with
)";

// What the command line asked for; the initializers are what a run gets when an option is not
// given. Parse() fills it, and main only reads it afterwards.
struct Options {
  std::string app;
  std::string data;
  // Optional, because 0 is a valid limit and differs from no limit at all. Parse() refuses a
  // command line that sets both this and seconds, except with --write-api, which uses neither.
  std::optional<long> frames;
  std::optional<double> seconds;
  bool fast = false;
  int fps = 60;
  engine::NetworkReachability network = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  bool yes = false;
  double stall = 120;
  bool verbose = false;
  bool exitOnScriptError = false;
  std::string writeApi;
};

// Returns the code it was given, so that callers can report and leave in one statement. The reason
// may hold paths and arguments as typed, so control characters, line breaks included, are escaped
// and the report stays on one line. Only a usage error adds the usage text.
int Fail(int code, const std::string& reason) {
  std::cerr << "lmainapp: " << TerminalText::Printable(reason, false) << "\n";
  if (code == kExitUsage) std::cerr << kUsage << "\n(lmainapp --help explains every option)\n";
  return code;
}

// Accepts a whole string that reads as a finite number of at least 0: "1.5" and "1e3" pass, "1.5s"
// fails at the leftover "s", and "1e999" fails through errno.
std::optional<double> Seconds(const std::string& v) {
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old value would
  // reject a good number.
  errno = 0;
  double s = std::strtod(v.c_str(), &end);
  // The empty string needs its own test: strtod converts nothing there, yet end points at the
  // terminator as after a full read. strtod also accepts "inf" and "nan", which isfinite turns
  // away.
  if (v.empty() || *end != '\0' || errno != 0 || !std::isfinite(s) || s < 0) return std::nullopt;
  return s;
}

// Returns an error text, or empty on success.
std::string Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Reads the argument after the option and moves i past it, so the loop does not take the value
    // for an option of its own. Returns an error text or empty, like Parse() itself.
    auto value = [&](std::string& out) -> std::string {
      if (i + 1 >= argc) return a + " needs a value";
      out = argv[++i];
      return {};
    };
    std::string v;
    if (a == "--app") {
      if (auto e = value(o.app); !e.empty()) return e;
    } else if (a == "--data") {
      if (auto e = value(o.data); !e.empty()) return e;
    } else if (a == "--frames") {
      if (auto e = value(v); !e.empty()) return e;
      char* end = nullptr;
      errno = 0;
      long n = std::strtol(v.c_str(), &end, 10);
      // The INT_MAX limit belongs to the cast in main, which hands the count to RunFrames as an
      // int.
      if (v.empty() || *end != '\0' || errno != 0 || n < 0 || n > INT_MAX) return "--frames needs a whole number of frames, not \"" + v + "\"";
      o.frames = n;
    } else if (a == "--seconds") {
      if (auto e = value(v); !e.empty()) return e;
      auto s = Seconds(v);
      if (!s) return "--seconds needs a number of seconds, not \"" + v + "\"";
      o.seconds = s;
    } else if (a == "--stall") {
      if (auto e = value(v); !e.empty()) return e;
      auto s = Seconds(v);
      if (!s) return "--stall needs a number of seconds (0: never), not \"" + v + "\"";
      o.stall = *s;
    } else if (a == "--fast") {
      o.fast = true;
    } else if (a == "--fps") {
      if (auto e = value(v); !e.empty()) return e;
      char* end = nullptr;
      errno = 0;
      long n = std::strtol(v.c_str(), &end, 10);
      // The upper limit also keeps the value within int for the cast below; 0 is let through as
      // "unbounded".
      if (v.empty() || *end != '\0' || errno != 0 || n < 0 || n > 10000)
        return "--fps needs a whole number of frames a second from 0 (unbounded) to 10000, not \"" + v + "\"";
      o.fps = static_cast<int>(n);
    } else if (a == "--exit-on-script-error") {
      o.exitOnScriptError = true;
    } else if (a == "--network") {
      if (auto e = value(v); !e.empty()) return e;
      if (v == "lan") o.network = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
      else if (v == "mobile") o.network = engine::NetworkReachability::ReachableViaCarrierDataNetwork;
      else if (v == "none") o.network = engine::NetworkReachability::NotReachable;
      else return "--network needs lan, mobile or none, not \"" + v + "\"";
    } else if (a == "--yes") {
      o.yes = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--write-api") {
      if (auto e = value(o.writeApi); !e.empty()) return e;
    } else if (a == "-h" || a == "--help") {
      // Not an error but a marker that main compares with. It returns at once, so later arguments
      // are not looked at and the required folders are not asked for; a bad argument before it is
      // still reported first.
      return "help";
    } else {
      return "unknown argument \"" + a + "\"";
    }
  }
  // Writing the API reference runs no game, so neither folder is required, and main leaves before
  // it looks at them.
  if (!o.writeApi.empty()) return {};
  if (o.app.empty()) return "--app DIR is required";
  if (o.data.empty()) return "--data DIR is required";
  if (o.frames && o.seconds) return "give --frames or --seconds, not both";
  return {};
}

// The tags that kHelp documents; Assert shares the error tag. The return after the switch covers a
// value outside the enumerators.
const char* Prefix(engine::LogType type) {
  switch (type) {
    case engine::LogType::Log: return "[I] ";
    case engine::LogType::Warning: return "[W] ";
    case engine::LogType::Error:
    case engine::LogType::Assert: return "[E] ";
    case engine::LogType::Exception: return "[X] ";
  }
  return "[I] ";
}

// One log entry as written: its prefix, the text, the stack trace below it, a line break.
std::string LogLine(const std::string& text, const std::string& stackTrace, engine::LogType type) {
  // Only the first line carries the tag; further lines of the text and the stack trace follow
  // without one.
  std::string line = Prefix(type) + text;
  if (!stackTrace.empty()) line += "\n" + stackTrace;
  return line + "\n";
}

// Empty when the package folder holds a package, else why not.
std::string CheckPackage(const fs::path& package) {
  // With an error_code these queries report failure by their result instead of throwing: a folder
  // that cannot be examined counts as missing, and one that cannot be opened for listing has no
  // entries and counts as empty.
  std::error_code ec;
  std::string how = " (pack one with tools/assetpack --package " + package.string() + ")";
  if (!fs::is_directory(package, ec)) return "the package folder is missing: " + package.string() + how;
  // Names that start with a dot do not count, so a folder holding nothing but ".gitkeep" is still
  // an empty package.
  bool any = false;
  for (const auto& e : fs::directory_iterator(package, ec))
    if (e.path().filename().string().rfind('.', 0) != 0) any = true;
  if (!any) return "the package is empty: " + package.string() + how;
  // The version record is optional here, but one that exists must decode. The decoded message is
  // dropped: this is a check made before the data folder is touched.
  fs::path record = package / "version.dat";
  if (fs::exists(record, ec)) {
    std::ifstream in(record, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    com::orbix::proto::ResouceVersion r;
    // A failed open sets the fail bit without the end-of-file bit. Testing it before the decode
    // keeps an unreadable file from being reported as malformed.
    if (!in.good() && !in.eof()) return "cannot read " + record.string();
    if (!engine::proto::Decode(bytes, &r)) return "the package's version record is malformed: " + record.string();
  }
  return {};
}

// Empty when a file can be made in the folder, else why not.
std::string CheckWritable(const fs::path& data) {
  fs::path probe = data / (".lmainapp-write-check-" + std::to_string(::getpid()));
  // O_EXCL makes the open fail if the name already exists, so the unlink below removes only a file
  // this call made. The process id in the name keeps two hosts' probes apart.
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return std::strerror(errno);
  // Creating an entry can work where storing data does not, as on a full disk, so one byte is
  // written as well.
  bool ok = ::write(fd, "x", 1) == 1;
  // Saved before close and unlink, which may overwrite errno.
  int err = errno;
  ::close(fd);
  ::unlink(probe.c_str());
  return ok ? std::string() : std::strerror(err);
}

// Holds the data folder for the run: an exclusive lock on a file in it, which the kernel
// releases when the process ends, however it ends. Empty when held, else why not.
std::string LockDataFolder(const fs::path& data) {
  // The file stays in the folder after the run. The lock on it marks the folder as in use, not its
  // existence, so a leftover file does not block the next host.
  fs::path file = data / ".lmainapp.lock";
  // Opened without O_TRUNC, because the lock is not held yet and truncating would erase the
  // holder's process id. O_CLOEXEC keeps the descriptor out of programs started by exec, which
  // could otherwise hold the lock after this process has ended.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return "the data folder cannot be written: " + data.string() + ": " + std::strerror(errno);
  // LOCK_NB makes a second host fail at once instead of waiting for the first one to end.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Kept for the tests below, since pread and close can change errno.
    int err = errno;
    std::string holder;
    // The read leaves the last byte zero, so strspn finds a terminated string.
    char pid[32] = {};
    ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
    // The id is named only when every byte read is a digit. The file can be empty for a moment,
    // between the holder's lock and its write, and then the message goes without it.
    if (n > 0 && std::strspn(pid, "0123456789") == static_cast<size_t>(n)) holder = " (process " + std::string(pid, static_cast<size_t>(n)) + ")";
    ::close(fd);
    // EWOULDBLOCK means someone else holds the lock; other errors mean that locking itself failed,
    // for which blaming another host would mislead.
    if (err == EWOULDBLOCK) return "the data folder is in use by another host" + holder + ": " + data.string();
    return "the data folder cannot be locked: " + file.string() + ": " + std::strerror(err);
  }
  // The descriptor stays open to the end of the process: the lock lasts as long.
  std::string pid = std::to_string(::getpid());
  // Emptied first, because a shorter id would leave the old one's tail: "99" written over "4321"
  // would read "9921".
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
    return "the data folder cannot be written: " + file.string() + ": " + std::strerror(errno);
  return {};
}

// Handlers can interrupt the program at almost any instruction, so what HostStatus does in these
// two must be limited to async-signal-safe work.
void OnSignal(int sig) { HostStatus::OnSignal(sig); }
void OnResize(int sig) { HostStatus::OnResize(sig); }

// Called after the HostStatus object exists and before the scene loads, so an interrupt during
// loading already reaches the handler.
void InstallSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: a blocking prompt read returns
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  struct sigaction wz {};
  wz.sa_handler = OnResize;
  sigemptyset(&wz.sa_mask);
  // Unlike the two stop signals, a resize must not break off a blocking read, so interrupted calls
  // are restarted.
  wz.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &wz, nullptr);
}

}  // namespace

// Checks the command line and both folders first, then connects the log, signals and paths, loads
// the scene, runs the frames and shuts down. Returns before the scene load need no Shutdown();
// from LoadSceneFile on, each return is preceded by one.
int main(int argc, char** argv) {
  Options o;
  if (std::string err = Parse(argc, argv, o); !err.empty()) {
    // Help that was asked for goes to stdout with code 0; usage after a mistake goes to stderr
    // through Fail().
    if (err == "help") {
      std::cout << kUsage << "\n" << kHelp;
      return 0;
    }
    return Fail(kExitUsage, err);
  }
  if (!o.writeApi.empty()) {
    std::string why;
    if (!ScriptApiDoc::WriteFile(o.writeApi, why)) return Fail(kExitApiFile, why);
    std::cerr << "lmainapp: wrote the script API reference to " << o.writeApi << "\n";
    return 0;
  }

  std::error_code ec;
  if (!fs::is_directory(o.app, ec)) return Fail(kExitAppData, "application folder not found: " + o.app);
  // Made absolute so that the paths handed to the engine no longer depend on the working
  // directory.
  fs::path app = fs::absolute(o.app, ec).lexically_normal();
  fs::path scene = app / "scene.json";
  if (!fs::is_regular_file(scene, ec)) return Fail(kExitAppData, "first scene not found: " + scene.string());

  std::string err;
  if (!GameVersion::ApplyFile((app / "GameVersion.json").string(), err)) return Fail(kExitAppData, err);
  GameVersion::Seal();
  if (std::string why = CheckPackage(app / "StreamingAssets"); !why.empty()) return Fail(kExitAppData, why);

  // The application folder has passed its checks by now, so a mistyped --app does not leave a new
  // data folder behind. A --data that names a file gets its own message here.
  if (fs::exists(o.data, ec) && !fs::is_directory(o.data, ec))
    return Fail(kExitData, "the data folder cannot be written: " + o.data + " is not a folder");
  fs::create_directories(o.data, ec);
  // The error code is tested, not the return value: create_directories also returns false when the
  // folder already exists.
  if (ec) return Fail(kExitData, "the data folder cannot be written: cannot create " + o.data + ": " + ec.message());
  fs::path data = fs::absolute(o.data, ec).lexically_normal();
  // Taken before anything else is written to the folder, so a second host leaves without touching
  // the first one's data.
  if (std::string why = LockDataFolder(data); !why.empty()) return Fail(kExitData, why);
  if (std::string why = CheckWritable(data); !why.empty())
    return Fail(kExitData, "the data folder cannot be written: " + data.string() + ": " + why);

  HostStatus::Options so;
  so.yes = o.yes;
  so.stdinTerminal = ::isatty(STDIN_FILENO) == 1;
  so.stderrTerminal = ::isatty(STDERR_FILENO) == 1;
  so.verbose = o.verbose;
  so.stallSeconds = o.stall;
  so.exitOnScriptError = o.exitOnScriptError;
  if (o.network == engine::NetworkReachability::NotReachable) so.networkNote = "--network none";
  // Declared before plainAfter on purpose: locals are destroyed in reverse order, so the callbacks
  // that refer to status are detached while it still exists. Swapping the two would leave them
  // with a dangling reference.
  HostStatus status(so);
  // Log lines go through the status display while it lives, plainly after it (static objects
  // that log on their way out).
  struct PlainLogAfter {
    // The id of the callback that writes through status, needed to remove exactly that one.
    int id;
    // Runs on every return from here on, the failed scene loads included. The callback it puts in
    // place captures nothing, so it can go on working after main's locals are gone.
    ~PlainLogAfter() {
      LuaMain::printLine = nullptr;
      engine::Debug::RemoveLogCallback(id);
      engine::Debug::AddLogCallback([](const std::string& text, const std::string& stackTrace, engine::LogType type) {
        std::string l = TerminalText::Printable(LogLine(text, stackTrace, type));
        std::fwrite(l.data(), 1, l.size(), stderr);
      });
    }
  } plainAfter{engine::Debug::AddLogCallback(
      [&status](const std::string& text, const std::string& stackTrace, engine::LogType type) {
        status.WriteLog(LogLine(text, stackTrace, type), type);
      })};
  // Set before the scene loads so that info lines from the start-up are shown; it is set again
  // after the load.
  if (o.verbose) engine::Debug::SetFilterLogType(engine::LogType::Log);
  // The scripts' print is their own output: written whatever the game's log filter.
  LuaMain::printLine = [&status](const std::string& line) { status.WriteLine(LogLine(line, {}, engine::LogType::Log)); };
  InstallSignals();

  // A folder typed as "/srv/game/" keeps its slash through lexically_normal and would give double
  // slashes once a name is appended. The size test leaves the root "/" as it is.
  auto strip = [](fs::path p) {
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  };
  engine::Application::SetDataPath(strip(app));
  engine::Application::SetStreamingAssetsPath(strip(app / "StreamingAssets"));
  engine::Application::SetPersistentDataPath(strip(data));
  // Lies inside the data folder, so the lock taken above covers the temporary files too.
  engine::Application::SetTemporaryCachePath(strip(data / "tmp"));

  // Registration, reachability, clock and frame rate all come before LoadSceneFile, because the
  // application's start already runs during the load, as the startStopped() test after it shows.
  ClientLibrary::Register();
  engine::Network::SetInternetReachability(o.network);
  if (o.fast) {
    engine::Application::UseVirtualClock();
  } else {
    engine::Application::UseRealClock();
  }
  engine::Application::SetDefaultFrameRate(o.fps);

  try {
    engine::SceneManager::LoadSceneFile(scene.string());
  } catch (const std::exception& e) {
    // A load that throws may have built part of the scene, so it is taken down before the failure
    // is reported.
    engine::Application::Shutdown();
    return Fail(kExitAppData, e.what());
  }
  // A scene can load without an exception while its start gave up; without this test the frames
  // would run with nothing started. The pointer is tested first because it may be null.
  if (LMainApp::Instatce && LMainApp::Instatce->startStopped()) {
    engine::Application::Shutdown();
    return Fail(kExitAppData, scene.string() + ": the start stopped (no \"UI Root\" with a UI root component)");
  }
  // Repeated because the start-up code that ran during the load may have narrowed the filter;
  // kHelp names the release build's errors-only setting.
  if (o.verbose) engine::Debug::SetFilterLogType(engine::LogType::Log);

  status.Install();
  // Counts the frames for the closing line. With no limit given, frames run in batches of 1000 and
  // the quit flag is tested between them, so the counts of the batches are added up.
  int ran = 0;
  if (o.frames) {
    ran = engine::Application::RunFrames(static_cast<int>(*o.frames));
  } else if (o.seconds) {
    ran = engine::Application::RunSeconds(*o.seconds);
  } else {
    while (!engine::Application::isQuitting()) ran += engine::Application::RunFrames(1000);
  }
  // Scene, scripts and network down in order, before static objects go.
  engine::Application::Shutdown();
  // Saved after the shutdown, so preferences changed while the scripts and the scene go down are
  // still written.
  engine::PlayerPrefs::Save();
  // Comes after the shutdown, whose log lines still pass through status, and before the closing
  // line is printed.
  status.Finish();

  int code = 0;
  std::string why;
  // The order decides which reason is reported: an end recorded by status wins over the
  // application's quit, so its code and text are kept when both hold, and a reached limit counts
  // only when neither does.
  if (const auto& end = status.end()) {
    code = end->code;
    why = end->why;
  } else if (engine::Application::isQuitting()) {
    code = engine::Application::exitCode();
    why = code == 0 ? "the application quit" : "the application quit with code " + std::to_string(code);
  } else if (o.frames) {
    why = "--frames " + std::to_string(*o.frames) + " done";
  } else {
    // Only --seconds is left here: without a limit the loop above ends on isQuitting(), which the
    // branch before has caught. This relies on the flag still being set after Shutdown().
    char s[32];
    // %g drops trailing zeros: 90 prints as "90" and 2.5 as "2.5", where std::to_string would give
    // "90.000000".
    std::snprintf(s, sizeof s, "%g", *o.seconds);
    why = "--seconds " + std::string(s) + " done";
  }
  std::cerr << "lmainapp: ran " << ran << " frames: " << TerminalText::Printable(why, false) << "\n";
  return code;
}
