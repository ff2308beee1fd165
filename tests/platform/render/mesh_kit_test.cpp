#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "platform/core/assets.h"
#include "platform/render/mesh_kit.h"

namespace platform {
namespace {

const char* const kNames[] = {"squad:1", "squad:2", "squad:3", "squad:4",   "squad:5",    "squad:6",
                              "squad:7", "turret",  "enemy",   "barrier",   "gate:up",    "gate:down",
                              "gate:frame", "floor", "kerb",   "finish",    "tracer",     "shadow"};

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Every named mesh is made, indexed within its vertices, with unit normals,
// and every triangle faces the way its normals point (the renderer culls
// the others, so a flipped one would be a hole).
TEST(MeshKit, EveryNamedMeshIsWellFormed) {
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    std::shared_ptr<Mesh> m = named_mesh(name);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, name);
    const MeshData& d = m->data;
    ASSERT_FALSE(d.indices.empty());
    ASSERT_EQ(d.indices.size() % 3, 0u);
    for (uint32_t i : d.indices) ASSERT_LT(i, d.vertices.size());
    for (const MeshVertex& v : d.vertices) {
      ASSERT_TRUE(finite(v.position));
      ASSERT_NEAR(v.normal.length(), 1, 1e-3f);
    }
    for (size_t i = 0; i < d.indices.size(); i += 3) {
      const MeshVertex &a = d.vertices[d.indices[i]], &b = d.vertices[d.indices[i + 1]],
                       &c = d.vertices[d.indices[i + 2]];
      Vec3 face = cross(b.position - a.position, c.position - a.position);
      ASSERT_GE(dot(face, a.normal + b.normal + c.normal), 0) << "triangle " << i / 3;
    }
    EXPECT_EQ(named_mesh(name), m) << "made once, then shared";
  }
}

TEST(MeshKit, UnknownNamesGiveNothing) {
  for (const char* name : {"", "squad", "squad:0", "squad:8", "squad:12", "gate", "Enemy"})
    EXPECT_EQ(named_mesh(name), nullptr) << name;
  EXPECT_EQ(resolve_asset<Mesh>("squad:9"), nullptr);
  EXPECT_EQ(resolve_asset<Mesh>("squad:3"), named_mesh("squad:3")) << "scene files reach the kit by name";
}

// The seven characters must tell apart at a glance: each has its own
// colours, and its own shape (the weapon).
TEST(MeshKit, TheSevenCharactersDifferInColourAndShape) {
  std::set<std::string> palettes;
  std::set<size_t> sizes;
  for (int n = 1; n <= 7; ++n) {
    const MeshData& d = named_mesh("squad:" + std::to_string(n))->data;
    std::set<std::string> colours;
    for (const MeshVertex& v : d.vertices)
      colours.insert(std::to_string(static_cast<int>(v.color.r * 100)) + "," +
                     std::to_string(static_cast<int>(v.color.g * 100)) + "," +
                     std::to_string(static_cast<int>(v.color.b * 100)));
    std::string palette;
    for (const std::string& c : colours) palette += c + ";";
    palettes.insert(palette);
    sizes.insert(d.vertices.size());
  }
  EXPECT_EQ(palettes.size(), 7u);
  EXPECT_GE(sizes.size(), 6u) << "at most two weapons of one vertex count";
}

// Runners' legs swing, in opposite pairs about a joint above the feet; the
// level's meshes stand still.
TEST(MeshKit, RunnersHaveSwingingLimbsAndTheLevelDoesNot) {
  for (const char* name : {"squad:1", "squad:6", "enemy"}) {
    SCOPED_TRACE(name);
    bool forward = false, back = false;
    for (const MeshVertex& v : named_mesh(name)->data.vertices) {
      if (v.swing.x > 0) forward = true;
      if (v.swing.x < 0) back = true;
      if (v.swing.x != 0) EXPECT_GT(v.swing.y, 0.3f);
    }
    EXPECT_TRUE(forward && back);
  }
  for (const char* name : {"barrier", "floor", "turret", "gate:up"})
    for (const MeshVertex& v : named_mesh(name)->data.vertices) ASSERT_EQ(v.swing.x, 0) << name;
}

// Meshes that fill a collider's unit box stay inside it (what shows is what
// blocks), and the floor brings its own repeating texture.
TEST(MeshKit, UnitBoxMeshesFitTheirColliders) {
  for (const char* name : {"barrier", "floor", "kerb", "finish"}) {
    SCOPED_TRACE(name);
    for (const MeshVertex& v : named_mesh(name)->data.vertices) {
      SCOPED_TRACE(v.position.x);
      EXPECT_LE(std::fabs(v.position.x), 0.5f + 1e-4f);
      EXPECT_LE(std::fabs(v.position.z), 0.5f + 1e-4f);
      EXPECT_LE(v.position.y, 0.505f) << "paint may lie just on top";
      EXPECT_GE(v.position.y, -0.5f - 1e-4f);
    }
  }
  std::shared_ptr<Mesh> floor = named_mesh("floor");
  ASSERT_NE(floor->texture, nullptr);
  EXPECT_EQ(floor->texture->rgba.size(), static_cast<size_t>(floor->texture->width * floor->texture->height * 4));
  float widest = 0;
  for (const MeshVertex& v : floor->data.vertices) widest = std::max(widest, v.uv.y);
  EXPECT_GT(widest, 1) << "the top tiles";
}

TEST(MeshBuilder, ShapesFaceOutward) {
  MeshData d;
  MeshBuilder b(d);
  b.color = {1, 0, 0, 1};
  b.box({1, 2, 3}, {2, 2, 2}, Quat::euler(0, 45, 0));
  b.tube({0, 0, 0}, {0, 0, 2}, 0.5f, 0.0f, 8);
  b.ball({0, 5, 0}, {1, 2, 1});
  ASSERT_FALSE(d.indices.empty());
  for (size_t i = 0; i < d.indices.size(); i += 3) {
    const MeshVertex &a = d.vertices[d.indices[i]], &b2 = d.vertices[d.indices[i + 1]],
                     &c = d.vertices[d.indices[i + 2]];
    ASSERT_GE(dot(cross(b2.position - a.position, c.position - a.position), a.normal + b2.normal + c.normal), 0);
  }
  for (const MeshVertex& v : d.vertices) EXPECT_EQ(v.color, (Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace platform
