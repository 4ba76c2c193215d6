#pragma once
// The sample game as scripts/demo runs it: the two demo servers as processes on 127.0.0.1, version
// 1 packed into the app folder's package and version 2, signed, into the resource server's folder,
// and lmainapp run on the packed app (with --fast) in a data folder of the test's own.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "com.orbix.proto/com.orbix.proto.pb.h"
#include "engine/proto/ProtoCodec.h"
#include "tests/e2e/Process.h"
#include "tests/support/TempDir.h"

namespace e2e {

namespace fs = std::filesystem;

inline std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void Spit(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The last line of text (without its line break).
inline std::string LastLine(const std::string& text) {
  std::string t = text;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  size_t nl = t.rfind('\n');
  return nl == std::string::npos ? t : t.substr(nl + 1);
}

// The lines of text that contain part, in order.
inline std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (Contains(line, part)) out.push_back(line);
  return out;
}

// Whether every part occurs in text, each after the one before.
inline ::testing::AssertionResult InOrder(const std::string& text, const std::vector<std::string>& parts) {
  size_t at = 0;
  for (const auto& p : parts) {
    size_t f = text.find(p, at);
    if (f == std::string::npos)
      return ::testing::AssertionFailure() << "missing (in order): \"" << p << "\" in\n" << text;
    at = f + p.size();
  }
  return ::testing::AssertionSuccess();
}

// An Ed25519 private key in PEM, other than the build's.
inline std::string MakeOtherKey(const fs::path& file) {
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  if (!key) return {};
  FILE* f = std::fopen(file.c_str(), "wb");
  bool ok = f && PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  if (f) std::fclose(f);
  EVP_PKEY_free(key);
  return ok ? file.string() : std::string();
}

struct PackedFile {
  std::string fileName;
  std::string md5Name;
  int version = 0;
};

struct PackOptions {
  size_t fillBytes = 64 * 1024;
  std::string v2Key;     // empty: the build's development key
  std::string forceKey;  // the server's forceUpdateKey
  std::string resUrl;    // empty: the running resource server
};

struct RunResult {
  std::optional<int> code;  // none: killed after the time-out
  std::string out;          // the scripts' lines
  std::string err;          // the log and the status lines
};

class DemoTest : public ::testing::Test {
 protected:
  static fs::path Bin(const std::string& name) { return fs::path(CLIENT_BINARY_DIR) / name; }
  static fs::path Content() { return fs::path(CLIENT_SOURCE_DIR) / "examples/demo/content"; }
  static std::string DevKey() { return (fs::path(CLIENT_BINARY_DIR) / "record-dev-key.pem").string(); }

  void SetUp() override {
    for (const char* exe : {"lmainapp", "assetpack", "demo_resource_server", "demo_game_server"})
      ASSERT_TRUE(fs::exists(Bin(exe))) << "build " << exe << " first";
    root = dir.path();
    app = root / "app";
    server = root / "server";
    data = root / "data";
    fs::create_directories(app / "StreamingAssets");
    fs::create_directories(server);
    fs::copy_file(fs::path(CLIENT_SOURCE_DIR) / "examples/demo/scene.json", app / "scene.json");
    fs::copy_file(fs::path(CLIENT_SOURCE_DIR) / "examples/demo/GameVersion.json", app / "GameVersion.json");
  }

  void TearDown() override {
    resource.Stop();
    game.Stop();
  }

  // Waits for a server's port file.
  int WaitPort(const fs::path& file, Process& p) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      std::string s = Slurp(file);
      if (!s.empty() && s.back() == '\n') return std::stoi(s);
      if (!p.running()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "no port in " << file;
    return 0;
  }

  // The resource server over the server folder; port 0 takes a free one.
  void StartResourceServer(long long stopAfter = -1, int port = 0) {
    fs::path portFile = root / ("res" + std::to_string(++starts) + ".port");
    std::vector<std::string> args{"--root", server.string(), "--port-file", portFile.string(), "--port", std::to_string(port)};
    if (stopAfter >= 0) args.insert(args.end(), {"--stop-after", std::to_string(stopAfter)});
    resourceLog = root / ("resource" + std::to_string(starts) + ".log");
    resource.Start(Bin("demo_resource_server"), args, resourceLog.string(), (root / "resource.err").string());
    resPort = WaitPort(portFile, resource);
  }

  // The game server; port 0 takes a free one (the app record names the port, so a second run
  // needs the same one again).
  void StartGameServer(int port = 0) {
    fs::path portFile = root / ("game" + std::to_string(++starts) + ".port");
    gameLog = root / ("game" + std::to_string(starts) + ".log");
    game.Start(Bin("demo_game_server"), {"--port-file", portFile.string(), "--port", std::to_string(port), "--timeout", "120"},
               gameLog.string(), (root / "game.err").string());
    gamePort = WaitPort(portFile, game);
  }

  void StartServers() {
    StartResourceServer();
    StartGameServer();
  }

  std::string ResUrl() const { return "http://127.0.0.1:" + std::to_string(resPort); }

  // Runs the packer; returns its listing.
  std::vector<PackedFile> Pack(const std::vector<std::string>& args) {
    fs::path listing = root / ("pack" + std::to_string(++packs) + ".txt");
    std::string cmd = "'" + Bin("assetpack").string() + "'";
    for (const auto& a : args) cmd += " '" + a + "'";
    cmd += " > '" + listing.string() + "' 2>&1";
    int rc = std::system(cmd.c_str());
    EXPECT_EQ(rc, 0) << cmd << "\n" << Slurp(listing);
    std::vector<PackedFile> files;
    std::istringstream in(Slurp(listing));
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream f(line);
      PackedFile p;
      std::string version, size;
      std::getline(f, p.fileName, '\t');
      std::getline(f, p.md5Name, '\t');
      std::getline(f, version, '\t');
      if (!version.empty()) p.version = std::stoi(version);
      files.push_back(p);
    }
    return files;
  }

