#pragma once
// Conversions of text arrays and split texts into numbers. A text that is not a number is a
// std::invalid_argument (std::out_of_range beyond the type's range).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class OperateUtil {
 public:
  static std::optional<std::vector<int32_t>> changeArrayStringToInt(const std::optional<std::vector<std::string>>& arr);
  static std::optional<std::vector<float>> changeArrayStringToFloat(const std::optional<std::vector<std::string>>& arr);
  // None for ""; otherwise the text cut at every character of split, empty pieces kept.
  static std::optional<std::vector<std::string>> splitString(const std::string& value, const std::string& split);
  static std::optional<std::vector<int32_t>> splitStringToInt(const std::string& value, const std::string& split);
  // Truncated toward zero.
  static int32_t doubleToInt(double u);
};
