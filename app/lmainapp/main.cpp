// lmainapp: runs the application folder's first scene headless.
//   lmainapp --app DIR --data DIR [--frames N | --seconds S] [--fast] [--network lan|mobile|none] [--yes]
// --network: the reachability the engine reports (lan by default). --yes: every loading-screen
// prompt is answered with its OK button. Without it a prompt is asked on the terminal when stdin
// is one; otherwise it waits, as on a device nobody touches (HostStatus.h: the status lines).
// Exit codes: 0 after a normal end or a quit; 2 for a bad command line; 3 when the application
// folder, its scene or a setting is missing or malformed; otherwise the code the application
// quit with.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>

#include "app/lmainapp/HostStatus.h"
#include "core/startup/ClientLibrary.h"
#include "core/base/GameVersion.h"
#include "core/base/LMainApp.h"
#include "engine/http/Network.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/scene/SceneLoader.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitAppData = 3;

const char* kUsage =
    "usage: lmainapp --app DIR --data DIR [--frames N | --seconds S] [--fast] [--network lan|mobile|none] [--yes]";

struct Options {
  std::string app;
  std::string data;
  std::optional<long> frames;
  std::optional<double> seconds;
  bool fast = false;
  engine::NetworkReachability network = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  bool yes = false;
};

int Fail(int code, const std::string& reason) {
  std::cerr << "lmainapp: " << reason << "\n";
  if (code == kExitUsage) std::cerr << kUsage << "\n";
  return code;
}

// Returns an error text, or empty on success.
std::string Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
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
      if (v.empty() || *end != '\0' || errno != 0 || n < 0 || n > INT_MAX) return "--frames needs a whole number of frames, not \"" + v + "\"";
      o.frames = n;
    } else if (a == "--seconds") {
      if (auto e = value(v); !e.empty()) return e;
      char* end = nullptr;
      errno = 0;
      double s = std::strtod(v.c_str(), &end);
      if (v.empty() || *end != '\0' || errno != 0 || !std::isfinite(s) || s < 0)
        return "--seconds needs a number of seconds, not \"" + v + "\"";
      o.seconds = s;
    } else if (a == "--fast") {
      o.fast = true;
    } else if (a == "--network") {
      if (auto e = value(v); !e.empty()) return e;
      if (v == "lan") o.network = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
      else if (v == "mobile") o.network = engine::NetworkReachability::ReachableViaCarrierDataNetwork;
      else if (v == "none") o.network = engine::NetworkReachability::NotReachable;
      else return "--network needs lan, mobile or none, not \"" + v + "\"";
    } else if (a == "--yes") {
      o.yes = true;
    } else if (a == "-h" || a == "--help") {
      return "help";
    } else {
      return "unknown argument \"" + a + "\"";
    }
  }
  if (o.app.empty()) return "--app DIR is required";
  if (o.data.empty()) return "--data DIR is required";
  if (o.frames && o.seconds) return "give --frames or --seconds, not both";
  return {};
}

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
  std::string line = Prefix(type) + text;
  if (!stackTrace.empty()) line += "\n" + stackTrace;
  return line + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (std::string err = Parse(argc, argv, o); !err.empty()) {
    if (err == "help") {
      std::cout << kUsage << "\n";
      return 0;
    }
    return Fail(kExitUsage, err);
  }

  std::error_code ec;
  if (!fs::is_directory(o.app, ec)) return Fail(kExitAppData, "application folder not found: " + o.app);
  fs::path app = fs::absolute(o.app, ec).lexically_normal();
  fs::path scene = app / "scene.json";
  if (!fs::is_regular_file(scene, ec)) return Fail(kExitAppData, "first scene not found: " + scene.string());
  if (fs::exists(o.data, ec) && !fs::is_directory(o.data, ec))
    return Fail(kExitAppData, "data folder is not a folder: " + o.data);
  fs::create_directories(o.data, ec);
  if (ec) return Fail(kExitAppData, "cannot create data folder " + o.data + ": " + ec.message());
  fs::path data = fs::absolute(o.data, ec).lexically_normal();

  HostStatus status(o.yes, ::isatty(STDIN_FILENO) == 1, ::isatty(STDERR_FILENO) == 1);
  // Log lines go through the status display while it lives, plainly after it (static objects
  // that log on their way out).
  struct PlainLogAfter {
    int id;
    ~PlainLogAfter() {
      engine::Debug::RemoveLogCallback(id);
      engine::Debug::AddLogCallback([](const std::string& text, const std::string& stackTrace, engine::LogType type) {
        std::string l = LogLine(text, stackTrace, type);
        std::fwrite(l.data(), 1, l.size(), stderr);
      });
    }
  } plainAfter{engine::Debug::AddLogCallback(
      [&status](const std::string& text, const std::string& stackTrace, engine::LogType type) {
        status.WriteLog(LogLine(text, stackTrace, type));
      })};

  auto strip = [](fs::path p) {
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  };
  engine::Application::SetDataPath(strip(app));
  engine::Application::SetStreamingAssetsPath(strip(app / "StreamingAssets"));
  engine::Application::SetPersistentDataPath(strip(data));
  engine::Application::SetTemporaryCachePath(strip(data / "tmp"));

  std::string err;
  if (!GameVersion::ApplyFile((app / "GameVersion.json").string(), err)) return Fail(kExitAppData, err);
  GameVersion::Seal();

  ClientLibrary::Register();
  engine::Network::SetInternetReachability(o.network);
  if (o.fast) {
    engine::Application::UseVirtualClock();
  } else {
    engine::Application::UseRealClock();
  }

  try {
    engine::SceneManager::LoadSceneFile(scene.string());
  } catch (const std::exception& e) {
    engine::Application::Shutdown();
    return Fail(kExitAppData, e.what());
  }
  if (LMainApp::Instatce && LMainApp::Instatce->startStopped()) {
    engine::Application::Shutdown();
    return Fail(kExitAppData, scene.string() + ": the start stopped (no \"UI Root\" with a UI root component)");
  }

  status.Install();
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
  engine::PlayerPrefs::Save();
  status.Finish();
  std::cerr << "lmainapp: ran " << ran << " frames\n";
  return engine::Application::exitCode();
}
