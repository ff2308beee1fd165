// Our bounded path search against the mesh query's sliced one: every enemy's
// path, and so the game's transcripts, come from these plans, so each result
// must be the query's to the polygon and the status bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourNode.h>

#include "platform/navigation/navigation_mesh_builder.h"
#include "platform/navigation/box_file.h"
#include "platform/navigation/path_search.h"

namespace platform {
namespace {


std::vector<NavigationBox> level_boxes(float yaw) {
  std::vector<NavigationBox> boxes = test_data::level25_boxes();
  const Quat turn = Quat::euler(0, yaw, 0);
  for (NavigationBox& b : boxes) {
    b.center = turn * b.center;
    b.rotation = turn * b.rotation;
  }
  return boxes;
}

// A wide floor strewn with hurdles and walls with gaps, and a raised
// platform no ramp reaches: dead ends, detours, ties between equal ways
// around a hurdle, and goals no search can reach.
std::vector<NavigationBox> hurdle_boxes() {
  std::vector<NavigationBox> boxes;
  const Quat none{0, 0, 0, 1};
  boxes.push_back({{0, -0.5f, 40}, none, {20, 0.5f, 45}});
  for (int i = 0; i < 24; ++i) {
    const float x = -15.0f + static_cast<float>((i * 7) % 11) * 3.0f;
    const float z = 2.0f + static_cast<float>(i) * 3.3f;
    boxes.push_back({{x, 1, z}, Quat::euler(0, static_cast<float>(i * 23 % 90), 0), {1.2f, 1, 0.6f}});
  }
  // Walls across the floor, each with one gap.
  for (int w = 0; w < 4; ++w) {
    const float z = 15.0f + static_cast<float>(w) * 18.0f;
    const float gap = w % 2 ? 12.0f : -12.0f;
    boxes.push_back({{(gap - 20) / 2 - 1, 1.5f, z}, none, {(gap + 20) / 2 - 1, 1.5f, 0.5f}});
    boxes.push_back({{(gap + 20) / 2 + 1, 1.5f, z}, none, {(20 - gap) / 2 - 1, 1.5f, 0.5f}});
  }
  boxes.push_back({{0, 3.5f, 95}, none, {6, 0.5f, 6}});
  return boxes;
}

std::mt19937 rng_state(7);
float rand01() { return static_cast<float>(rng_state() >> 8) * (1.0f / 16777216.0f); }

struct Pick {
  dtPolyRef ref;
  float pos[3];
};

struct Tally {
  int found = 0, partial = 0, failed = 0, out_of_nodes = 0, too_small = 0;
};

// One search both ways; every returned polygon, the count and the status
// must agree.
void compare(PathSearch& ours, dtNavMeshQuery& query, const dtQueryFilter& filter, const Pick& a, const Pick& b,
             int iterations, int max_path, Tally& tally) {
  dtPolyRef want[300], got[300];
  int want_n = -1, got_n = -2;
  const dtStatus want_st = PathSearch::query_find_path(query, a.ref, b.ref, a.pos, b.pos, &filter, iterations, want,
                                                       &want_n, max_path);
  const dtStatus got_st = ours.find_path(a.ref, b.ref, a.pos, b.pos, &filter, iterations, got, &got_n, max_path);
  ASSERT_EQ(got_st, want_st) << "from " << a.ref << " to " << b.ref << " at " << iterations;
  ASSERT_EQ(got_n, want_n) << "from " << a.ref << " to " << b.ref << " at " << iterations;
  for (int i = 0; i < want_n; ++i) ASSERT_EQ(got[i], want[i]) << "polygon " << i << " of " << want_n;
  if (dtStatusFailed(want_st)) ++tally.failed;
  else if (want_st & DT_PARTIAL_RESULT) ++tally.partial;
  else ++tally.found;
  if (want_st & DT_OUT_OF_NODES) ++tally.out_of_nodes;
  if (want_st & DT_BUFFER_TOO_SMALL) ++tally.too_small;
}

struct QueryDeleter {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

struct MeshCase {
  const char* name;
  std::vector<NavigationBox> boxes;
  NavigationBuildSettings settings;
};

std::vector<MeshCase> mesh_cases() {
  NavigationBuildSettings level;
  level.agent_radius = 0.4f;
  NavigationBuildSettings fine = level;
  fine.cell_size = 0.25f;
  fine.tile_size = 48;
  return {{"level 25 as laid", level_boxes(0), level},
          {"level 25 turned 37 degrees", level_boxes(37), level},
          {"hurdles, fine cells", hurdle_boxes(), fine}};
}

TEST(PathSearch, ReturnsWhatTheQueryReturns) {
  for (const MeshCase& m : mesh_cases()) {
    SCOPED_TRACE(m.name);
    NavigationMeshBuilder builder;
    NavigationMesh mesh;
    std::string error;
    ASSERT_TRUE(builder.build(m.settings, m.boxes, mesh, error)) << error;
    ASSERT_TRUE(mesh.search()->covers());
    dtNavMeshQuery& query = *mesh.query();
    const dtQueryFilter& filter = mesh.filter();

    // A second search with a small node budget, on a query of its own.
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> small(dtAllocNavMeshQuery());
    ASSERT_TRUE(dtStatusSucceed(small->init(mesh.detour_mesh(), 48)));
    PathSearch small_search;
    small_search.build(*mesh.detour_mesh(), *small, filter);
    ASSERT_TRUE(small_search.covers());

    rng_state.seed(11);
    Tally tally;
    for (int pair = 0; pair < 7000; ++pair) {
      Pick p[2];
      for (Pick& k : p) {
        ASSERT_TRUE(dtStatusSucceed(query.findRandomPoint(&filter, rand01, &k.ref, k.pos)));
        // Crowd positions are not always right on the surface.
        if (pair % 3 == 0) {
          k.pos[0] += rand01() - 0.5f;
          k.pos[1] += rand01() - 0.5f;
          k.pos[2] += rand01() - 0.5f;
        }
      }
      // Now and then a pair near each other, or within one polygon.
      if (pair % 10 == 0) p[1].ref = p[0].ref;
      // The crowd's bound, and others.
      for (int iterations : {256, 1, 5, 40, 1000}) {
        compare(*mesh.search(), query, filter, p[0], p[1], iterations, 255, tally);
        if (pair % 4 == 0) compare(*mesh.search(), query, filter, p[0], p[1], iterations, 12, tally);
      }
      compare(small_search, *small, filter, p[0], p[1], 256, 255, tally);
      if (testing::Test::HasFatalFailure()) return;
    }
    // Every kind of outcome came up.
    EXPECT_GT(tally.found, 5000);
    EXPECT_GT(tally.partial, 5000);
    EXPECT_GT(tally.out_of_nodes, 500);
    EXPECT_GT(tally.too_small, 500);
  }
}

// Inputs the search refuses, or answers without searching.
TEST(PathSearch, EdgeInputsAsTheQuery) {
  NavigationMeshBuilder builder;
  NavigationMesh mesh;
  std::string error;
  NavigationBuildSettings settings;
  settings.agent_radius = 0.4f;
  ASSERT_TRUE(builder.build(settings, hurdle_boxes(), mesh, error)) << error;
  const dtQueryFilter& filter = mesh.filter();
  rng_state.seed(3);
  Pick a, b;
  ASSERT_TRUE(dtStatusSucceed(mesh.query()->findRandomPoint(&filter, rand01, &a.ref, a.pos)));
  ASSERT_TRUE(dtStatusSucceed(mesh.query()->findRandomPoint(&filter, rand01, &b.ref, b.pos)));
  ASSERT_NE(a.ref, b.ref);
  const float nan = std::nanf("");
  Pick far = b;
  far.pos[0] = nan;
  struct Case {
    const char* name;
    dtPolyRef from, to;
    const Pick* at;
    const Pick* goal;
    int iterations, max_path;
  } cases[] = {
      {"no start polygon", 0, b.ref, &a, &b, 256, 255},
      {"no end polygon", a.ref, 0, &a, &b, 256, 255},
      {"a stale polygon", a.ref ^ (dtPolyRef{1} << 20), b.ref, &a, &b, 256, 255},
      {"an end point not a number", a.ref, b.ref, &a, &far, 256, 255},
      {"no room for a path", a.ref, b.ref, &a, &b, 256, 0},
      {"one polygon", a.ref, a.ref, &a, &b, 256, 1},
      {"no steps", a.ref, b.ref, &a, &b, 0, 255},
      {"room for one", a.ref, b.ref, &a, &b, 256, 1},
  };
  for (const Case& c : cases) {
    Tally tally;
    Pick from = *c.at, to = *c.goal;
    from.ref = c.from;
    to.ref = c.to;
    compare(*mesh.search(), *mesh.query(), filter, from, to, c.iterations, c.max_path, tally);
    if (testing::Test::HasFatalFailure()) FAIL() << c.name;
  }
}

// Each link's node position against the query's own: the nodes a single
// step of its search leaves around a polygon. Counts the links, and those
// across a tile seam that cover only part of their edge.
void check_midpoints(NavigationMesh& mesh, int& links, int& clamped) {
  const dtNavMesh& nav = *mesh.detour_mesh();
  dtNavMeshQuery& query = *mesh.query();
  std::vector<dtPolyRef> all;
  for (int i = 0; i < nav.getMaxTiles(); ++i) {
    const dtMeshTile* tile = nav.getTile(i);
    if (tile && tile->header)
      for (int ip = 0; ip < tile->header->polyCount; ++ip)
        all.push_back(nav.getPolyRefBase(tile) | static_cast<dtPolyRef>(ip));
  }
  ASSERT_GT(all.size(), 1u);
  links = clamped = 0;
  int seq = -1;
  for (int i = 0; i < nav.getMaxTiles(); ++i) {
    const dtMeshTile* tile = nav.getTile(i);
    if (!tile || !tile->header) continue;
    for (int ip = 0; ip < tile->header->polyCount; ++ip) {
      ++seq;
      const dtPolyRef from = nav.getPolyRefBase(tile) | static_cast<dtPolyRef>(ip);
      const dtPoly& poly = tile->polys[ip];
      if (poly.firstLink == DT_NULL_LINK) continue;
      // Any other polygon as the goal.
      const dtPolyRef goal = all[static_cast<size_t>(seq + 1) % all.size()];
      const float at[3] = {0, 0, 0};
      ASSERT_FALSE(dtStatusFailed(query.initSlicedFindPath(from, goal, at, at, &mesh.filter())));
      query.updateSlicedFindPath(1, nullptr);
      for (unsigned int k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
        const dtLink& link = tile->links[k];
        const dtNode* node = query.getNodePool()->findNode(link.ref, 0);
        ASSERT_NE(node, nullptr);
        float mid[3];
        ASSERT_TRUE(mesh.search()->edge_midpoint(from, link.ref, mid));
        ASSERT_EQ(mid[0], node->pos[0]);
        ASSERT_EQ(mid[1], node->pos[1]);
        ASSERT_EQ(mid[2], node->pos[2]);
        ++links;
        if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)) ++clamped;
      }
      int n = 0;
      dtPolyRef path[4];
      query.finalizeSlicedFindPath(path, &n, 4);
    }
  }
}

TEST(PathSearch, EdgeMidpointsAreTheQuerys) {
  for (const MeshCase& m : mesh_cases()) {
    SCOPED_TRACE(m.name);
    NavigationMeshBuilder builder;
    NavigationMesh mesh;
    std::string error;
    ASSERT_TRUE(builder.build(m.settings, m.boxes, mesh, error)) << error;
    int links = 0, clamped = 0;
    check_midpoints(mesh, links, clamped);
    EXPECT_GT(links, 400);
  }
}

// Two tiles of square cells, the second with coarser cells than the first,
// so the links across their seam cover parts of edges; a few cells left
// out. Centres on a grid give many equal totals: where the open list's
// order and the tie rules show.
struct GridTile {
  int tx;
  float cs;
  int columns, rows, cell_w, cell_h;  // cell size in units of cs
  std::vector<int> holes;
};

bool add_grid_tile(dtNavMesh& nav, const GridTile& g) {
  std::vector<unsigned short> verts, polys;
  std::vector<unsigned short> flags;
  std::vector<unsigned char> areas;
  const int nvp = 6;
  auto vert = [&](int x, int z) {
    verts.insert(verts.end(), {static_cast<unsigned short>(x * g.cell_w), 0, static_cast<unsigned short>(z * g.cell_h)});
    return static_cast<unsigned short>(verts.size() / 3 - 1);
  };
  auto is_hole = [&](int cx, int cz) {
    for (int h : g.holes)
      if (h == cz * g.columns + cx) return true;
    return false;
  };
  std::vector<int> index(static_cast<size_t>(g.columns * g.rows), -1);
  int count = 0;
  for (int cz = 0; cz < g.rows; ++cz)
    for (int cx = 0; cx < g.columns; ++cx)
      if (!is_hole(cx, cz)) index[static_cast<size_t>(cz * g.columns + cx)] = count++;
  auto nei = [&](int cx, int cz, unsigned short outside) -> unsigned short {
    if (cx < 0 || cz < 0 || cx >= g.columns || cz >= g.rows) return outside;
    const int i = index[static_cast<size_t>(cz * g.columns + cx)];
    return i < 0 ? 0xffff : static_cast<unsigned short>(i);
  };
  for (int cz = 0; cz < g.rows; ++cz)
    for (int cx = 0; cx < g.columns; ++cx) {
      if (is_hole(cx, cz)) continue;
      const unsigned short v[4] = {vert(cx, cz), vert(cx, cz + 1), vert(cx + 1, cz + 1), vert(cx + 1, cz)};
      // Neighbours across each edge: x-, z+, x+, z-; the seam is x+ of the
      // first tile and x- of the second.
      const unsigned short n[4] = {nei(cx - 1, cz, g.tx == 1 ? 0x8000 : 0xffff), nei(cx, cz + 1, 0xffff),
                                   nei(cx + 1, cz, g.tx == 0 ? 0x8002 : 0xffff), nei(cx, cz - 1, 0xffff)};
      for (int j = 0; j < nvp; ++j) polys.push_back(j < 4 ? v[j] : 0xffff);
      for (int j = 0; j < nvp; ++j) polys.push_back(j < 4 ? n[j] : 0xffff);
      // Some cells cheap to cross (area 1), some marked 2 for filters to
      // leave out.
      const int at = cz * g.columns + cx;
      flags.push_back(at % 13 == 4 ? 3 : 1);
      areas.push_back(at % 5 == 2 || at % 7 == 1 ? 1 : 0);
    }
  dtNavMeshCreateParams p{};
  p.verts = verts.data();
  p.vertCount = static_cast<int>(verts.size() / 3);
  p.polys = polys.data();
  p.polyFlags = flags.data();
  p.polyAreas = areas.data();
  p.polyCount = count;
  p.nvp = nvp;
  p.tileX = g.tx;
  p.bmin[0] = 8.0f * static_cast<float>(g.tx);
  p.bmax[0] = p.bmin[0] + 8;
  p.bmax[1] = 1;
  p.bmax[2] = 8;
  p.walkableHeight = 2;
  p.walkableClimb = 0.5f;
  p.cs = g.cs;
  p.ch = 0.1f;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return false;
  return dtStatusSucceed(nav.addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr));
}

