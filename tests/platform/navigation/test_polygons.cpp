// Our contour step against rcBuildContours on random fields, and our
// polygon step against Recast's rcBuildPolyMesh on the same contours:
// contours Recast traced over random fields (three ways of cutting regions,
// coarse and fine simplification, with and without a tile border) and
// outlines drawn at random, crossing themselves and repeating corners, so
// that the ear cutting's fallback and failure, the removal of border
// vertices and degenerate joins are all reached.
#include "platform/navigation/navigation_contours.h"
#include "platform/navigation/navigation_polygons.h"
#include "platform/navigation/recast_owners.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>


namespace platform {
namespace {


// Counts Recast's warnings, ours and theirs alike.
class CountingContext : public rcContext {
 public:
  CountingContext() : rcContext(true) { enableTimer(false); }
  int warnings = 0;

 protected:
  void doLog(const rcLogCategory category, const char*, const int) override { warnings += category == RC_LOG_WARNING; }
};

// Both builds of one contour set must agree on every array element in use.
// Returns how many polygons came out, -1 where the two disagree.
int compare(rcContourSet& cset, int nvp, const std::string& what) {
  CountingContext ours_ctx, theirs_ctx;
  std::unique_ptr<rcPolyMesh, PolyMeshFree> theirs(rcAllocPolyMesh());
  const bool theirs_ok = rcBuildPolyMesh(&theirs_ctx, cset, nvp, *theirs);
  PolygonBuilder builder;
  PolygonMesh ours;
  const bool ours_ok = builder.build(ours_ctx, cset, nvp, ours);
  EXPECT_EQ(ours_ok, theirs_ok) << what;
  EXPECT_EQ(ours_ctx.warnings, theirs_ctx.warnings) << what;
  if (!theirs_ok || ours_ok != theirs_ok) return ours_ok == theirs_ok ? 0 : -1;
  EXPECT_EQ(ours.nverts, theirs->nverts) << what;
  EXPECT_EQ(ours.npolys, theirs->npolys) << what;
  EXPECT_EQ(ours.nvp, theirs->nvp) << what;
  if (ours.nverts != theirs->nverts || ours.npolys != theirs->npolys) return -1;
  const size_t nv = static_cast<size_t>(ours.nverts) * 3, np = static_cast<size_t>(ours.npolys);
  const bool same = std::equal(ours.verts.begin(), ours.verts.begin() + nv, theirs->verts) &&
                    std::equal(ours.polys.begin(), ours.polys.begin() + np * nvp * 2, theirs->polys) &&
                    std::equal(ours.regs.begin(), ours.regs.begin() + np, theirs->regs) &&
                    std::equal(ours.areas.begin(), ours.areas.begin() + np, theirs->areas);
  EXPECT_TRUE(same) << what;
  return same ? ours.npolys : -1;
}

// A field of floors in blocks at several heights with low walls, pits and
// pillars between them, the walkable spans in a few areas.
std::unique_ptr<rcCompactHeightfield, CompactFree> random_field(unsigned seed, int w, int h) {
  std::mt19937 rng(seed);
  rcContext ctx(false);
  std::unique_ptr<rcHeightfield, HeightfieldFree> hf(rcAllocHeightfield());
  const float bmin[3] = {0, 0, 0}, bmax[3] = {w * 0.5f, 40, h * 0.5f};
  EXPECT_TRUE(rcCreateHeightfield(&ctx, *hf, w, h, bmin, bmax, 0.5f, 0.05f));
  std::uniform_int_distribution<int> level(0, 60), cell(0, 99), blocks(3, 9);
  const int bw = blocks(rng), bh = blocks(rng);
  std::vector<int> floor(static_cast<size_t>((w / bw + 1) * (h / bh + 1)));
  for (int& f : floor) f = level(rng);
  for (int z = 0; z < h; ++z)
    for (int x = 0; x < w; ++x) {
      const int k = cell(rng);
      if (k < 4) continue;  // a pit
      const int top = 40 + floor[(z / bh) * (w / bw + 1) + x / bw] + (k < 10 ? 200 : 0);  // a pillar
      const unsigned char area = k < 14 ? RC_NULL_AREA : k < 20 ? 2 : RC_WALKABLE_AREA;
      EXPECT_TRUE(rcAddSpan(&ctx, *hf, x, z, 0, static_cast<unsigned short>(top), area, 8));
    }
  std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
  EXPECT_TRUE(rcBuildCompactHeightfield(&ctx, 40, 8, *hf, *chf));
  EXPECT_TRUE(rcErodeWalkableArea(&ctx, seed % 3 == 0 ? 0 : 1, *chf));
  return chf;
}

// How a case traces its random fields: Recast's region method, then its
// contour settings.
struct TraceCase {
  const char* name;
  int regions;  // 0 watershed, 1 monotone, 2 layers
  int border;
  float max_error;
  int max_edge;
  int tess;
};

bool build_regions(rcContext& ctx, rcCompactHeightfield& chf, const TraceCase& c) {
  if (c.regions == 0) return rcBuildDistanceField(&ctx, chf) && rcBuildRegions(&ctx, chf, c.border, 4, 20);
  if (c.regions == 1) return rcBuildRegionsMonotone(&ctx, chf, c.border, 4, 20);
  return rcBuildLayerRegions(&ctx, chf, c.border, 4);
}

TEST(Polygons, TracedContoursGiveRecastsMesh) {
  const TraceCase cases[] = {
      {"watershed", 0, 0, 1.3f, 12, RC_CONTOUR_TESS_WALL_EDGES},
      {"watershed, tile border", 0, 4, 0.5f, 48, RC_CONTOUR_TESS_WALL_EDGES},
      {"monotone, coarse", 1, 0, 3.0f, 0, 0},
      {"monotone, tile border, fine", 1, 4, 0.2f, 6, RC_CONTOUR_TESS_WALL_EDGES | RC_CONTOUR_TESS_AREA_EDGES},
      {"layers, tile border", 2, 4, 1.3f, 12, RC_CONTOUR_TESS_WALL_EDGES},
      {"layers, coarse", 2, 0, 4.0f, 0, 0},
  };
  int polys = 0;
  for (const TraceCase& c : cases)
    for (unsigned seed = 1; seed <= 24; ++seed) {
      auto chf = random_field(seed, 40 + static_cast<int>(seed % 5) * 9, 36 + static_cast<int>(seed % 3) * 11);
      rcContext ctx(false);
      ASSERT_TRUE(build_regions(ctx, *chf, c)) << c.name;
      std::unique_ptr<rcContourSet, ContourFree> cset(rcAllocContourSet());
      ASSERT_TRUE(rcBuildContours(&ctx, *chf, c.max_error, c.max_edge, *cset, c.tess)) << c.name;
      for (int nvp : {3, 4, 6}) {
        const int n = compare(*cset, nvp, std::string(c.name) + ", seed " + std::to_string(seed) + ", nvp " +
                                              std::to_string(nvp));
        ASSERT_GE(n, 0);
        polys += n;
      }
    }
  EXPECT_GT(polys, 10000);
}

// Every contour the same as Recast's, or, where a region has a hole, the
// hole seen and the set left to Recast.
TEST(Contours, TracedOutlinesAreRecastsOwn) {
  const TraceCase cases[] = {
      {"watershed, tile border", 0, 4, 0.5f, 48, RC_CONTOUR_TESS_WALL_EDGES},
      {"watershed, fine, short edges", 0, 0, 0.2f, 6, RC_CONTOUR_TESS_WALL_EDGES | RC_CONTOUR_TESS_AREA_EDGES},
      {"monotone, coarse, no splits", 1, 0, 3.0f, 0, 0},
      {"monotone, tile border, area edges", 1, 4, 1.3f, 12, RC_CONTOUR_TESS_AREA_EDGES},
      {"layers, tile border", 2, 4, 1.3f, 12, RC_CONTOUR_TESS_WALL_EDGES},
  };
  int contours = 0, with_holes = 0;
  for (const TraceCase& c : cases)
    for (unsigned seed = 1; seed <= 30; ++seed) {
      auto chf = random_field(seed, 40 + static_cast<int>(seed % 5) * 9, 36 + static_cast<int>(seed % 3) * 11);
      rcContext ctx(false);
      ASSERT_TRUE(build_regions(ctx, *chf, c)) << c.name;
      std::unique_ptr<rcContourSet, ContourFree> theirs(rcAllocContourSet()), ours(rcAllocContourSet());
      ASSERT_TRUE(rcBuildContours(&ctx, *chf, c.max_error, c.max_edge, *theirs, c.tess));
      SpanNeighbours nei;
      nei.build(*chf);
      ContourBuilder builder;
      const std::string what = std::string(c.name) + ", seed " + std::to_string(seed);
      const ContourBuilder::Result result = builder.build(*chf, nei, c.max_error, c.max_edge, *ours, c.tess);
      ASSERT_NE(result, ContourBuilder::Result::out_of_memory) << what;
      if (result == ContourBuilder::Result::holes) {
        ++with_holes;
        EXPECT_EQ(ours->nconts, 0) << what;
        continue;
      }
      ASSERT_EQ(ours->nconts, theirs->nconts) << what;
      EXPECT_EQ(ours->width, theirs->width) << what;
      EXPECT_EQ(ours->height, theirs->height) << what;
      EXPECT_EQ(ours->borderSize, theirs->borderSize) << what;
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(ours->bmin[k], theirs->bmin[k]) << what;
        EXPECT_EQ(ours->bmax[k], theirs->bmax[k]) << what;
      }
      for (int i = 0; i < ours->nconts; ++i) {
        const rcContour& o = ours->conts[i];
        const rcContour& t = theirs->conts[i];
        ASSERT_EQ(o.nverts, t.nverts) << what << ", contour " << i;
        ASSERT_EQ(o.nrverts, t.nrverts) << what << ", contour " << i;
        EXPECT_EQ(o.reg, t.reg) << what << ", contour " << i;
        EXPECT_EQ(o.area, t.area) << what << ", contour " << i;
        EXPECT_TRUE(std::equal(o.verts, o.verts + o.nverts * 4, t.verts)) << what << ", contour " << i;
        EXPECT_TRUE(std::equal(o.rverts, o.rverts + o.nrverts * 4, t.rverts)) << what << ", contour " << i;
      }
      contours += ours->nconts;
    }
  // Most sets are compared in full; some have holes.
  EXPECT_GT(contours, 2000);
  EXPECT_GT(with_holes, 0);
  EXPECT_LT(with_holes, 75);
}

// A contour set of outlines we draw ourselves; Recast's destructor must not
// free them.
class DrawnContours {
 public:
  explicit DrawnContours(int size) {
    set_.width = set_.height = size;
    set_.borderSize = 2;
    set_.cs = 0.5f;
    set_.ch = 0.05f;
  }
  ~DrawnContours() {
    set_.conts = nullptr;
    set_.nconts = 0;
  }
  void add(std::vector<int> verts, unsigned short reg, unsigned char area) {
    verts_.push_back(std::move(verts));
    regs_.push_back({reg, area});
  }
  rcContourSet& set() {
    conts_.clear();
    for (size_t i = 0; i < verts_.size(); ++i) {
      rcContour c{};
      c.verts = verts_[i].data();
      c.nverts = static_cast<int>(verts_[i].size() / 4);
      c.reg = regs_[i].first;
      c.area = regs_[i].second;
      conts_.push_back(c);
    }
    set_.conts = conts_.data();
    set_.nconts = static_cast<int>(conts_.size());
    return set_;
  }

