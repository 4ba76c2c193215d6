/*
 * Turns raw 32-bit generator draws into ints, doubles and floats, and keeps two process-wide
 * streams. Each is seeded from the system's random device on first use, so a run repeats only
 * after the matching Init call.
 */
#include "engine/runtime/Random.h"

namespace engine {

// The shift leaves 31 bits; the remainder folds the one value 0x7FFFFFFF to 0.
int RandomStream::Next() { return static_cast<int>(gen_() >> 1) % 0x7FFFFFFF; }

int RandomStream::Next(int maxExclusive) {
  if (maxExclusive <= 0) return 0;
  return static_cast<int>(NextDouble() * maxExclusive);
}

double RandomStream::NextDouble() {
  // 53 random bits over [0, 1).
  uint64_t a = gen_() >> 5, b = gen_() >> 6;
  return (static_cast<double>(a) * 67108864.0 + static_cast<double>(b)) / 9007199254740992.0;
}

// 24 bits over 2^24 - 1, so both 0 and 1 can come up.
float RandomStream::value() { return static_cast<float>(gen_() >> 8) / 16777215.0f; }

float RandomStream::Range(float a, float b) { return a + (b - a) * value(); }

int RandomStream::Range(int a, int b) {
  if (b <= a) return a;
  // 64-bit, since b - a can exceed an int.
  int64_t span = static_cast<int64_t>(b) - a;
  int64_t r = static_cast<int64_t>(NextDouble() * static_cast<double>(span));
  if (r >= span) r = span - 1;
  return static_cast<int>(a + r);
}

RandomStream& Random::shared() {
  static RandomStream s(static_cast<uint32_t>(std::random_device{}()));
  return s;
}
RandomStream& Random::presentation() {
  static RandomStream s(static_cast<uint32_t>(std::random_device{}()));
  return s;
}
void Random::InitPresentationState(int seed) { presentation().Seed(static_cast<uint32_t>(seed)); }
void Random::InitState(int seed) { shared().Seed(static_cast<uint32_t>(seed)); }
float Random::value() { return shared().value(); }
float Random::Range(float a, float b) { return shared().Range(a, b); }
int Random::Range(int a, int b) { return shared().Range(a, b); }

}  // namespace engine
