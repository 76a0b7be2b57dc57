/*
 * Expands a 64-bit seed into four state words and steps them for each number. The Random calls
 * share the current world's source, so every draw shifts what later callers get.
 */
#include "platform/random.h"

#include "platform/world.h"

namespace engine {
namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// k must be 1 to 31; 0 would shift by 32, which is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void RandomSource::Seed(uint64_t seed) {
  uint64_t x = seed;
  const uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would yield zeros forever.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t RandomSource::NextU32() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  // Taken before s_[1] changes below.
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

// 24 bits fit a float exactly, so the result stays below 1.
float RandomSource::Value() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty or reversed range consumes no draw.
  if (maxExclusive <= minInclusive) return minInclusive;
  // 64-bit maths keeps INT_MIN to INT_MAX from overflowing. For 0 to 10, a draw of 0x80000000
  // gives 5.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Multiply-shift keeps the result unbiased enough and identical everywhere.
  const uint64_t r = (static_cast<uint64_t>(World::Current().random().NextU32()) * span) >> 32;
  return static_cast<int>(minInclusive + static_cast<int64_t>(r));
}

float Random::Range(float minInclusive, float maxInclusive) {
  // The largest draws round up to 2^32, as the divisor does, so t can reach 1.
  const float t = static_cast<float>(World::Current().random().NextU32()) * (1.0f / 4294967295.0f);
  return minInclusive + (maxInclusive - minInclusive) * t;
}

float Random::Value() { return World::Current().random().Value(); }
void Random::InitState(uint64_t seed) { World::Current().random().Seed(seed); }

}  // namespace engine
