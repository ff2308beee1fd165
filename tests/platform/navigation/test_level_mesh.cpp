// The mesh built over a real level's boxes must come out exactly as it did
// when the fixture was taken: every enemy's path, and so the game's
// transcripts, depend on each polygon and vertex. Build shortcuts (tiles
// skipped, triangles left out, steps of our own) have to keep this test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/navigation/navigation_mesh_builder.h"
#include "platform/navigation/box_file.h"

#include <DetourNavMeshQuery.h>

namespace platform {
namespace {


uint64_t fnv(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// One line per tile: its place, counts, and digests of its vertices, of its
// polygons (corners, neighbours, flags, area) and of its whole packed data.
std::string describe(const NavigationMesh& mesh) {
  std::string out;
  const dtNavMesh& nav = *mesh.detour_mesh();
  for (int i = 0; i < nav.getMaxTiles(); ++i) {
    const dtMeshTile* tile = nav.getTile(i);
    if (!tile || !tile->header) continue;
    const dtMeshHeader& h = *tile->header;
    uint64_t polys = 1469598103934665603ull;
    for (int p = 0; p < h.polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      polys = fnv(poly.verts, sizeof poly.verts, polys);
      polys = fnv(poly.neis, sizeof poly.neis, polys);
      polys = fnv(&poly.flags, sizeof poly.flags, polys);
      polys = fnv(&poly.vertCount, sizeof poly.vertCount, polys);
      polys = fnv(&poly.areaAndtype, sizeof poly.areaAndtype, polys);
    }
    char line[160];
    std::snprintf(line, sizeof line, "%d,%d polys %d verts %d %016llx %016llx %016llx\n", h.x, h.y, h.polyCount,
                  h.vertCount, static_cast<unsigned long long>(fnv(tile->verts, sizeof(float) * 3 * h.vertCount)),
                  static_cast<unsigned long long>(polys),
                  static_cast<unsigned long long>(fnv(tile->data, static_cast<size_t>(tile->dataSize))));
    out += line;
  }
  return out;
}

std::vector<NavigationBox> level_boxes() { return test_data::level25_boxes(); }

// The level's surface settings.
NavigationBuildSettings level_settings() {
  NavigationBuildSettings settings;
  settings.agent_radius = 0.4f;
  return settings;
}

TEST(LevelMesh, BuildsTheSameMeshAsBefore) {
  const std::vector<NavigationBox> boxes = level_boxes();
  ASSERT_EQ(boxes.size(), 81u);
  const NavigationBuildSettings settings = level_settings();

  // The same path turned off the axes too: faces that no longer line up
  // with the cells are where a shortcut in the rasterizing would show.
  struct Case {
    const char* name;
    float yaw;
    const char* expected;
  } cases[] = {
      {"as laid", 0,
       "0,0 polys 18 verts 30 8b1340b94d404a5b 8d4453f8c907765a 31f2435901c36f9e\n"
       "0,1 polys 39 verts 70 22a21f2d968adf7e 9ba0382546e47f0d 7c10c5a96343b863\n"
       "0,2 polys 61 verts 94 9aca89961b2ad0f2 cd7ae011e40d7dd9 a1a217a7d9746374\n"
       "0,3 polys 48 verts 75 0bd2e3352a35e3f5 43cff267f899dee4 31e71f796dd8db6e\n"
       "0,4 polys 56 verts 97 4c16f2244d780b0e e2f604888fe0ea70 26051790bf7d3700\n"
       "0,5 polys 52 verts 86 903666cec4280947 04c79db25072e83b 24934b81366af80f\n"
       "0,6 polys 36 verts 62 f8e2553bb425b0fd a08851553351d5eb 6e8ed9f96e97ff78\n"},
      {"turned 37 degrees", 37,
       "0,0 polys 89 verts 150 8a140ac327bfc8fa 403dfbd822fc3d18 caa5f7e5d5db0c70\n"
       "1,0 polys 2 verts 6 d553dca5554b711b de978e739ba79e48 5e486816c550ff53\n"
       "0,1 polys 21 verts 42 e1187a7023a88ecf 28f3dc2e640d4008 f01a7386fbfa3f24\n"
       "1,1 polys 105 verts 185 a9aa061556d927c3 fbb4ed66aadfa132 547255f0f50ad44e\n"
       "1,2 polys 48 verts 80 0e495efa4fedb5f3 b8cc092def6675b1 096f7e0171bc1c0d\n"
       "2,2 polys 86 verts 155 2faa968c971a02d7 4eb9b71de18785d9 0636ac6ab6ed4fbb\n"
       "2,3 polys 72 verts 124 2ea5092bbcd15ea4 a9595534848e9d94 116ca9f4966219cd\n"
       "3,3 polys 49 verts 92 b0c23012a9c0f103 d3997e5fc97c1713 110473273b51d642\n"
       "3,4 polys 99 verts 177 381815b769631f84 3e119865ef36658b fa128598b2b87579\n"
       "4,4 polys 23 verts 44 8f041f6c3839db96 4d8c2a2c9517163f 961e28b8cd93d16e\n"
       "3,5 polys 4 verts 8 dfca505e5c9dba13 6a365ccee09ec266 8345aff1883f49c2\n"
       "4,5 polys 104 verts 195 62c50b38ae9d1c35 c81157c3f5dd1b27 904a1c75d3c45754\n"},
  };
  for (const Case& c : cases) {
    std::vector<NavigationBox> turned = boxes;
    const Quat turn = Quat::euler(0, c.yaw, 0);
    for (NavigationBox& b : turned) {
      b.center = turn * b.center;
      b.rotation = turn * b.rotation;
    }
    NavigationMeshBuilder builder;
    NavigationMesh mesh;
    std::string error;
    ASSERT_TRUE(builder.build(settings, c.yaw == 0 ? boxes : turned, mesh, error)) << c.name << ": " << error;
    EXPECT_EQ(describe(mesh), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// nearest_point against one plain wide look of the mesh query, on a grid of
// points over the level and off it: on the floor, inside hurdles and walls,
// beside the path, above and below it.
TEST(LevelMesh, NearestPointFindsWhatAWideLookFinds) {
  NavigationMeshBuilder builder;
  NavigationMesh mesh;
  std::string error;
  ASSERT_TRUE(builder.build(level_settings(), level_boxes(), mesh, error)) << error;
  struct Reach {
    Vec3 half;
  } reaches[] = {{{3, 3, 3}}, {{1.5f, 0.5f, 4}}, {{0.8f, 2, 0.8f}}};
  int checked = 0, found = 0;
  for (const Reach& r : reaches)
    for (float y : {-1.5f, 0.0f, 0.6f, 2.5f, 5.0f})
      for (float z = -4; z < 222; z += 0.61f)
        for (float x = -9; x <= 9; x += 0.37f) {
          const float c[3] = {x, y, z}, e[3] = {r.half.x, r.half.y, r.half.z};
          dtPolyRef want = 0;
          float want_at[3] = {};
          ASSERT_TRUE(dtStatusSucceed(mesh.query()->findNearestPoly(c, e, &mesh.filter(), &want, want_at)));
          Vec3 at;
          dtPolyRef ref = 0;
          const bool got = mesh.nearest_point({x, y, z}, r.half, at, &ref);
          ++checked;
          ASSERT_EQ(got, want != 0) << x << "," << y << "," << z;
          if (!got) continue;
          ++found;
          ASSERT_EQ(ref, want) << x << "," << y << "," << z;
          ASSERT_EQ(at.x, want_at[0]);
          ASSERT_EQ(at.y, want_at[1]);
          ASSERT_EQ(at.z, want_at[2]);
        }
  EXPECT_GT(found, checked / 4);
  EXPECT_LT(found, checked);
}

// The whole build both ways, over the level's boxes as laid and turned and
// over random box sets, turned, tilted and stacked: the packed tiles must
// be byte for byte the same.
std::vector<NavigationBox> random_boxes(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> pos(-30, 30), size(0.3f, 6), low(0.05f, 1.2f), angle(-40, 40);
  std::vector<NavigationBox> boxes;
  boxes.push_back({{0, -0.5f, 0}, Quat::euler(0, seed % 2 ? 0.0f : 20.0f, 0), {34, 0.5f, 34}});
  for (int i = 0; i < 60; ++i) {
    const bool tilted = i % 7 == 0;
    const Quat rot = Quat::euler(tilted ? angle(rng) * 0.5f : 0, angle(rng), 0);
    boxes.push_back({{pos(rng), low(rng), pos(rng)}, rot, {size(rng), low(rng), size(rng)}});
  }
  return boxes;
}

void expect_same_tiles(const NavigationBuildSettings& settings, const std::vector<NavigationBox>& boxes,
                       const std::string& what) {
  NavigationMeshBuilder ours, theirs;
  theirs.recast_steps = true;
  NavigationMesh a, b;
  std::string error;
  ASSERT_TRUE(ours.build(settings, boxes, a, error)) << what << ": " << error;
  ASSERT_TRUE(theirs.build(settings, boxes, b, error)) << what << ": " << error;
  const dtNavMesh& ma = *a.detour_mesh();
  const dtNavMesh& mb = *b.detour_mesh();
  ASSERT_EQ(ma.getMaxTiles(), mb.getMaxTiles()) << what;
  int tiles = 0;
  for (int i = 0; i < ma.getMaxTiles(); ++i) {
    const dtMeshTile* ta = ma.getTile(i);
    const dtMeshTile* tb = mb.getTile(i);
    ASSERT_EQ(ta->dataSize, tb->dataSize) << what << ", tile " << i;
    if (!ta->data) continue;
    ++tiles;
    ASSERT_EQ(std::memcmp(ta->data, tb->data, static_cast<size_t>(ta->dataSize)), 0) << what << ", tile " << i;
  }
  EXPECT_GT(tiles, 1) << what;
}

TEST(LevelMesh, TilesMatchRecastsOwnSteps) {
  for (float yaw : {0.0f, 37.0f, 90.0f}) {
    std::vector<NavigationBox> boxes = level_boxes();
    const Quat turn = Quat::euler(0, yaw, 0);
    for (NavigationBox& b : boxes) {
      b.center = turn * b.center;
      b.rotation = turn * b.rotation;
    }
    expect_same_tiles(level_settings(), boxes, "level turned " + std::to_string(yaw));
  }
  for (unsigned seed = 1; seed <= 12; ++seed) {
    NavigationBuildSettings settings;
    settings.agent_radius = seed % 3 == 0 ? 1.0f : 0.4f;
    settings.tile_size = seed % 2 ? 48 : 64;
    expect_same_tiles(settings, random_boxes(seed), "seed " + std::to_string(seed));
  }
}

}  // namespace
}  // namespace platform
