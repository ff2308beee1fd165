#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "platform/physics/sweep_and_prune.h"

using namespace platform;

namespace {

using PairList = std::vector<std::pair<uint32_t, uint32_t>>;

PairList ordered(PairList p) {
  for (auto& [a, b] : p)
    if (a > b) std::swap(a, b);
  std::sort(p.begin(), p.end());
  return p;
}

// The broad phase must find exactly the pairs a full comparison finds, while
// proxies move, leave, come back under reused ids, and the spread changes axis.
TEST(SweepAndPrune, MatchesFullComparisonThroughChurn) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(0, 1);
  const uint32_t kIds = 400;
  std::vector<Aabb> boxes(kIds);
  std::vector<bool> in(kIds, false);
  SweepAndPrune sap;
  Vec3 spread{100, 4, 4};

  auto place = [&](uint32_t id) {
    Vec3 c{unit(rng) * spread.x, unit(rng) * spread.y, unit(rng) * spread.z};
    Vec3 h{0.2f + unit(rng), 0.2f + unit(rng), 0.2f + unit(rng)};
    boxes[id] = {c - h, c + h};
  };
  for (uint32_t id = 0; id < kIds; ++id) {
    place(id);
    if (id % 3 != 0) {
      sap.insert(id);
      in[id] = true;
    }
  }

  for (int round = 0; round < 30; ++round) {
    if (round == 15) spread = {4, 4, 100};  // the long side turns from x to z
    for (uint32_t id = 0; id < kIds; ++id) {
      float r = unit(rng);
      if (round == 15 || r < 0.3f) place(id);
      if (r > 0.95f) {
        if (in[id]) sap.remove(id); else sap.insert(id);
        in[id] = !in[id];
      } else if (r > 0.93f && in[id]) {
        sap.remove(id);  // out and back in before the next sweep
        sap.insert(id);
      }
    }
    PairList found;
    sap.find_pairs(boxes, [&](uint32_t a, uint32_t b) { found.emplace_back(a, b); });
    PairList expected;
    for (uint32_t a = 0; a < kIds; ++a)
      for (uint32_t b = a + 1; b < kIds; ++b)
        if (in[a] && in[b] && boxes[a].overlaps(boxes[b])) expected.emplace_back(a, b);
    ASSERT_EQ(ordered(found), expected) << "round " << round;
    ASSERT_EQ(sap.size(), static_cast<size_t>(std::count(in.begin(), in.end(), true)));
  }
  EXPECT_EQ(sap.axis(), 2) << "sweeps along the long side of the layout";
}

}  // namespace
