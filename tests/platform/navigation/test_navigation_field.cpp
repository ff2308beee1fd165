#include "platform/navigation/navigation_field.h"
#include "platform/navigation/recast_owners.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace platform {
namespace {

using Compact = std::unique_ptr<rcCompactHeightfield, CompactFree>;

// A field of random columns: floors at a few heights, steps within and
// beyond the climb, ceilings low and high, unwalkable spans, empty cells.
using Heightfield = std::unique_ptr<rcHeightfield, HeightfieldFree>;

Heightfield random_heightfield(unsigned seed) {
  std::mt19937 rng(seed);
  const int w = 40, h = 30;
  rcContext ctx(false);
  Heightfield hf(rcAllocHeightfield());
  const float bmin[3] = {0, 0, 0}, bmax[3] = {w * 0.5f, 20, h * 0.5f};
  EXPECT_TRUE(rcCreateHeightfield(&ctx, *hf, w, h, bmin, bmax, 0.5f, 0.05f));
  // Floors in blocks of a few cells, each at its own height, with bumps
  // within the climb; on even seeds the blocks differ by less than the
  // climb too, so that areas run wide.
  std::uniform_int_distribution<int> kind(0, 29), block(0, seed % 2 ? 20 : 4), bump(0, 3), gap(20, 80), thick(1, 30);
  int level[8][8];
  for (auto& row : level)
    for (int& v : row) v = block(rng);
  for (int z = 0; z < h; ++z)
    for (int x = 0; x < w; ++x) {
      const int k = kind(rng);
      if (k == 0) continue;
      // A floor, and now and then a ceiling over it, low or high, itself
      // walkable or not.
      int bottom = 0, top = 30 + level[x / 5][z / 4] + bump(rng);
      for (int layer = 0; layer < (k >= 28 ? 2 : 1); ++layer) {
        if (layer == 0)
          bottom = top - thick(rng);
        else
          top = (bottom = top + gap(rng)) + thick(rng);
        const bool walkable = k != 1 && !(layer == 1 && k == 28);
        EXPECT_TRUE(rcAddSpan(&ctx, *hf, x, z, static_cast<unsigned short>(bottom), static_cast<unsigned short>(top),
                              walkable ? RC_WALKABLE_AREA : RC_NULL_AREA, 8));
      }
    }
  return hf;
}

constexpr int kHeight = 40, kClimb = 8;

Compact random_field(unsigned seed) {
  std::mt19937 rng(seed + 1000);
  std::uniform_int_distribution<int> kind(0, 29);
  rcContext ctx(false);
  Heightfield hf = random_heightfield(seed);
  Compact chf(rcAllocCompactHeightfield());
  EXPECT_TRUE(rcBuildCompactHeightfield(&ctx, kHeight, kClimb, *hf, *chf));
  // Spans marked unwalkable after the compaction, as an area marking would.
  for (int i = 0; i < chf->spanCount; ++i)
    if (kind(rng) == 0 && kind(rng) < 15) chf->areas[i] = RC_NULL_AREA;
  return chf;
}

TEST(NavigationField, CompactHeightfieldIsRecastsOwn) {
  rcContext ctx(false);
  for (unsigned seed = 1; seed <= 40; ++seed) {
    Heightfield hf = random_heightfield(seed);
    Compact ours(rcAllocCompactHeightfield()), theirs(rcAllocCompactHeightfield());
    SpanNeighbours nei;
    ASSERT_TRUE(build_compact_heightfield(ctx, kHeight, kClimb, *hf, *ours, nei));
    ASSERT_TRUE(rcBuildCompactHeightfield(&ctx, kHeight, kClimb, *hf, *theirs));
    ASSERT_EQ(ours->width, theirs->width);
    ASSERT_EQ(ours->height, theirs->height);
    ASSERT_EQ(ours->spanCount, theirs->spanCount);
    EXPECT_EQ(ours->walkableHeight, theirs->walkableHeight);
    EXPECT_EQ(ours->walkableClimb, theirs->walkableClimb);
    EXPECT_EQ(ours->borderSize, theirs->borderSize);
    EXPECT_EQ(ours->maxRegions, theirs->maxRegions);
    EXPECT_EQ(ours->cs, theirs->cs);
    EXPECT_EQ(ours->ch, theirs->ch);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(ours->bmin[k], theirs->bmin[k]);
      EXPECT_EQ(ours->bmax[k], theirs->bmax[k]);
    }
    for (int c = 0; c < ours->width * ours->height; ++c) {
      ASSERT_EQ(ours->cells[c].index, theirs->cells[c].index) << "seed " << seed << " cell " << c;
      ASSERT_EQ(ours->cells[c].count, theirs->cells[c].count) << "seed " << seed << " cell " << c;
    }
    SpanNeighbours from_theirs;
    from_theirs.build(*theirs);
    for (int i = 0; i < ours->spanCount; ++i) {
      const rcCompactSpan &a = ours->spans[i], &b = theirs->spans[i];
      ASSERT_EQ(a.y, b.y) << "seed " << seed << " span " << i;
      ASSERT_EQ(a.h, b.h) << "seed " << seed << " span " << i;
      ASSERT_EQ(a.con, b.con) << "seed " << seed << " span " << i;
      ASSERT_EQ(a.reg, b.reg) << "seed " << seed << " span " << i;
      ASSERT_EQ(ours->areas[i], theirs->areas[i]) << "seed " << seed << " span " << i;
      for (int dir = 0; dir < 4; ++dir) ASSERT_EQ(nei.at(i, dir), from_theirs.at(i, dir)) << "seed " << seed;
    }
  }
}