  // Version 2's sources: version 1 with the changed scripts and bundle laid over it, and a
  // backdrop of fillBytes pseudo-random bytes in the changed bundle.
  fs::path StageV2(size_t fillBytes) {
    fs::path v2 = root / "v2";
    fs::remove_all(v2);
    fs::copy(Content() / "v1", v2, fs::copy_options::recursive);
    fs::copy(Content() / "v2", v2, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::mt19937 gen(20261227);
    std::string fill(fillBytes, '\0');
    for (auto& c : fill) c = static_cast<char>(gen());
    Spit(v2 / "assets/UI/ModuleUI/DemoWindow.tavno3d/backdrop.bytes", fill);
    return v2;
  }

  // Version 1 into the package, version 2 into the server folder, as scripts/demo packs them.
  void PackDemo(const PackOptions& o = PackOptions()) {
    std::string url = o.resUrl.empty() ? ResUrl() : o.resUrl;
    std::string login = "1,Demo,127.0.0.1," + std::to_string(gamePort);
    v1Files = Pack({"--src", (Content() / "v1/assets").string(), "--lua", (Content() / "v1/lua").string(), "--conf",
                    (Content() / "v1/conf").string(), "--package", (app / "StreamingAssets").string(), "--version", "1",
                    "--res-url", url, "--login-server", login, "--sign", DevKey()});
    fs::path v2 = StageV2(o.fillBytes);
    std::vector<std::string> args{"--src", (v2 / "assets").string(), "--lua", (v2 / "lua").string(), "--conf",
                                  (v2 / "conf").string(), "--server", server.string(), "--version", "2",
                                  "--previous", (app / "StreamingAssets/version.dat").string(), "--res-url", url,
                                  "--login-server", login, "--sign", o.v2Key.empty() ? DevKey() : o.v2Key};
    if (!o.forceKey.empty()) args.insert(args.end(), {"--force-key", o.forceKey});
    v2Files = Pack(args);
  }

  // The version-2 files that changed (and so are downloaded).
  std::vector<PackedFile> Changed() const {
    std::vector<PackedFile> out;
    for (const auto& f : v2Files)
      if (f.version == 2) out.push_back(f);
    return out;
  }

  const PackedFile* V2(const std::string& name) const {
    for (const auto& f : v2Files)
      if (f.fileName == name) return &f;
    return nullptr;
  }

  // The sample game's run: a script error after its start ends it (exit 5), so none goes unseen.
  RunResult RunApp(const std::vector<std::string>& extra = {"--network", "mobile", "--yes"}) {
    std::vector<std::string> args{"--app", app.string(), "--data", data.string(), "--fast", "--exit-on-script-error"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunHost(args);
  }

  // lmainapp with exactly these arguments.
  RunResult RunHost(const std::vector<std::string>& args) {
    ++runs;
    fs::path out = root / ("app" + std::to_string(runs) + ".out");
    fs::path err = root / ("app" + std::to_string(runs) + ".err");
    Process p;
    p.Start(Bin("lmainapp"), args, out.string(), err.string());
    RunResult r;
    r.code = p.Wait(std::chrono::seconds(60));
    if (!r.code) p.Kill();
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
  }

  fs::path Cache() const { return data / "Assets"; }

  // What the resource server logged since the last call.
  std::string NewServerRequests() {
    std::string all = Slurp(resourceLog);
    if (resourceLog != seenLog) {
      seenLog = resourceLog;
      seenBytes = 0;
    }
    std::string fresh = all.substr(std::min(seenBytes, all.size()));
    seenBytes = all.size();
    return fresh;
  }

  // After every run: no temporary or half-written file in the data folder, and every record on
  // disk decodes whole.
  void ExpectCacheWhole() {
    if (!fs::exists(data)) return;
    for (const auto& e : fs::recursive_directory_iterator(data)) {
      if (!e.is_regular_file()) continue;
      std::string name = e.path().filename().string();
      EXPECT_FALSE(Contains(name, "_TMP") || name.ends_with(".tmp") || name.ends_with(".part")) << "left over: " << e.path();
    }
    for (const char* name : {"version.dat", "serverVersion.dat"}) {
      fs::path p = Cache() / name;
      if (!fs::exists(p)) continue;
      com::orbix::proto::ResouceVersion r;
      EXPECT_TRUE(engine::proto::Decode(Slurp(p), &r)) << p;
    }
    fs::path a = Cache() / "appVersion.dat";
    if (fs::exists(a)) {
      com::orbix::proto::AppVersion r;
      EXPECT_TRUE(engine::proto::Decode(Slurp(a), &r)) << a;
    }
  }

  test::TempDir dir;
  fs::path root, app, server, data, resourceLog, gameLog, seenLog;
  size_t seenBytes = 0;
  Process resource, game;
  int resPort = 0, gamePort = 0;
  int starts = 0, packs = 0, runs = 0;
  std::vector<PackedFile> v1Files, v2Files;
};

// Texts of the sample game's "localGameConfig.txt" that the loading screen shows.
inline const char* kAskText = "is ready. OK downloads it, Cancel quits.";
inline const char* kErrorText = "The game's files could not be loaded. OK tries again and Cancel quits; when OK is the only button, it quits";
inline const char* kForceText = "This version is too old. OK quits";

}  // namespace e2e
