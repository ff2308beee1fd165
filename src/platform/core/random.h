#pragma once
// One seeded generator for the game. Our own distributions, so a seed gives
// the same numbers with every standard library.
#include <cstdint>

namespace platform {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { set_seed(seed); }
  void set_seed(uint64_t seed);
  uint64_t next_u64();
  // Integer in [a, b); a when b <= a.
  int range(int a, int b);
  // Float in [a, b].
  float range(float a, float b);
  // Float in [0, 1].
  float value();

 private:
  uint64_t s_[4];
};

}  // namespace platform
