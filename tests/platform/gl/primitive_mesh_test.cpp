/*
 * Checks the vertices and indices that build_primitive() makes, with no GL context needed. One
 * test runs for each row of a shape table: it measures the bounds while checking normals and
 * texture coordinates, then walks the indices three at a time to check the winding. A second test
 * fixes which way the two flat shapes face, since a plane turned over as a whole would still pass
 * the first.
 */
#include "platform/gl/primitive_mesh.h"

#include <gtest/gtest.h>

namespace platform::gl {
namespace {

struct ShapeSize {
  PrimitiveShape shape;
  Vec3 min, max;
  bool closed;  // a solid: every normal points away from the middle
};

class PrimitiveMeshTest : public ::testing::TestWithParam<ShapeSize> {};

TEST_P(PrimitiveMeshTest, HasDocumentedSizeOutwardNormalsAndFrontFacingWinding) {
  const ShapeSize& c = GetParam();
  MeshData m = build_primitive(c.shape);
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);

  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const MeshVertex& v : m.vertices) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    EXPECT_NEAR(v.normal.length(), 1, 1e-4f);
    EXPECT_GE(v.uv.x, 0);
    EXPECT_LE(v.uv.x, 1);
    EXPECT_GE(v.uv.y, 0);
    EXPECT_LE(v.uv.y, 1);
    // The solids are centred on the origin, so the position itself serves as the outward
    // direction. On a flat shape the two are at right angles: (0, 1, 0) with (5, 0, 5) gives 0,
    // which would fail.
    if (c.closed) {
      EXPECT_GT(dot(v.normal, v.position), 0) << "normal points inward";
    }
  }
  for (Vec3 d : {lo - c.min, hi - c.max}) {
    EXPECT_NEAR(d.x, 0, 1e-3f);
    EXPECT_NEAR(d.y, 0, 1e-3f);
    EXPECT_NEAR(d.z, 0, 1e-3f);
  }

  for (size_t i = 0; i < m.indices.size(); i += 3) {
    ASSERT_LT(m.indices[i + 2], m.vertices.size());
    const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                     &v = m.vertices[m.indices[i + 2]];
    // The cross product is zero for a triangle without area, and otherwise its direction follows
    // the index order: corners (0, 0, 0), (1, 0, 0), (0, 1, 0) give (0, 0, 1). Swapping two
    // indices flips it against the vertex normals.
    Vec3 face = cross(b.position - a.position, v.position - a.position);
    ASSERT_GT(face.length(), 0) << "collapsed triangle " << i / 3;
    EXPECT_GT(dot(face, a.normal + b.normal + v.normal), 0) << "triangle " << i / 3 << " faces inward";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveMeshTest,
    ::testing::Values(ShapeSize{PrimitiveShape::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
                      ShapeSize{PrimitiveShape::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
                      ShapeSize{PrimitiveShape::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
                      ShapeSize{PrimitiveShape::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
                      ShapeSize{PrimitiveShape::Plane, {-5, 0, -5}, {5, 0, 5}, false},
                      ShapeSize{PrimitiveShape::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false}),
    [](const auto& info) { return std::string(to_string(info.param.shape)); });

TEST(PrimitiveMeshFacing, PlaneFacesUpAndQuadFacesTheViewerAtMinusZ) {
  for (const MeshVertex& v : build_primitive(PrimitiveShape::Plane).vertices) EXPECT_EQ(v.normal, (Vec3{0, 1, 0}));
  for (const MeshVertex& v : build_primitive(PrimitiveShape::Quad).vertices) EXPECT_EQ(v.normal, (Vec3{0, 0, -1}));
}

}  // namespace
}  // namespace platform::gl
