/*
 * Runs saturating_add over a table of int32_t pairs: sums past either end stop at that end, and
 * sums that fit, such as kMin + kMax = -1, must come out exact.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "state/prefs.h"

namespace {

TEST(SaturatingAdd, HoldsToTheIntRange) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    int32_t a, b, sum;
  } cases[] = {
      {10, 99, 109}, {kMax - 1, 1, kMax}, {kMax, 1, kMax},       {kMax - 50, 149, kMax}, {kMax, kMax, kMax},
      {kMin, -1, kMin}, {-5, -kMax, kMin}, {kMax, -1, kMax - 1}, {kMin, kMax, -1},       {0, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(saturating_add(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

}  // namespace
