/*
 * Turns texts into 32-bit integers and floats, throwing on bad input instead of returning zero,
 * and passes a missing list through as missing. splitStringToInt chains the splitting and the
 * conversion, so a single bad piece fails the whole call.
 */
#include "platform/OperateUtil.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "engine/runtime/StringUtil.h"

namespace {
std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  size_t e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}
// " 42 " gives 42, "4x" throws std::invalid_argument and "3000000000" throws std::out_of_range.
// Trimming is needed because strtoll skips leading blanks but stops at trailing ones, which the
// end test would refuse.
int32_t ParseInt(const std::string& text) {
  std::string t = Trimmed(text);
  if (t.empty()) throw std::invalid_argument("Input string was not in a correct format.");
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it, so an old ERANGE would otherwise reject
  // a good number.
  errno = 0;
  long long v = std::strtoll(t.c_str(), &end, 10);
  if (*end != '\0') throw std::invalid_argument("Input string was not in a correct format.");
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
    throw std::out_of_range("Value was either too large or too small for an Int32.");
  return static_cast<int32_t>(v);
}
float ParseFloat(const std::string& text) {
  std::string t = Trimmed(text);
  if (t.empty()) throw std::invalid_argument("Input string was not in a correct format.");
  char* end = nullptr;
  // A magnitude too large for float is no error here: "1e99" becomes infinity.
  float v = std::strtof(t.c_str(), &end);
  if (*end != '\0') throw std::invalid_argument("Input string was not in a correct format.");
  return v;
}
}  // namespace

std::optional<std::vector<int32_t>> OperateUtil::changeArrayStringToInt(const std::optional<std::vector<std::string>>& arr) {
  if (!arr) return std::nullopt;
  std::vector<int32_t> out;
  for (const auto& s : *arr) out.push_back(ParseInt(s));
  return out;
}

std::optional<std::vector<float>> OperateUtil::changeArrayStringToFloat(const std::optional<std::vector<std::string>>& arr) {
  if (!arr) return std::nullopt;
  std::vector<float> out;
  for (const auto& s : *arr) out.push_back(ParseFloat(s));
  return out;
}

std::optional<std::vector<std::string>> OperateUtil::splitString(const std::string& value, const std::string& split) {
  // An empty text means no list rather than an empty one, and splitStringToInt passes that on.
  if (value.empty()) return std::nullopt;
  return engine::StringUtil::SplitAny(value, split);
}

std::optional<std::vector<int32_t>> OperateUtil::splitStringToInt(const std::string& value, const std::string& split) {
  return changeArrayStringToInt(splitString(value, split));
}

int32_t OperateUtil::doubleToInt(double u) {
  double t = std::trunc(u);
  // Truncation comes first, so 2147483647.9 is accepted as 2147483647 and -2.7 becomes -2. The
  // negated form also catches NaN, for which both comparisons are false.
  if (!(t >= INT32_MIN && t <= INT32_MAX)) throw std::out_of_range("Value was either too large or too small for an Int32.");
  return static_cast<int32_t>(t);
}
