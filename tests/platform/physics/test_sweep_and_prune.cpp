#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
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

// The pairs the sweep reports, in order.
PairList swept(SweepAndPrune& sap, const std::vector<Aabb>& boxes) {
  PairList found;
  sap.find_pairs(boxes, [&](uint32_t a, uint32_t b) { found.emplace_back(a, b); });
  return ordered(found);
}

// Every overlapping pair of proxies that are in, by a full comparison,
// leaving out the pairs skip(a, b) names.
template <class Skip>
PairList compared(const std::vector<Aabb>& boxes, const std::vector<bool>& in, Skip skip) {
  PairList expected;
  for (uint32_t a = 0; a < boxes.size(); ++a)
    for (uint32_t b = a + 1; b < boxes.size(); ++b)
      if (in[a] && in[b] && !skip(a, b) && boxes[a].overlaps(boxes[b])) expected.emplace_back(a, b);
  return expected;
}
PairList compared(const std::vector<Aabb>& boxes, const std::vector<bool>& in) {
  return compared(boxes, in, [](uint32_t, uint32_t) { return false; });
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
    ASSERT_EQ(swept(sap, boxes), compared(boxes, in)) << "round " << round;
    ASSERT_EQ(sap.size(), static_cast<size_t>(std::count(in.begin(), in.end(), true)));
  }
  EXPECT_EQ(sap.axis(), 2) << "sweeps along the long side of the layout";
}

// Still proxies are paired with moving ones only, whatever the mix: long
// still boxes reaching over many short ones, runs of still boxes far from
// anything moving, proxies settling and starting again, leaving and coming
// back, and the axis turning while some are still.
TEST(SweepAndPrune, StillProxiesMeetOnlyMovingOnes) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(0, 1);
  const uint32_t kIds = 600;
  std::vector<Aabb> boxes(kIds);
  std::vector<bool> in(kIds, false), still(kIds, false);
  SweepAndPrune sap;
  Vec3 spread{4, 4, 300};

  auto place = [&](uint32_t id) {
    Vec3 c{unit(rng) * spread.x, unit(rng) * spread.y, unit(rng) * spread.z};
    Vec3 h{0.2f + unit(rng), 0.2f + unit(rng), 0.2f + unit(rng)};
    if (id % 50 == 0) h = h + Vec3{spread.x, 0, spread.z} * 0.1f;  // a floor piece
    boxes[id] = {c - h, c + h};
  };
  for (uint32_t id = 0; id < kIds; ++id) {
    place(id);
    if (id % 7 != 0) {
      sap.insert(id);
      in[id] = true;
    }
  }

  for (int round = 0; round < 40; ++round) {
    if (round == 25) spread = {300, 4, 4};  // the long side turns from z to x
    for (uint32_t id = 0; id < kIds; ++id) {
      float r = unit(rng);
      if (round == 25) {
        // Everything moves once: the turn is seen at the next registration.
        place(id);
        if (in[id]) sap.set_still(id, still[id] = false);
      } else if (in[id] && !still[id] && r < 0.25f) {
        place(id);  // moving ones move
      }
      if (in[id] && r > 0.6f && r < 0.9f) {
        bool s = r < 0.85f;  // most of them settle
        if (!s) place(id);   // a still one that starts again moves at once
        sap.set_still(id, still[id] = s);
      }
      if (r > 0.97f) {
        if (in[id]) {
          sap.remove(id);
        } else {
          place(id);
          sap.insert(id);
        }
        in[id] = !in[id];
        still[id] = false;
      } else if (r > 0.96f && in[id]) {
        sap.remove(id);  // out and back in, under the same id, before the next sweep
        place(id);
        sap.insert(id);
        still[id] = false;
      }
    }
    ASSERT_EQ(swept(sap, boxes), compared(boxes, in, [&](uint32_t a, uint32_t b) { return still[a] && still[b]; }))
        << "round " << round;
    for (uint32_t id = 0; id < kIds; ++id) ASSERT_EQ(sap.still(id), in[id] && still[id]) << id;
  }
  EXPECT_EQ(sap.axis(), 0) << "sweeps along the new long side";
}

}  // namespace

namespace {

// Proxies that come and go many times between two sweeps (a pool churning
// while time stands still) leave gaps in the moving list that are closed on
// the way; the sweep after them still finds exactly the overlapping pairs.
TEST(SweepAndPrune, ManyComingsAndGoingsBetweenSweeps) {
  const uint32_t kIds = 200;
  std::vector<Aabb> boxes(kIds);
  for (uint32_t id = 0; id < kIds; ++id) {
    const float x = static_cast<float>(id % 20), z = static_cast<float>(id / 20) * 3;
    boxes[id] = {{x, 0, z}, {x + 1.2f, 1, z + 1}};
  }
  SweepAndPrune sap;
  for (uint32_t id = 0; id < kIds; ++id) sap.insert(id);
  sap.find_pairs(boxes, [](uint32_t, uint32_t) {});
  std::vector<bool> in(kIds, true);
  std::mt19937 rng(5);
  std::uniform_int_distribution<uint32_t> pick(0, kIds - 1);
  for (int i = 0; i < 5000; ++i) {
    const uint32_t id = pick(rng);
    if (in[id]) sap.remove(id); else sap.insert(id);
    in[id] = !in[id];
  }
  for (uint32_t id = 0; id < kIds; id += 7) sap.set_still(id, true);
  EXPECT_EQ(swept(sap, boxes), compared(boxes, in, [&](uint32_t a, uint32_t b) { return sap.still(a) && sap.still(b); }));
  EXPECT_EQ(sap.size(), static_cast<size_t>(std::count(in.begin(), in.end(), true)));
}

}  // namespace

