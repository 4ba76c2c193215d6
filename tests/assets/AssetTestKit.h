#pragma once
// Shared pieces of the asset tests: a temporary folder, the packer, version records, frames.
#include <algorithm>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "com.orbix.proto/com.orbix.proto.pb.h"
#include "engine/proto/ProtoCodec.h"
#include "engine/runtime/Application.h"

namespace assettest {

namespace fs = std::filesystem;

inline fs::path MakeTempDir(const std::string& tag) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // One folder: a parameterised test's name ("Name/0") holds a slash.
  std::string name = info ? info->name() : "x";
  std::replace(name.begin(), name.end(), '/', '_');
  fs::path p = fs::temp_directory_path() / ("as_" + tag + "_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

inline void WriteFile(const fs::path& p, const std::string& content) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
}

inline std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs the built packer; returns its exit code.
inline int RunAssetPack(const std::string& args, std::string* output = nullptr) {
  fs::path exe = fs::path(CLIENT_BINARY_DIR) / "assetpack";
  EXPECT_TRUE(fs::exists(exe)) << "build the assetpack target first: " << exe;
  fs::path out = fs::temp_directory_path() / ("assetpack_out_" + std::to_string(::getpid()));
  int rc = std::system((Quote(exe.string()) + " " + args + " >" + Quote(out.string()) + " 2>&1").c_str());
  if (output) *output = ReadFile(out);
  fs::remove(out);
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The packer's listing ("file<TAB>md5 name..." lines) as file name -> path of its packed bytes.
inline std::map<std::string, std::string> PackedFiles(const std::string& listing, const fs::path& package) {
  std::map<std::string, std::string> result;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string file, md5;
    std::getline(fields, file, '\t');
    std::getline(fields, md5, '\t');
    if (!md5.empty()) result[file] = (package / md5).string();
  }
  return result;
}

// The path of one packed file of a listing; a test failure and empty when it is not listed.
inline std::string PackedPath(const std::string& listing, const fs::path& package, const std::string& name) {
  auto files = PackedFiles(listing, package);
  auto it = files.find(name);
  if (it != files.end()) return it->second;
  ADD_FAILURE() << "no " << name << " in\n" << listing;
  return {};
}

inline com::orbix::proto::ResouceVersion ReadRecord(const fs::path& p) {
  com::orbix::proto::ResouceVersion r;
  std::string b = ReadFile(p);
  EXPECT_TRUE(engine::proto::Decode(b, &r)) << p;
  return r;
}

inline void WriteRecord(const fs::path& p, const com::orbix::proto::ResouceVersion& r) {
  WriteFile(p, engine::proto::Encode(r));
}

inline const com::orbix::proto::FileVersion* FindEntry(const com::orbix::proto::ResouceVersion& r,
                                                       const std::string& name) {
  for (const auto& e : r.versionfiles())
    if (e.filename() == name) return &e;
  return nullptr;
}

// Runs frames until pred holds; bounded in real time because real servers answer on their own
// threads. Returns whether pred held.
inline bool RunFramesUntil(const std::function<bool()>& pred, int maxFrames = 1 << 30) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int i = 0; i < maxFrames && std::chrono::steady_clock::now() < end; ++i) {
    if (pred()) return true;
    engine::Application::RunFrame();
  }
  return pred();
}

}  // namespace assettest