TEST(NavigationField, OneCellErosionClearsWhatRecastClears) {
  rcContext ctx(false);
  std::vector<int> scratch;
  int cleared = 0, kept = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    Compact ours = random_field(seed), theirs = random_field(seed);
    ASSERT_EQ(ours->spanCount, theirs->spanCount);
    SpanNeighbours nei;
    nei.build(*ours);
    erode_one_cell(*ours, nei, scratch);
    ASSERT_TRUE(rcErodeWalkableArea(&ctx, 1, *theirs));
    for (int i = 0; i < ours->spanCount; ++i) {
      ASSERT_EQ(ours->areas[i], theirs->areas[i]) << "seed " << seed << " span " << i;
      (ours->areas[i] == RC_NULL_AREA ? cleared : kept)++;
    }
  }
  // Both outcomes happen often enough to mean something.
  EXPECT_GT(cleared, 1000) << kept;
  EXPECT_GT(kept, 1000);
}

// The distances and their largest value, after an erosion (areas of two
// kinds side by side) and without one, on fields with and without holes.
TEST(NavigationField, DistanceFieldIsRecastsOwn) {
  rcContext ctx(false);
  std::vector<int> border;
  std::vector<unsigned short> raw;
  int far = 0;
  for (unsigned seed = 1; seed <= 40; ++seed)
    for (bool erode : {false, true}) {
      Compact ours = random_field(seed), theirs = random_field(seed);
      SpanNeighbours nei;
      nei.build(*ours);
      if (erode) {
        erode_one_cell(*ours, nei, border);
        ASSERT_TRUE(rcErodeWalkableArea(&ctx, 1, *theirs));
      }
      ASSERT_TRUE(build_distance_field(*ours, nei, raw));
      ASSERT_TRUE(rcBuildDistanceField(&ctx, *theirs));
      ASSERT_EQ(ours->maxDistance, theirs->maxDistance) << "seed " << seed;
      for (int i = 0; i < ours->spanCount; ++i) {
        ASSERT_EQ(ours->dist[i], theirs->dist[i]) << "seed " << seed << " span " << i;
        far += ours->dist[i] > 2;
      }
    }
  // Beyond the blur's reach often enough to test its sums.
  EXPECT_GT(far, 1000);
}

}  // namespace
}  // namespace platform
