#pragma once
// Persisted key-value preferences (int, float, string), kept in "PlayerPrefs.json" under the
// persistent data path. Loaded on first use; changes are written at Save(), at the end of every
// frame that changed them, and at quit. A write is atomic (engine::AtomicFile). A save that fails
// is logged once and retried at the end of a later frame, after a pause that doubles from one
// second up to a minute, until one succeeds. A string that is not valid UTF-8 is kept byte for
// byte (as {"bytes": "<hex>"}). A torn or garbage file is reported as an error, set aside as
// "PlayerPrefs.json.bad", and the preferences start empty. A key holds one type; reading it as
// another type gives the default. Main thread only.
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
  // Writes now when anything changed. False when the write failed (logged on the first failure of
  // a run of them).
  static bool Save();
  // The file in use (persistent data path + "/PlayerPrefs.json").
  static std::string FilePath();
  // Drops the in-memory state without saving; the next access reads the file again (a restart, for tests).
  static void Unload();
  // Internal: called by the frame loop at the end of each frame; after a failure it waits out the pause.
  static void FlushIfDirty();
};

}  // namespace engine