 private:
  rcContourSet set_;
  std::vector<std::vector<int>> verts_;
  std::vector<std::pair<unsigned short, unsigned char>> regs_;
  std::vector<rcContour> conts_;
};

std::vector<int> outline(std::initializer_list<int> xz, int flags = 0) {
  std::vector<int> v;
  for (auto it = xz.begin(); it != xz.end(); it += 2) v.insert(v.end(), {it[0], 10, it[1], flags});
  return v;
}

TEST(Polygons, DrawnOutlinesGiveRecastsMesh) {
  const int border = RC_BORDER_VERTEX;
  struct Case {
    const char* name;
    std::vector<std::vector<int>> outlines;
  } cases[] = {
      {"nothing", {}},
      {"too short to keep", {outline({0, 0, 5, 5})}},
      {"a square", {outline({0, 0, 0, 8, 8, 8, 8, 0})}},
      {"a bow tie: no clean ear", {outline({0, 0, 0, 8, 8, 0, 8, 8})}},
      {"a slit that doubles back", {outline({0, 0, 0, 8, 4, 8, 4, 2, 4, 8, 8, 8, 8, 0})}},
      {"corners repeated", {outline({0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 0})}},
      {"a comb of narrow teeth",
       {outline({0, 0, 0, 6, 1, 6, 1, 1, 2, 1, 2, 6, 3, 6, 3, 1, 4, 1, 4, 6, 5, 6, 5, 1, 6, 1, 6, 6, 7, 6, 7, 0})}},
      {"two regions along a border",
       {outline({0, 0, 0, 10, 5, 10, 5, 0}, border), outline({5, 0, 5, 10, 10, 10, 10, 0})}},
      {"a border vertex at a lone triangle's tip", {outline({0, 0, 0, 6, 6, 0}, border)}},
      {"a fan around a border vertex",
       {outline({4, 4, 0, 4, 0, 8}), outline({4, 4, 0, 8, 4, 12}), outline({4, 4, 4, 12, 8, 8}),
        outline({4, 4, 8, 8, 8, 4})}},
  };
  // The fan's centre is a border vertex in every piece.
  for (auto& o : cases[9].outlines) o[3] = border;
  for (const Case& c : cases) {
    DrawnContours drawn(12);
    unsigned short reg = 1;
    for (const auto& o : c.outlines) drawn.add(o, reg++, RC_WALKABLE_AREA);
    for (int nvp : {3, 6}) ASSERT_GE(compare(drawn.set(), nvp, std::string(c.name) + ", nvp " + std::to_string(nvp)), 0);
  }
}

// Random walks on a small grid: outlines that cross themselves, touch,
// fold back and share corners with the outlines before them, some corners
// marked for removal.
TEST(Polygons, RandomOutlinesGiveRecastsMesh) {
  int warned = 0;
  for (unsigned seed = 1; seed <= 400; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> count(1, 6), len(3, 24), coord(0, 16), step(-3, 3), height(8, 14), flag(0, 9);
    DrawnContours drawn(16);
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
      std::vector<int> v;
      int x = coord(rng), z = coord(rng);
      const int m = len(rng);
      for (int k = 0; k < m; ++k) {
        v.insert(v.end(), {x, height(rng), z, flag(rng) < 3 ? RC_BORDER_VERTEX : 0});
        x = std::clamp(x + step(rng), 0, 16);
        z = std::clamp(z + step(rng), 0, 16);
      }
      drawn.add(std::move(v), static_cast<unsigned short>(1 + i % 3), static_cast<unsigned char>(1 + i % 2));
    }
    CountingContext probe;
    std::unique_ptr<rcPolyMesh, PolyMeshFree> mesh(rcAllocPolyMesh());
    rcBuildPolyMesh(&probe, drawn.set(), 6, *mesh);
    warned += probe.warnings > 0;
    for (int nvp : {3, 4, 6}) ASSERT_GE(compare(drawn.set(), nvp, "seed " + std::to_string(seed) + ", nvp " + std::to_string(nvp)), 0);
  }
  // Enough of them fail to triangulate to exercise that path.
  EXPECT_GT(warned, 20);
}

}  // namespace
}  // namespace platform
