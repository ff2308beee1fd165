/*
 * Checks CameraView's projections without a World or Screen. One test compares against results
 * worked out by hand; the others take three views over the same local points and set one route
 * against another: world to screen and back, the ray through a screen point, and the
 * view-projection matrix against the direct screen mapping.
 */
#include "platform/render/camera_view.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct ViewCase {
  const char* name;
  CameraView view;
};

CameraView make_view(Vec3 pos, Quat rot, bool ortho, Vec2 screen) {
  CameraView v;
  v.position = pos;
  v.rotation = rot;
  v.orthographic = ortho;
  v.orthographic_size = 7;
  v.screen = screen;
  return v;
}

const ViewCase kViews[] = {
    {"perspective at origin", make_view({0, 0, 0}, Quat::identity(), false, {720, 1280})},
    {"perspective turned and raised", make_view({3, 8, -12}, Quat::euler(25, -40, 5), false, {1280, 720})},
    {"orthographic turned", make_view({-2, 4, 1}, Quat::euler(10, 70, 0), true, {720, 1280})},
};

// Points in the camera's own frame, where z is the depth in front of it; each view's rotation and
// position carry them into the world.
const Vec3 kLocalPoints[] = {{0, 0, 10}, {2, -3, 25}, {-6, 4, 7.5f}, {0.5f, 0.5f, 400}};

TEST(CameraView, KnownProjection) {
  CameraView v = make_view({0, 0, 0}, Quat::identity(), false, {200, 100});
  v.field_of_view = 90;  // half height = distance
  Vec3 centre = v.world_to_screen_point({0, 0, 10});
  EXPECT_FLOAT_EQ(centre.x, 100);
  EXPECT_FLOAT_EQ(centre.y, 50);
  EXPECT_FLOAT_EQ(centre.z, 10);
  // x = 10 is half of the half width, so 100 + 50 = 150; y = 5 is half of the half height 10, so
  // 50 + 25 = 75.
  Vec3 right_half = v.world_to_screen_point({10, 5, 10});  // half width = 20 at distance 10
  EXPECT_NEAR(right_half.x, 150, 1e-3);
  EXPECT_NEAR(right_half.y, 75, 1e-3);
  EXPECT_LT(v.world_to_screen_point({0, 0, -5}).z, 0) << "behind the camera";
}

TEST(CameraView, ScreenRayRoundTrip) {
  for (const ViewCase& c : kViews) {
    for (Vec3 lp : kLocalPoints) {
      SCOPED_TRACE(c.name);
      // A point in front of the camera, in world space.
      Vec3 world = c.view.position + c.view.rotation * lp;
      Vec3 s = c.view.world_to_screen_point(world);
      EXPECT_NEAR(s.z, lp.z, 1e-3);

      CameraRay ray = c.view.screen_point_to_ray({s.x, s.y});
      EXPECT_NEAR(ray.direction.length(), 1, 1e-5);
      // The dot product is a distance along the ray only because the direction has unit length, as
      // checked just above.
      float along = dot(world - ray.origin, ray.direction);
      EXPECT_GT(along, 0);
      // The tolerance grows with depth, 0.01 at z = 10 and 0.4 at z = 400, because a small error
      // in screen position spreads with distance.
      EXPECT_LT(distance(ray.point_at(along), world), 1e-3f * lp.z);

      Vec3 back = c.view.screen_to_world_point(s);
      EXPECT_LT(distance(back, world), 1e-3f * lp.z);
    }
  }
}

TEST(CameraView, ViewProjectionMatchesScreenPoints) {
  for (const ViewCase& c : kViews) {
    SCOPED_TRACE(c.name);
    float m[16];
    c.view.view_projection(m);
    auto clip = [&](Vec3 p, float out[4]) {
      // The matrix is column-major: column c starts at m[4 * c], with the translation in the last
      // column from m[12].
      for (int r = 0; r < 4; ++r) out[r] = m[r] * p.x + m[4 + r] * p.y + m[8 + r] * p.z + m[12 + r];
    };
    for (Vec3 lp : kLocalPoints) {
      Vec3 world = c.view.position + c.view.rotation * lp;
      float k[4];
      clip(world, k);
      Vec3 s = c.view.world_to_screen_point(world);
      // Dividing by w gives a range of -1 to 1 across the screen, then shifted and scaled to
      // pixels: 0 becomes half the width.
      EXPECT_NEAR((k[0] / k[3] + 1) * 0.5f * c.view.screen.x, s.x, 1e-2);
      EXPECT_NEAR((k[1] / k[3] + 1) * 0.5f * c.view.screen.y, s.y, 1e-2);
    }
    // Depth runs from -1 on the near plane to 1 on the far plane.
    Vec3 fwd = c.view.rotation * Vec3::forward();
    float k[4];
    clip(c.view.position + fwd * c.view.near_clip, k);
    EXPECT_NEAR(k[2] / k[3], -1, 1e-3);
    clip(c.view.position + fwd * c.view.far_clip, k);
    EXPECT_NEAR(k[2] / k[3], 1, 1e-3);
  }
}

}  // namespace
}  // namespace platform
