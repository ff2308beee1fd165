#include <gtest/gtest.h>

#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/navigation/crowd_grid.h"
#include "platform/navigation/navigation_crowd.h"
#include "navigation_scene.h"

namespace {

using platform::CrowdGrid;

struct Spot {
  float x, z;
};

// Every pair within one cell width on both axes must be seen exactly once,
// whatever the signs of the coordinates, however many cells share a bucket.
TEST(CrowdGridTest, VisitsEveryNearPairOnceAndNoFarOne) {
  struct Case {
    const char* what;
    int capacity;  // few agents: few buckets, many cells sharing one
    float spread;
    float cell;
    float origin;
  } cases[] = {
      {"dense pack around the origin", 40, 3.0f, 1.0f, 0},
      {"sparse, negative and positive", 40, 40.0f, 1.6f, 0},
      {"far from the origin", 64, 6.0f, 0.7f, -1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t lcg = 12345;
    auto next = [&] {
      lcg = lcg * 1664525u + 1013904223u;
      return static_cast<float>(lcg >> 8) / static_cast<float>(1 << 24);
    };
    std::vector<Spot> spots;
    for (int i = 0; i < c.capacity; ++i)
      spots.push_back({c.origin + (next() - 0.5f) * c.spread, c.origin + (next() - 0.5f) * c.spread});
    // Two agents on cell borders and one on another's exact spot.
    spots[0] = {0, 0};
    spots[1] = {c.cell, -c.cell};
    spots[2] = spots[3];

    CrowdGrid grid;
    grid.init(c.capacity);
    for (int round = 0; round < 2; ++round) {  // a second round reuses the grid
      grid.begin(c.cell);
      for (int i = 0; i < c.capacity; ++i) {
        const float p[3] = {spots[i].x, 0, spots[i].z};
        grid.insert(i, p, 2, c.cell);
      }
      grid.finish();
      std::multiset<std::pair<int, int>> seen;
      grid.visit_pairs([&](const CrowdGrid::Item& a, const CrowdGrid::Item& b) {
        seen.insert({std::min(a.agent, b.agent), std::max(a.agent, b.agent)});
        EXPECT_NE(a.agent, b.agent);
      });
      for (int i = 0; i < c.capacity; ++i)
        for (int j = i + 1; j < c.capacity; ++j) {
          const float dx = spots[i].x - spots[j].x, dz = spots[i].z - spots[j].z;
          const size_t n = seen.count({i, j});
          // Within the range on the ground: always seen, and only once.
          if (dx * dx + dz * dz <= c.cell * c.cell) EXPECT_EQ(n, 1u) << i << " " << j;
          EXPECT_LE(n, 1u) << i << " " << j;
          // More than two cells apart on an axis: never looked at.
          if (std::max(std::fabs(dx), std::fabs(dz)) > 2 * c.cell) EXPECT_EQ(n, 0u) << i << " " << j;
        }
      for (Spot& s : spots) s.x += 0.37f * c.cell;  // all move on
    }
  }
}

// Our crowd samples velocities with the same weights as the plain dtCrowd
// the benchmarks compare it with (set up as they do, on a mesh).
using CrowdSamplingTest = nav_test::NavigationScene;
TEST_F(CrowdSamplingTest, AvoidanceSamplingMatchesADetourCrowdsOwn) {
  add_floor(10, 10);
  build();
  struct Deleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
  };
  std::unique_ptr<dtCrowd, Deleter> crowd(dtAllocCrowd());
  ASSERT_TRUE(crowd->init(8, 2.0f, surface->mesh().detour_mesh()));
  const dtObstacleAvoidanceParams theirs = platform::detour_avoidance_params(*crowd);
  const dtObstacleAvoidanceParams ours = platform::crowd_avoidance_params();
  EXPECT_EQ(ours.velBias, theirs.velBias);
  EXPECT_EQ(ours.weightDesVel, theirs.weightDesVel);
  EXPECT_EQ(ours.weightCurVel, theirs.weightCurVel);
  EXPECT_EQ(ours.weightSide, theirs.weightSide);
  EXPECT_EQ(ours.weightToi, theirs.weightToi);
  EXPECT_EQ(ours.horizTime, theirs.horizTime);
  EXPECT_EQ(int{ours.gridSize}, int{theirs.gridSize});
  EXPECT_EQ(int{ours.adaptiveDivs}, int{theirs.adaptiveDivs});
  EXPECT_EQ(int{ours.adaptiveRings}, int{theirs.adaptiveRings});
  EXPECT_EQ(int{ours.adaptiveDepth}, int{theirs.adaptiveDepth});
}

}  // namespace

namespace {

// Two walkers are paired without the grid; a third far off sends the same
// two through it. Both ways must move them alike, to the bit.
using CrowdPairTest = nav_test::NavigationScene;
TEST_F(CrowdPairTest, TwoWalkersMoveAsTheyWouldAmongMore) {
  struct Case {
    const char* what;
    platform::Vec3 a, a_to, b, b_to;
    bool avoidance;
  } cases[] = {
      {"head on, separation only", {-3, 0, 0}, {3, 0, 0}, {3, 0, 0.2f}, {-3, 0, 0.2f}, false},
      {"head on, avoiding", {-3, 0, 0}, {3, 0, 0}, {3, 0, 0.2f}, {-3, 0, 0.2f}, true},
      {"side by side to one point", {-0.3f, 0, -4}, {0, 0, 4}, {0.3f, 0, -4}, {0, 0, 4}, false},
      {"crossing on a cell border", {-4, 0, -4}, {4, 0, 4}, {4, 0, -4}, {-4, 0, 4}, false},
  };
  add_floor(30, 30);
  build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<platform::Vec3> runs[2];
    for (int with_third = 0; with_third < 2; ++with_third) {
      std::vector<platform::NavigationAgent*> agents = {add_agent(c.a), add_agent(c.b)};
      if (with_third) agents.push_back(add_agent({12, 0, 12}));
      for (platform::NavigationAgent* ag : agents) ag->avoidance = c.avoidance;
      agents[0]->set_destination(c.a_to);
      agents[1]->set_destination(c.b_to);
      for (int f = 0; f < 150; ++f) {
        step();
        runs[with_third].push_back(pos(agents[0]));
        runs[with_third].push_back(pos(agents[1]));
      }
      for (platform::NavigationAgent* ag : agents) world.destroy(&ag->game_object());
      step();
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    bool met = false;
    for (size_t i = 0; i < runs[0].size(); i += 2) {
      met = met || nav_test::flat(runs[0][i], runs[0][i + 1]) < 1.5f;
      for (size_t k = i; k < i + 2; ++k) {
        ASSERT_EQ(runs[0][k].x, runs[1][k].x) << "frame " << i / 2;
        ASSERT_EQ(runs[0][k].z, runs[1][k].z) << "frame " << i / 2;
      }
    }
    EXPECT_TRUE(met) << "the two never came near each other";
  }
}

}  // namespace
