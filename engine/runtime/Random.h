#pragma once
// Seedable random numbers with our own arithmetic over a 32-bit Mersenne Twister, so a seed gives
// the same sequence on every platform. RandomStream is one generator; Random is the engine's
// shared stream (the simulation's draws), and Random::presentation() a second one for what is only
// shown (number flights, shakes, model scales), so visuals never shift the simulation's sequence.
#include <cstdint>
#include <random>

namespace engine {

class RandomStream {
 public:
  explicit RandomStream(uint32_t seed = 5489u) : gen_(seed) {}
  void Seed(uint32_t seed) { gen_.seed(seed); }
  uint32_t NextUInt() { return gen_(); }
  // Non-negative int in [0, 2^31 - 1).
  int Next();
  // [0, maxExclusive); 0 when maxExclusive <= 0.
  int Next(int maxExclusive);
  // [0, 1)
  double NextDouble();
  // [0, 1] single precision.
  float value();
  // Float over the closed range between a and b (a reversed range is used as given).
  float Range(float a, float b);
  // Int over [a, b); a when b <= a.
  int Range(int a, int b);

 private:
  std::mt19937 gen_;
};

class Random {
 public:
  static void InitState(int seed);
  static float value();
  static float Range(float a, float b);
  static int Range(int a, int b);
  static RandomStream& shared();
  // The presentation stream, seeded apart (InitPresentationState).
  static RandomStream& presentation();
  static void InitPresentationState(int seed);
};

}  // namespace engine
