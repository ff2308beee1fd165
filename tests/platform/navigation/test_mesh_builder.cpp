#include "platform/navigation/navigation_mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace platform {
namespace {

constexpr Vec3 kNear{1, 2, 1};

NavigationBox box(Vec3 center, Vec3 size, Quat rotation = {}) { return {center, rotation, size * 0.5f}; }
// A floor whose top is at y = 0.
NavigationBox floor_box(float width, float length, Vec3 at = {}) {
  return box(at + Vec3{0, -0.5f, 0}, {width, 1, length});
}

float flat_distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class MeshBuilderTest : public ::testing::Test {
 protected:
  bool build(const std::vector<NavigationBox>& boxes) { return builder.build(settings, boxes, mesh, error); }
  NavigationBuildSettings settings;
  NavigationMeshBuilder builder;
  NavigationMesh mesh;
  std::string error;
};

TEST_F(MeshBuilderTest, FloorTopIsWalkableAndObstacleIsCutOut) {
  ASSERT_TRUE(build({floor_box(20, 20), box({0, 1, 0}, {2, 2, 2})})) << error;
  EXPECT_GT(mesh.polygon_count(), 0);

  Vec3 p;
  ASSERT_TRUE(mesh.nearest_point({6, 0.5f, 6}, kNear, p));
  EXPECT_NEAR(p.y, 0.0f, settings.cell_height * 1.5f) << "walkable at the floor's top";
  EXPECT_NEAR(flat_distance(p, {6, 0, 6}), 0.0f, 0.01f);

  // Asking from inside the obstacle lands outside it, clear by the agent radius.
  ASSERT_TRUE(mesh.nearest_point({0.2f, 0, 0}, {3, 3, 3}, p));
  EXPECT_GE(std::max(std::fabs(p.x), std::fabs(p.z)), 1.0f + settings.agent_radius - 0.1f);

  // Straight through would be 8; the walk goes round the obstacle.
  float around = mesh.path_length({-4, 0, 0}, {4, 0, 0}, kNear);
  EXPECT_GT(around, 8.3f);
  EXPECT_LT(around, 12.0f);
}

TEST_F(MeshBuilderTest, OnlyBoxesTallerThanTheClimbBlock) {
  struct Case {
    float height;
    bool blocks;
  } cases[] = {{0.3f, false}, {settings.max_climb - 0.05f, false}, {1.0f, true}, {3.0f, true}};
  for (const Case& c : cases) {
    // A wall across the whole floor: either stepped over or nothing leads past it.
    ASSERT_TRUE(build({floor_box(10, 30), box({0, c.height / 2, 0}, {10, c.height, 1})})) << error;
    float walk = mesh.path_length({0, 0, -8}, {0, 0, 8}, kNear);
    if (c.blocks)
      EXPECT_LT(walk, 0) << "height " << c.height;
    else
      EXPECT_NEAR(walk, 16, 0.5f) << "height " << c.height;
  }
}

TEST_F(MeshBuilderTest, BoxesAreSolidInside) {
  // A box is not a hollow shell: no walkable room inside a thick floor...
  ASSERT_TRUE(build({box({0, -2, 0}, {12, 4, 12})})) << error;
  Vec3 p;
  EXPECT_FALSE(mesh.nearest_point({0, -3.9f, 0}, {2, 0.5f, 2}, p)) << "found " << p.x << "," << p.y << "," << p.z;

  // ...nor under the roof of a wide block taller than an agent.
  ASSERT_TRUE(build({floor_box(20, 20), box({0, 2.5f, 0}, {6, 5, 6})})) << error;
  ASSERT_TRUE(mesh.nearest_point({0, 0, 0}, {4, 0.5f, 4}, p));
  EXPECT_GE(std::max(std::fabs(p.x), std::fabs(p.z)), 3.0f + settings.agent_radius - 0.3f);
}

TEST_F(MeshBuilderTest, ThinWallStillBlocks) {
  // Thinner than a cell: its faces still mark every cell they cross.
  ASSERT_TRUE(build({floor_box(10, 30), box({0, 1, 0}, {10, 2, 0.1f})})) << error;
  EXPECT_LT(mesh.path_length({0, 0, -8}, {0, 0, 8}, kNear), 0);
}

TEST_F(MeshBuilderTest, TurnedFloorsStayWalkableUpward) {
  // The level's path root is turned half round; a floor turned any way about
  // the vertical keeps its top walkable.
  for (float yaw : {0.0f, 90.0f, 180.0f, 37.0f}) {
    ASSERT_TRUE(build({box({0, -0.5f, 0}, {4, 1, 40}, Quat::euler(0, yaw, 0))})) << error << " yaw " << yaw;
    Vec3 end = Quat::euler(0, yaw, 0) * Vec3{0, 0, 18};
    Vec3 p;
    ASSERT_TRUE(mesh.nearest_point(end, kNear, p)) << "yaw " << yaw;
    EXPECT_NEAR(p.y, 0, settings.cell_height * 1.5f);
    EXPECT_NEAR(mesh.path_length(-end, end, kNear), 36, 0.5f) << "yaw " << yaw;
  }
}

TEST_F(MeshBuilderTest, LongPathAcrossManyTilesIsOneWalk) {
  // Pieces laid end to end, as the level does: tiles (built on several
  // threads at this length) must join up, and come out the same every time.
  std::vector<NavigationBox> boxes;
  for (int i = 0; i < 30; ++i) boxes.push_back(floor_box(12, 20, {0, 0, 10.0f + 20.0f * i}));
  ASSERT_TRUE(build(boxes)) << error;
  EXPECT_GT(mesh.tile_count(), 16);
  EXPECT_NEAR(mesh.path_length({0, 0, 2}, {0, 0, 598}, kNear), 596, 1.0f);
  const int polygons = mesh.polygon_count(), tiles = mesh.tile_count();
  ASSERT_TRUE(build(boxes)) << error;
  EXPECT_EQ(mesh.polygon_count(), polygons);
  EXPECT_EQ(mesh.tile_count(), tiles);
}

TEST_F(MeshBuilderTest, BadInputFailsWithReasonAndLeavesNoMesh) {
  struct Case {
    const char* what;
    std::vector<NavigationBox> boxes;
    void (*tweak)(NavigationBuildSettings&);
    const char* says;
  } cases[] = {
      {"no geometry", {}, nullptr, "no solid boxes"},
      {"zero cell size", {floor_box(10, 10)}, [](NavigationBuildSettings& s) { s.cell_size = 0; }, "cell_size"},
      {"vertical slope", {floor_box(10, 10)}, [](NavigationBuildSettings& s) { s.max_slope = 90; }, "max_slope"},
      {"tiny tiles", {floor_box(10, 10)}, [](NavigationBuildSettings& s) { s.tile_size = 4; }, "tile_size"},
      {"nan radius", {floor_box(10, 10)}, [](NavigationBuildSettings& s) { s.agent_radius = NAN; }, "agent_radius"},
      {"top narrower than an agent", {floor_box(0.6f, 0.6f)}, nullptr, "no walkable surface"},
      {"too steep", {box({0, 0, 0}, {10, 1, 10}, Quat::euler(60, 0, 0))}, nullptr, "no walkable surface"},
      {"absurdly far apart", {floor_box(10, 10), floor_box(10, 10, {1e9f, 0, 0})}, nullptr, "raise cell_size"},
  };
  for (const Case& c : cases) {
    settings = {};
    if (c.tweak) c.tweak(settings);
    ASSERT_TRUE(builder.build(NavigationBuildSettings{}, std::vector{floor_box(10, 10)}, mesh, error));  // a mesh to lose
    EXPECT_FALSE(build(c.boxes)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    EXPECT_FALSE(mesh.ready()) << c.what;
    EXPECT_EQ(mesh.polygon_count(), 0) << c.what;
  }
}

}  // namespace
}  // namespace platform
