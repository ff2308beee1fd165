/*
 * Turns one 64-bit seed into a repeatable stream of numbers, where the order of calls decides what
 * each caller gets.
 */
#include "platform/core/random.h"

namespace platform {

namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::set_seed(uint64_t seed) {
  for (auto& s : s_) s = splitmix(seed);
}

// xoshiro256**
uint64_t Random::next_u64() {
  uint64_t result = rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int Random::range(int a, int b) {
  // An empty range returns without a draw, so the stream does not advance.
  if (b <= a) return a;
  // Widened first, since b - a can overflow int.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  // Rejection keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = next_u64();
  while (r >= limit);
  return static_cast<int>(a + static_cast<int64_t>(r % span));
}

// The top 24 bits give 0 to 16777215, so both 0 and 1 can come out.
float Random::value() { return static_cast<float>((next_u64() >> 40) * (1.0 / 16777215.0)); }

float Random::range(float a, float b) { return a + (b - a) * value(); }

}  // namespace platform
