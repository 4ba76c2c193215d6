#include "engine/runtime/PlayerPrefs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/runtime/Application.h"
#include "engine/runtime/AtomicFile.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StringUtil.h"
#include "engine/runtime/Time.h"

namespace engine {

namespace {

using json = nlohmann::json;

struct Store {
  bool loaded = false;
  bool dirty = false;
  std::string path;
  json values = json::object();
  // A save that keeps failing: logged once, then retried after a growing pause.
  int failures = 0;
  double nextTry = 0;
};

// The first retry after one second, each further one after twice the pause, at most a minute.
constexpr double kFirstRetry = 1.0;
constexpr double kLongestRetry = 60.0;

// A string value that is not valid UTF-8 cannot be a JSON string: it is kept as {"bytes": "<hex>"}.
const char* const kBytesKey = "bytes";

bool IsUtf8(const std::string& s) {
  try {
    (void)json(s).dump();
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

std::string FileText(const json& values) {
  try {
    return values.dump(1, '\t');
  } catch (const json::type_error&) {
  }
  json out = json::object();
  for (auto it = values.begin(); it != values.end(); ++it) {
    const json& v = it.value();
    if (v.is_string() && !IsUtf8(v.get_ref<const std::string&>()))
      out[it.key()] = json{{kBytesKey, StringUtil::Hex(v.get_ref<const std::string&>())}};
    else
      out[it.key()] = v;
  }
  // Keys are the game's own names; one that is not UTF-8 is written with replacement characters.
  return out.dump(1, '\t', false, json::error_handler_t::replace);
}

// The value as kept in memory, or null when the file's value has no known form.
json ReadValue(const json& v) {
  if (v.is_number_integer() || v.is_number_float() || v.is_string()) return v;
  if (v.is_object() && v.size() == 1 && v.contains(kBytesKey) && v[kBytesKey].is_string()) {
    std::string bytes;
    if (StringUtil::FromHex(v[kBytesKey].get_ref<const std::string&>(), bytes)) return bytes;
  }
  return nullptr;
}

Store& store() {
  static Store s;
  return s;
}

void load() {
  Store& s = store();
  if (s.loaded) return;
  s.loaded = true;
  s.dirty = false;
  s.failures = 0;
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
    if (json v = ReadValue(it.value()); !v.is_null())
      s.values[it.key()] = std::move(v);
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
  if (!AtomicFile::WriteAll(s.path, FileText(s.values), &err)) {
    if (s.failures == 0)
      Debug::LogError("PlayerPrefs: save failed: " + err + " (retrying, further failures are not logged)");
    double pause = std::min(kLongestRetry, kFirstRetry * static_cast<double>(1 << std::min(s.failures, 6)));
    ++s.failures;
    s.nextTry = Time::realtimeSinceStartupAsDouble() + pause;
    return false;
  }
  if (s.failures > 0) Debug::Log("PlayerPrefs: saved after " + std::to_string(s.failures) + " failed attempts");
  s.failures = 0;
  s.dirty = false;
  return true;
}

void PlayerPrefs::Unload() {
  Store& s = store();
  s.loaded = false;
  s.dirty = false;
  s.failures = 0;
  s.values = json::object();
}

void PlayerPrefs::FlushIfDirty() {
  Store& s = store();
  if (!s.dirty) return;
  if (s.failures > 0 && Time::realtimeSinceStartupAsDouble() < s.nextTry) return;
  Save();
}

}  // namespace engine
