/*
 * Mirrors files one way, from source folders outside the project into folders under the current
 * directory. SyncFiles rebuilds the shared list of folder pairs through Init on each run, then
 * SyncOne handles one pair at a time and appends what it copied. Files that exist only in the
 * target are left alone.
 */
#include "assets/SyncShareFile.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "assets/Helps.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"

namespace fs = std::filesystem;

namespace {
// The error-code overload does not throw; a path that cannot be examined counts as no folder.
bool IsDir(const std::string& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}
}  // namespace

void SyncShareFile::Init() {
  syncShareInfos.clear();
  canSync = false;
  const std::string& dataPath = engine::Application::dataPath();
  size_t at = dataPath.find(projectFolder);
  if (at == std::string::npos) return;
  // Keeps what precedes the first match of the project name: "/work/Vorquent/Assets" gives
  // "/work/", then "/work" once the separator is dropped, since the paths below add their own.
  std::string base = dataPath.substr(0, at);
  if (!base.empty() && (base.back() == '/' || base.back() == '\\')) base.pop_back();
  std::error_code ec;
  std::string cur = fs::current_path(ec).generic_string();
  if (ec) {
    engine::Debug::LogError("SyncShareFile: no current directory: " + ec.message());
    return;
  }
  const SyncShareInfo candidates[] = {
      {base + "/Shared/lua_shared/", cur + "/LuaCode/lua_shared/", "*.lua"},
      {base + "/Tools/ExcelRoot/Out/Conf/", cur + "/Assets/RawAssets/Conf/Bytes/", "*.bytes"},
      {base + "/Tools/ExcelRoot/Out/LuaFile/", cur + "/LuaCode/DB/Data/", "*.lua"},
  };
  for (const auto& c : candidates)
    if (IsDir(c.from) && IsDir(c.to)) syncShareInfos.push_back(c);
  canSync = !syncShareInfos.empty();
}

std::vector<std::string> SyncShareFile::SyncFiles() {
  Init();
  std::vector<std::string> copied;
  for (const auto& info : syncShareInfos) SyncOne(info, copied);
  return copied;
}

void SyncShareFile::SyncOne(const SyncShareInfo& info, std::vector<std::string>& copied) {
  if (!IsDir(info.from)) return;
  std::error_code ec;
  fs::create_directories(info.to, ec);
  std::vector<fs::path> files;
  // An error while stepping ends the walk, but the files gathered before it are still copied.
  for (fs::recursive_directory_iterator it(info.from, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && MatchPattern(it->path().filename().string(), info.fileP)) files.push_back(it->path());
  }
  if (ec) engine::Debug::LogError("SyncShareFile: cannot list " + info.from + ": " + ec.message());
  std::sort(files.begin(), files.end());
  const fs::path from(info.from);
  for (const auto& src : files) {
    // The path below the source root is kept, so "sub/a.lua" lands in the same subfolder of the
    // target.
    std::string relative = src.lexically_relative(from).generic_string();
    fs::path target = fs::path(info.to) / relative;
    std::error_code fe;
    // Equal content is skipped and not reported in `copied`; timestamps play no part.
    if (fs::exists(target, fe) && Helps::GetFileMD5(target.string()) == Helps::GetFileMD5(src.string())) continue;
    fs::create_directories(target.parent_path(), fe);
    fs::copy_file(src, target, fs::copy_options::overwrite_existing, fe);
    // `fe` holds the result of the copy, the last call to set it. A failed file is logged and the
    // rest go on.
    if (fe) {
      engine::Debug::LogError("SyncShareFile: cannot copy " + src.string() + " to " + target.string() + ": " +
                              fe.message());
      continue;
    }
    copied.push_back(relative);
  }
}

bool SyncShareFile::MatchPattern(const std::string& name, const std::string& pattern) {
  return ::fnmatch(pattern.c_str(), name.c_str(), FNM_NOESCAPE) == 0;
}
