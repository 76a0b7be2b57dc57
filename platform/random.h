#pragma once
// A seeded random source that gives the same numbers on every platform and standard library.
#include <cstdint>

namespace engine {

/// xoshiro128** generator; the world holds one, seeded from the run's seed.
class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 0) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  /// Uniform float in [0, 1).
  float Value();

 private:
  uint32_t s_[4];
};

/// The world's random numbers (the engine's Random.* calls).
class Random {
 public:
  /// Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  /// Uniform float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  static float Value();
  static void InitState(uint64_t seed);
};

}  // namespace engine
