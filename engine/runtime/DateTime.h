#pragma once
// Wall-clock time: the current universal time in Unix seconds (settable for tests).
#include <cstdint>
#include <optional>

namespace engine {

class DateTime {
 public:
  // Seconds since 1970-01-01 00:00:00 UTC, the fraction dropped.
  static int64_t UtcNowUnixSeconds();
  static void SetUtcNowForTest(std::optional<int64_t> seconds);
};

}  // namespace engine