namespace {

// Across the sweep axis the four interval tests are made at once: each side
// of each of the two other axes must count touching as meeting and a gap of
// one float step as apart, at negative and zero coordinates too. Each case
// places a unit box at the origin and a second box by one corner offset.
TEST(SweepAndPrune, BoxesMeetExactlyWhenTheyTouchOnEverySide) {
  const float gap = std::nextafter(1.0f, 2.0f);  // one float step past touching
  struct Case {
    const char* name;
    Vec3 min, max;  // the second box
    bool meet;
  };
  const Case cases[] = {
      {"touching on +x", {1, 0, 0}, {2, 1, 1}, true},
      {"apart on +x", {gap, 0, 0}, {2, 1, 1}, false},
      {"touching on -x", {-1, 0, 0}, {0, 1, 1}, true},
      {"apart on -x", {-1, 0, 0}, {-0.0000001f, 1, 1}, false},
      {"touching on +y", {0, 1, 0}, {1, 2, 1}, true},
      {"apart on +y", {0, gap, 0}, {1, 2, 1}, false},
      {"touching on -y", {0, -1, 0}, {1, 0, 1}, true},
      {"apart on -y", {0, -1, 0}, {1, -0.0000001f, 1}, false},
      {"touching on +z", {0, 0, 1}, {1, 1, 2}, true},
      {"apart on +z", {0, 0, gap}, {1, 1, 2}, false},
      {"touching at a negative zero", {-1, -1, -1}, {-0.0f, -0.0f, -0.0f}, true},
      {"a point on a corner", {1, 1, 1}, {1, 1, 1}, true},
      {"inside", {0.2f, 0.2f, 0.2f}, {0.4f, 0.4f, 0.4f}, true},
      {"around", {-5, -5, -5}, {5, 5, 5}, true},
      {"far out on x", {1e3f, 0, 0}, {1e3f + 1, 1, 1}, false},
  };
  // Along each axis in turn, so that x, y and z each take the two lanes.
  for (int axis = 0; axis < 3; ++axis)
    for (const Case& c : cases)
      for (const bool second_still : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + ", sweep axis " + std::to_string(axis) +
                     (second_still ? ", second still" : ""));
        // Spread the filler along the axis to sweep: the axis is chosen by spread.
        std::vector<Aabb> boxes{{{0, 0, 0}, {1, 1, 1}}, {c.min, c.max}};
        for (int i = 0; i < 8; ++i) {
          Vec3 at{};
          (axis == 0 ? at.x : axis == 1 ? at.y : at.z) = 1e4f * float(i + 1);
          boxes.push_back({at, at + Vec3{0.1f, 0.1f, 0.1f}});
        }
        SweepAndPrune sap;
        for (uint32_t id = 0; id < boxes.size(); ++id) sap.insert(id);
        sap.find_pairs(boxes, [](uint32_t, uint32_t) {});  // settles the axis
        ASSERT_EQ(sap.axis(), axis);
        if (second_still) sap.set_still(1, true);
        ASSERT_EQ(boxes[0].overlaps(boxes[1]), c.meet) << "the case itself";
        EXPECT_EQ(swept(sap, boxes), c.meet ? (PairList{{0, 1}}) : PairList{});
      }
}

// Moving proxies keep their order from sweep to sweep and are sorted again
// from it: rows that cross each other on the sweep axis in one step (the
// order turned end for end), sweeps where nothing moves (the order stands),
// and proxies leaving and coming after either must still give every
// overlapping pair once.
TEST(SweepAndPrune, ProxiesCrossingOnTheAxisInOneStep) {
  const uint32_t kIds = 60;
  std::vector<Aabb> boxes(kIds);
  std::vector<bool> in(kIds, true);
  SweepAndPrune sap;
  // Two rows along z, one running forward and one back; every step each
  // proxy jumps past several of the other row's.
  auto place = [&](int step) {
    for (uint32_t id = 0; id < kIds; ++id) {
      const float row = id % 2 == 0 ? 1.0f : -1.0f;
      const float z = float(id / 2) * 2.0f + row * float(step) * 7.0f;
      const float x = float(id % 3) * 0.4f;
      boxes[id] = {{x, 0, z}, {x + 1, 1, z + 1.5f}};
    }
  };
  place(0);
  for (uint32_t id = 0; id < kIds; ++id) sap.insert(id);
  struct Round {
    int step;  // where the rows stand
    uint32_t toggle;  // a proxy that leaves or comes back before the sweep (kIds: none)
  };
  const Round rounds[] = {{0, kIds}, {1, kIds}, {1, kIds}, {1, 7}, {2, kIds}, {2, 7}, {2, 12},
                          {5, 12}, {5, kIds}, {-3, 3}, {-3, kIds}, {0, 3}};
  for (const Round& r : rounds) {
    SCOPED_TRACE("step " + std::to_string(r.step) + ", toggled " + std::to_string(r.toggle));
    place(r.step);
    if (r.toggle < kIds) {
      if (in[r.toggle]) sap.remove(r.toggle); else sap.insert(r.toggle);
      in[r.toggle] = !in[r.toggle];
    }
    ASSERT_EQ(swept(sap, boxes), compared(boxes, in)) << "each pair once";
  }
}

}  // namespace
