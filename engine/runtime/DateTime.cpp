/*
 * Reads the system clock in whole seconds unless a fixed time is set, which then holds until an
 * empty optional clears it.
 */
#include "engine/runtime/DateTime.h"

#include <chrono>

namespace engine {
namespace {
std::optional<int64_t>& fixedNow() {
  static std::optional<int64_t> v;
  return v;
}
}  // namespace

int64_t DateTime::UtcNowUnixSeconds() {
  if (fixedNow()) return *fixedNow();
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void DateTime::SetUtcNowForTest(std::optional<int64_t> seconds) { fixedNow() = seconds; }

}  // namespace engine