bool grid_mesh(NavigationMesh& mesh) {
  dtNavMesh* nav = dtAllocNavMesh();
  dtNavMeshParams params{};
  params.tileWidth = params.tileHeight = 8;
  params.maxTiles = 4;
  params.maxPolys = 128;
  if (!nav || dtStatusFailed(nav->init(&params))) return false;
  const bool ok = add_grid_tile(*nav, {0, 1.0f, 8, 8, 1, 1, {10, 11, 19, 27, 36, 44, 45, 53}}) &&
                  add_grid_tile(*nav, {1, 1.0f / 3, 4, 3, 6, 8, {5}});
  return mesh.adopt(nav, 0, 2) && ok;
}

TEST(PathSearch, TiesOnAGridAsTheQuery) {
  NavigationMesh mesh;
  ASSERT_TRUE(grid_mesh(mesh));
  ASSERT_TRUE(mesh.search()->covers());
  int links = 0, clamped = 0;
  check_midpoints(mesh, links, clamped);
  EXPECT_GT(clamped, 4);

  // Every pair of cell centres, and of cell corners.
  const dtNavMesh& nav = *mesh.detour_mesh();
  std::vector<Pick> picks;
  for (int i = 0; i < nav.getMaxTiles(); ++i) {
    const dtMeshTile* tile = nav.getTile(i);
    if (!tile || !tile->header) continue;
    for (int ip = 0; ip < tile->header->polyCount; ++ip) {
      const dtPoly& poly = tile->polys[ip];
      Pick centre{nav.getPolyRefBase(tile) | static_cast<dtPolyRef>(ip), {0, 0, 0}};
      for (int k = 0; k < poly.vertCount; ++k)
        for (int c = 0; c < 3; ++c) centre.pos[c] += tile->verts[poly.verts[k] * 3 + c] * 0.25f;
      picks.push_back(centre);
      Pick corner = centre;
      dtVcopy(corner.pos, &tile->verts[poly.verts[0] * 3]);
      picks.push_back(corner);
    }
  }
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> small(dtAllocNavMeshQuery());
  ASSERT_TRUE(dtStatusSucceed(small->init(mesh.detour_mesh(), 20)));
  PathSearch small_search;
  small_search.build(*mesh.detour_mesh(), *small, mesh.filter());
  // Cheap cells make the heuristic overshoot, so closed cells are opened
  // again and open ones moved up; cells marked 2 are left out.
  dtQueryFilter cheap;
  cheap.setAreaCost(1, 0.3f);
  cheap.setExcludeFlags(2);
  PathSearch cheap_search;
  cheap_search.build(*mesh.detour_mesh(), *mesh.query(), cheap);
  Tally tally;
  for (const Pick& a : picks)
    for (const Pick& b : picks) {
      for (int iterations : {256, 2, 9, 30}) {
        compare(*mesh.search(), *mesh.query(), mesh.filter(), a, b, iterations, 255, tally);
        compare(cheap_search, *mesh.query(), cheap, a, b, iterations, 255, tally);
      }
      compare(*mesh.search(), *mesh.query(), mesh.filter(), a, b, 256, 7, tally);
      compare(small_search, *small, mesh.filter(), a, b, 256, 255, tally);
      if (testing::Test::HasFatalFailure()) return;
    }
  EXPECT_GT(tally.found, 10000);
  EXPECT_GT(tally.out_of_nodes, 1000);
}

}  // namespace
}  // namespace platform
