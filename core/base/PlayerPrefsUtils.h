#pragma once
// A list of integers stored under one preference key, joined by "_".
#include <optional>
#include <string>
#include <vector>

class PlayerPrefsUtils {
 public:
  static void SetData(const std::string& key, const std::vector<int>& list);
  // No list when the key is missing or empty; a part that is no 32-bit decimal integer throws.
  static std::optional<std::vector<int>> GetData(const std::string& key);
};
