/*
 * Filters log entries by severity and hands those that pass to the registered callbacks. The level
 * helpers go through Write, which drops the entry, posts it to the main thread or calls the
 * callbacks directly. One mutex guards the callback list and the id counter, while the filter is
 * atomic, so IsLogged takes no lock.
 */
#include "engine/runtime/Debug.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/runtime/MainThreadQueue.h"

namespace engine {
namespace {

struct CallbackEntry {
  int id;
  Debug::Callback cb;
};

struct LogState {
  std::atomic<LogType> filter{LogType::Log};
  std::mutex mutex;
  std::vector<CallbackEntry> callbacks;
  int nextId = 1;
};

LogState& logState() {
  static LogState s;
  return s;
}

// Ranks the types because the enum's numbers do not follow severity: Exception is 4 there and 0
// here. With the filter at Warning (3), Assert (2) passes and Log (4) is dropped.
int severity(LogType t) {
  switch (t) {
    case LogType::Exception: return 0;
    case LogType::Error: return 1;
    case LogType::Assert: return 2;
    case LogType::Warning: return 3;
    case LogType::Log: return 4;
  }
  return 4;
}

}  // namespace

void Debug::Log(const std::string& text) { Write(LogType::Log, text); }
void Debug::LogWarning(const std::string& text) { Write(LogType::Warning, text); }
void Debug::LogError(const std::string& text) { Write(LogType::Error, text); }
void Debug::LogException(const std::string& text, const std::string& stackTrace) {
  Write(LogType::Exception, text, stackTrace);
}

bool Debug::IsLogged(LogType type) { return severity(type) <= severity(logState().filter.load()); }

void Debug::Write(LogType type, const std::string& text, const std::string& stackTrace) {
  if (!IsLogged(type)) return;
  if (!MainThreadQueue::IsMainThread()) {
    // The closure owns copies of the strings and enters Write again, so the filter in force when
    // it runs applies as well.
    MainThreadQueue::Post([type, text, stackTrace] { Write(type, text, stackTrace); });
    return;
  }
  // A callback may add or remove callbacks or log again: walk a snapshot.
  std::vector<CallbackEntry> snapshot;
  {
    std::lock_guard<std::mutex> lock(logState().mutex);
    snapshot = logState().callbacks;
  }
  for (auto& e : snapshot) {
    // Runs without the mutex, which AddLogCallback would otherwise block on. A callback removed
    // during this loop still receives the entry.
    if (e.cb) e.cb(text, stackTrace, type);
  }
}

void Debug::SetFilterLogType(LogType type) { logState().filter = type; }
LogType Debug::filterLogType() { return logState().filter; }

int Debug::AddLogCallback(Callback cb) {
  std::lock_guard<std::mutex> lock(logState().mutex);
  int id = logState().nextId++;
  logState().callbacks.push_back({id, std::move(cb)});
  return id;
}

void Debug::RemoveLogCallback(int id) {
  std::lock_guard<std::mutex> lock(logState().mutex);
  auto& v = logState().callbacks;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it->id == id) {
      v.erase(it);
      return;
    }
  }
}

void Debug::ClearLogCallbacks() {
  std::lock_guard<std::mutex> lock(logState().mutex);
  logState().callbacks.clear();
}

}  // namespace engine
