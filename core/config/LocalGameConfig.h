#pragma once
// String settings by key from "localGameConfig.txt", read once during the pre-load.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime/Task.h"

class LocalGameConfig {
 public:
  static inline const std::string FILE_NAME = "localGameConfig.txt";
  // The decoded object; empty until the file has been read.
  static inline nlohmann::json m_data = nlohmann::json::object();

  // Reads the file (the local cache copy before the packaged one) and decodes it.
  static engine::Task LocalGameConfigJson();
  // The value when it is a string, none for another kind of value, "" for a missing key.
  static std::optional<std::string> GetValue(const std::string& key);

  // The file's URL: "file://" + the cache copy when it exists, else the packaged copy.
  static std::string GetUrl();
  // Decodes a text: a JSON object replaces m_data, anything else empties it.
  static void SetJsonText(const std::string& text);
};
