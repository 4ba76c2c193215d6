#include "engine/runtime/PlayerPrefs.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/runtime/Application.h"
#include "engine/runtime/AtomicFile.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StringUtil.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/WorkerPool.h"

namespace engine {

namespace {

using json = nlohmann::json;

// A write on the worker pool; its end is shared with the main thread, which may wait for it.
struct Write {
  std::mutex mutex;
  std::condition_variable ended;
  bool finished = false;  // under mutex
  bool ok = false;
  std::string error;
  bool settled = false;  // main thread: its outcome was taken into the store (or dropped)

  void Finish(bool success, std::string why) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (finished) return;
      finished = true;
      ok = success;
      error = std::move(why);
    }
    ended.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex);
    ended.wait(lock, [this] { return finished; });
  }
};

// Ends a write whose job the pool dropped unrun (its shutdown), so nobody waits for it for ever.
struct DroppedGuard {
  std::shared_ptr<Write> write;
  ~DroppedGuard() { write->Finish(false, "the write was not run"); }
};

struct Store {
  bool loaded = false;
  bool dirty = false;
  std::string path;  // empty: no folder, nothing is written
  json values = json::object();
  // A save that keeps failing: logged once, then retried after a growing pause.
  int failures = 0;
  double nextTry = 0;
  double lastWriteStart = -std::numeric_limits<double>::infinity();
  std::shared_ptr<Write> inFlight;
  bool toldNoFolder = false;
  int writesStarted = 0;
};

// The first retry after one second, each further one after twice the pause, at most a minute.
constexpr double kFirstRetry = 1.0;
constexpr double kLongestRetry = 60.0;
// Changes are gathered into one write at most about this often.
constexpr double kCoalesce = 1.0;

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
  if (s.path.empty()) return;  // no folder: in memory only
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

// Logged once per store: with no folder the preferences are never written (not into the working folder).
void TellNoFolder() {
  Store& s = store();
  if (s.toldNoFolder) return;
  s.toldNoFolder = true;
  Debug::LogWarning("PlayerPrefs: no persistent data path is set; the preferences are kept in memory only");
}

// Takes a write's outcome into the store once (main thread).
bool Settle(const std::shared_ptr<Write>& w) {
  Store& s = store();
  if (w->settled) return w->ok;
  w->settled = true;
  if (s.inFlight == w) s.inFlight.reset();
  bool ok;
  std::string error;
  {
    std::lock_guard<std::mutex> lock(w->mutex);
    ok = w->ok;
    error = w->error;
  }
  if (!ok) {
    s.dirty = true;  // what it held is not on disk
    if (s.failures == 0)
      Debug::LogError("PlayerPrefs: save failed: " + error + " (retrying, further failures are not logged)");
    double pause = std::min(kLongestRetry, kFirstRetry * static_cast<double>(1 << std::min(s.failures, 6)));
    ++s.failures;
    s.nextTry = Time::realtimeSinceStartupAsDouble() + pause;
    return false;
  }
  if (s.failures > 0) Debug::Log("PlayerPrefs: saved after " + std::to_string(s.failures) + " failed attempts");
  s.failures = 0;
  return true;
}

// Waits for the write in flight to end and takes its outcome (a restart or a synchronous save).
void WaitForWrite(bool settle) {
  Store& s = store();
  std::shared_ptr<Write> w = s.inFlight;
  if (!w) return;
  w->Wait();
  if (settle) {
    Settle(w);
  } else {
    w->settled = true;
    s.inFlight.reset();
  }
}

}  // namespace

std::string PlayerPrefs::FilePath() {
  const std::string& dir = Application::persistentDataPath();
  if (dir.empty()) return {};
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
  if (!s.loaded) return true;
  WaitForWrite(true);
  if (s.path.empty()) {
    if (s.dirty) TellNoFolder();
    s.dirty = false;
    return false;
  }
  if (!s.dirty) return s.failures == 0;
  auto w = std::make_shared<Write>();
  std::string err;
  bool ok = AtomicFile::WriteAll(s.path, FileText(s.values), &err);
  s.dirty = false;
  w->Finish(ok, err);
  return Settle(w);
}

void PlayerPrefs::Unload() {
  WaitForWrite(false);
  Store& s = store();
  s.loaded = false;
  s.dirty = false;
  s.failures = 0;
  s.nextTry = 0;
  s.lastWriteStart = -std::numeric_limits<double>::infinity();
  s.toldNoFolder = false;
  s.values = json::object();
}

void PlayerPrefs::FlushIfDirty() {
  Store& s = store();
  if (!s.dirty || s.inFlight) return;
  if (s.path.empty()) {
    TellNoFolder();
    s.dirty = false;  // kept in memory; a later change tells nothing new
    return;
  }
  double now = Time::realtimeSinceStartupAsDouble();
  if (s.failures > 0 && now < s.nextTry) return;
  if (now < s.lastWriteStart + kCoalesce) return;
  // The text is taken now; the disk work (write, sync, rename, folder sync) runs on a worker.
  auto w = std::make_shared<Write>();
  auto guard = std::make_shared<DroppedGuard>();
  guard->write = w;
  s.inFlight = w;
  s.dirty = false;
  s.lastWriteStart = now;
  std::string path = s.path;
  WorkerPool::RunInBackground(
      [guard, path, text = FileText(s.values)] {
        std::string err;
        bool ok = AtomicFile::WriteAll(path, text, &err);
        guard->write->Finish(ok, std::move(err));
      },
      [w] {
        if (!w->settled) Settle(w);
      });
  ++s.writesStarted;
}

bool PlayerPrefs::isWriting() { return store().inFlight != nullptr; }

int PlayerPrefs::backgroundWrites() { return store().writesStarted; }

}  // namespace engine
