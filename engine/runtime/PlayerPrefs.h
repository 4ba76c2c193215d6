#pragma once
// Persisted key-value preferences (int, float, string), kept in "PlayerPrefs.json" under the
// persistent data path. Loaded on first use; reads and writes see the in-memory store. A changed
// store is written on the worker pool at the end of a frame, at most one write in flight and at
// most about once a second, so a frame never waits on the disk; Save() writes at once and waits
// (shutdown, pause, quit). A write is atomic (engine::AtomicFile). A write that fails is logged
// once and retried after a pause that doubles from one second up to a minute, until one succeeds.
// With no persistent data path set nothing is written (logged once): the values live in memory.
// A string that is not valid UTF-8 is kept byte for byte (as {"bytes": "<hex>"}). A torn or
// garbage file is reported as an error, set aside as "PlayerPrefs.json.bad", and the preferences
// start empty. A key holds one type; reading it as another type gives the default. Main thread only.
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes now when anything changed, after the write in flight ended; blocks on the disk.
  // False when the store could not be written (the write failed, logged on the first failure of
  // a run of them; or no folder is set).
  static bool Save();
  // The file in use (persistent data path + "/PlayerPrefs.json"); empty with no persistent data path.
  static std::string FilePath();
  // Drops the in-memory state without saving, once the write in flight ended; the next access
  // reads the file again (a restart, for tests).
  static void Unload();
  // Internal: called by the frame loop at the end of each frame. Starts a write of a changed store
  // on the worker pool unless one is in flight, the last began less than a second ago, or a failed
  // one waits out its pause.
  static void FlushIfDirty();
  // Whether a write runs on the worker pool, and how many were started since the start (tests).
  static bool isWriting();
  static int backgroundWrites();
};

}  // namespace engine
