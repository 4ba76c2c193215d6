#pragma once
// The engine log: entries with a level, a filter level and message callbacks. Any thread may
// log; the callbacks run on the main thread only: an entry written on another thread reaches them
// at the next frame start, through the MainThreadQueue, in the order written. Adding and removing
// callbacks is safe from any thread.
#include <functional>
#include <string>

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class Debug {
 public:
  using Callback = std::function<void(const std::string& text, const std::string& stackTrace, LogType type)>;

  static void Log(const std::string& text);
  static void LogWarning(const std::string& text);
  static void LogError(const std::string& text);
  static void LogException(const std::string& text, const std::string& stackTrace = {});
  static void Write(LogType type, const std::string& text, const std::string& stackTrace = {});

  // Entries less severe than the filter are dropped before the callbacks see them. The order of
  // severity is Exception, Error, Assert, Warning, Log; Log lets everything through.
  static void SetFilterLogType(LogType type);
  static LogType filterLogType();
  static bool IsLogged(LogType type);

  // Callbacks receive every entry that passes the filter, in the order they were added.
  static int AddLogCallback(Callback cb);
  static void RemoveLogCallback(int id);
  static void ClearLogCallbacks();
};

}  // namespace engine
