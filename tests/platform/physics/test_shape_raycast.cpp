/*
 * Checks raycast_shape against a table of rays cast at boxes, a sphere and a capsule. Each row of
 * kRays becomes its own test: the parameterised body casts the ray, compares the hit flag, and
 * goes on to distance and normal only where a hit is expected. The row's name, cleaned up at
 * instantiation, becomes the test's suffix.
 */
#include <gtest/gtest.h>

#include "platform/physics/shape_raycast.h"

using namespace platform;

namespace {

struct RayCase {
  const char* name;
  ColliderShape shape;
  Vec3 origin, dir;
  float max_distance;
  bool hit;
  float distance;
  Vec3 normal;  // zero: not checked
};

const ColliderShape kBox = ColliderShape::of(OrientedBox{{0, 0, 0}, {0.5f, 0.5f, 0.5f}, {}});
// A quarter turn about y maps the cube onto itself, so its top stays at y = 0.5 and a ray falling
// from y = 5 still travels 4.5.
const ColliderShape kTurnedBox = ColliderShape::of(OrientedBox{{0, 0, 0}, {0.5f, 0.5f, 0.5f}, Quat::euler(0, 90, 0)});
const ColliderShape kSphere = ColliderShape::of(SphereShape{{0, 0, 0}, 0.5f});
const ColliderShape kCapsule = ColliderShape::of(CapsuleShape{{0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f});

// A ray that starts inside a shape counts as a miss. For the capsule's round end, the ray at y =
// 0.9 passes 0.4 above the cap's centre, so it enters sqrt(0.25 - 0.16) = 0.3 before the axis: 5 -
// 0.3 = 4.7.
const RayCase kRays[] = {
    {"box face", kBox, {0, 0, -5}, {0, 0, 1}, 100, true, 4.5f, {0, 0, -1}},
    {"box beyond reach", kBox, {0, 0, -5}, {0, 0, 1}, 4, false, 0, {}},
    {"box from inside", kBox, {0, 0, 0}, {0, 0, 1}, 100, false, 0, {}},
    {"box behind", kBox, {0, 0, 5}, {0, 0, 1}, 100, false, 0, {}},
    {"box passed beside", kBox, {0, 0.6f, -5}, {0, 0, 1}, 100, false, 0, {}},
    {"turned box top", kTurnedBox, {0.2f, 5, 0.1f}, {0, -1, 0}, 100, true, 4.5f, {0, 1, 0}},
    {"sphere", kSphere, {0, 0, -5}, {0, 0, 1}, 100, true, 4.5f, {0, 0, -1}},
    {"sphere missed", kSphere, {0, 0.6f, -5}, {0, 0, 1}, 100, false, 0, {}},
    {"sphere from inside", kSphere, {0, 0.1f, 0}, {0, 0, 1}, 100, false, 0, {}},
    {"capsule side", kCapsule, {-5, 0, 0}, {1, 0, 0}, 100, true, 4.5f, {-1, 0, 0}},
    {"capsule top", kCapsule, {0, 5, 0}, {0, -1, 0}, 100, true, 4, {0, 1, 0}},
    {"capsule round end", kCapsule, {-5, 0.9f, 0}, {1, 0, 0}, 100, true, 4.7f, {}},
    {"capsule from inside", kCapsule, {0, 0.8f, 0}, {1, 0, 0}, 100, false, 0, {}},
};

class ShapeRaycastTable : public ::testing::TestWithParam<RayCase> {};

TEST_P(ShapeRaycastTable, DistanceAndNormal) {
  const RayCase& c = GetParam();
  ShapeHit h;
  ASSERT_EQ(raycast_shape(c.shape, c.origin, c.dir, c.max_distance, h), c.hit);
  if (!c.hit) return;
  EXPECT_NEAR(h.distance, c.distance, 1e-4f);
  if (c.normal != Vec3{}) {
    EXPECT_NEAR(h.normal.x, c.normal.x, 1e-4f);
    EXPECT_NEAR(h.normal.y, c.normal.y, 1e-4f);
    EXPECT_NEAR(h.normal.z, c.normal.z, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(Rays, ShapeRaycastTable, ::testing::ValuesIn(kRays),
                         [](const ::testing::TestParamInfo<RayCase>& info) {
                           std::string n = info.param.name;
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // so "box face" becomes box_face.
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
