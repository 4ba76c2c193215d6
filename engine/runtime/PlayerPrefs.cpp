#include "engine/runtime/PlayerPrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"

namespace engine {

namespace {

using json = nlohmann::json;

struct Store {
  bool loaded = false;
  bool dirty = false;
  std::string path;
  json values = json::object();
};

Store& store() {
  static Store s;
  return s;
}

bool writeAll(int fd, const std::string& data) {
  size_t off = 0;
  while (off < data.size()) {
    ssize_t n = ::write(fd, data.data() + off, data.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    off += static_cast<size_t>(n);
  }
  return true;
}

// Writes `data` to `path` through a temporary file: write, flush to disk, rename over the old file.
bool atomicWrite(const std::string& path, const std::string& data, std::string& err) {
  std::error_code ec;
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    err = std::string("cannot create ") + tmp + ": " + std::strerror(errno);
    return false;
  }
  bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
  int savedErrno = errno;
  ::close(fd);
  if (!ok) {
    err = std::string("cannot write ") + tmp + ": " + std::strerror(savedErrno);
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    err = std::string("cannot rename ") + tmp + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  if (p.has_parent_path()) {
    int dfd = ::open(p.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  return true;
}

bool validValue(const json& v) { return v.is_number_integer() || v.is_number_float() || v.is_string(); }

void load() {
  Store& s = store();
  if (s.loaded) return;
  s.loaded = true;
  s.dirty = false;
  s.values = json::object();
  s.path = PlayerPrefs::FilePath();
  std::ifstream in(s.path, std::ios::binary);
  if (!in) return;  // no file yet
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  json doc;
  bool good = true;
  std::string why;
  try {
    doc = json::parse(text);
    if (!doc.is_object()) {
      good = false;
      why = "not a JSON object";
    }
  } catch (const std::exception& e) {
    good = false;
    why = e.what();
  }
  if (!good) {
    std::string bad = s.path + ".bad";
    std::error_code ec;
    std::filesystem::rename(s.path, bad, ec);
    Debug::LogError("PlayerPrefs: " + s.path + " is damaged (" + why + "); it was moved to " + bad +
                    " and the preferences start empty");
    return;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (validValue(it.value()))
      s.values[it.key()] = it.value();
    else
      Debug::LogWarning("PlayerPrefs: the value of \"" + it.key() + "\" has an unknown type and is dropped");
  }
}

void changed() {
  store().dirty = true;
}

}  // namespace

std::string PlayerPrefs::FilePath() {
  const std::string& dir = Application::persistentDataPath();
  if (dir.empty()) return "PlayerPrefs.json";
  return dir.back() == '/' ? dir + "PlayerPrefs.json" : dir + "/PlayerPrefs.json";
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  load();
  auto& v = store().values;
  auto it = v.find(key);
  if (it == v.end() || !it->is_number_integer()) return defaultValue;
  return it->get<int>();
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  load();
  store().values[key] = value;
  changed();
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  load();
  auto& v = store().values;
  auto it = v.find(key);
  if (it == v.end() || !it->is_number_float()) return defaultValue;
  return static_cast<float>(it->get<double>());
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  load();
  store().values[key] = static_cast<double>(value);
  changed();
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  load();
  auto& v = store().values;
  auto it = v.find(key);
  if (it == v.end() || !it->is_string()) return defaultValue;
  return it->get<std::string>();
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  load();
  store().values[key] = value;
  changed();
}

bool PlayerPrefs::HasKey(const std::string& key) {
  load();
  return store().values.contains(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  load();
  if (store().values.erase(key) > 0) changed();
}

void PlayerPrefs::DeleteAll() {
  load();
  store().values = json::object();
  changed();
}

bool PlayerPrefs::Save() {
  Store& s = store();
  if (!s.loaded || !s.dirty) return true;
  std::string err;
  // Invalid UTF-8 in a string value is replaced rather than failing the whole save.
  std::string text = s.values.dump(1, '\t', false, json::error_handler_t::replace);
  if (!atomicWrite(s.path, text, err)) {
    Debug::LogError("PlayerPrefs: save failed: " + err);
    return false;
  }
  s.dirty = false;
  return true;
}

void PlayerPrefs::Unload() {
  Store& s = store();
  s.loaded = false;
  s.dirty = false;
  s.values = json::object();
}

void PlayerPrefs::FlushIfDirty() {
  if (store().dirty) Save();
}

}  // namespace engine
