/*
 * Converts between world, screen and clip space from the plain values in CameraView. The point and
 * ray methods share one path: pixels to or from -1..1, scaled by half_extent(), then turned by the
 * camera's rotation. view_projection() packs the same projection into one matrix, so a change to
 * half_extent() reaches both.
 */
#include "platform/render/camera_view.h"

#include <cmath>

namespace platform {

namespace {
// Half extents of the view at one unit of distance (perspective) or in world
// units (orthographic).
Vec2 half_extent(const CameraView& v) {
  // At 60 degrees this is tan 30 = 0.577; a 720 x 1280 screen then gives a half width of 0.325.
  float h = v.orthographic ? v.orthographic_size : std::tan(v.field_of_view * kDegToRad * 0.5f);
  return {h * v.aspect(), h};
}
}  // namespace

Vec3 CameraView::world_to_screen_point(Vec3 world) const {
  Vec3 local = rotation.inverse() * (world - position);
  Vec2 he = half_extent(*this);
  float depth = orthographic ? 1.0f : local.z;
  // A point level with the camera would divide by zero here; the returned z still carries the real
  // distance.
  if (std::fabs(depth) < 1e-12f) depth = 1e-12f;
  float nx = local.x / (depth * he.x);
  float ny = local.y / (depth * he.y);
  return {(nx + 1) * 0.5f * screen.x, (ny + 1) * 0.5f * screen.y, local.z};
}

Vec3 CameraView::screen_to_world_point(Vec3 p) const {
  Vec2 he = half_extent(*this);
  // A screen without size maps to the middle of the view instead of dividing by zero.
  float nx = screen.x > 0 ? p.x / screen.x * 2 - 1 : 0;
  float ny = screen.y > 0 ? p.y / screen.y * 2 - 1 : 0;
  float depth = orthographic ? 1.0f : p.z;
  Vec3 local{nx * he.x * depth, ny * he.y * depth, p.z};
  return position + rotation * local;
}

CameraRay CameraView::screen_point_to_ray(Vec2 sp) const {
  Vec2 he = half_extent(*this);
  float nx = screen.x > 0 ? sp.x / screen.x * 2 - 1 : 0;
  float ny = screen.y > 0 ? sp.y / screen.y * 2 - 1 : 0;
  if (orthographic) {
    Vec3 origin = position + rotation * Vec3{nx * he.x, ny * he.y, near_clip};
    return {origin, rotation * Vec3::forward()};
  }
  // Left at z = 1 until the origin is taken, so that dir * near_clip lies exactly on the near
  // plane; a unit vector would fall short of it toward the edges.
  Vec3 dir{nx * he.x, ny * he.y, 1};
  return {position + rotation * (dir * near_clip), (rotation * dir).normalized()};
}

float CameraView::world_units_per_pixel(float distance) const {
  if (screen.y <= 0) return 0;
  float h = orthographic ? orthographic_size : std::tan(field_of_view * kDegToRad * 0.5f) * distance;
  return 2 * h / screen.y;
}

void CameraView::view_projection(float out[16]) const {
  // View = inverse rotation (its columns are the rotated axes r, u, f) after
  // moving the camera to the origin.
  Quat inv = rotation.inverse();
  Vec3 r = inv * Vec3{1, 0, 0}, u = inv * Vec3{0, 1, 0}, f = inv * Vec3{0, 0, 1};
  float view[16] = {r.x, r.y, r.z, 0, u.x, u.y, u.z, 0, f.x, f.y, f.z, 0, 0, 0, 0, 1};  // column major
  Vec3 t = inv * (-position);
  view[12] = t.x;
  view[13] = t.y;
  view[14] = t.z;

  Vec2 he = half_extent(*this);
  float n = near_clip, fa = far_clip;
  // Equal clip planes would otherwise divide by zero below.
  float span = fa - n != 0 ? fa - n : 1e-6f;
  float proj[16] = {};
  proj[0] = 1 / he.x;
  proj[5] = 1 / he.y;
  if (orthographic) {
    proj[10] = 2 / span;
    proj[14] = -(fa + n) / span;
    proj[15] = 1;
  } else {
    // Our view looks down +z, so w = z (no sign flip).
    proj[10] = (fa + n) / span;
    proj[11] = 1;
    // At z = n the row gives -n and at z = fa it gives fa; divided by w = z these become -1 and 1.
    proj[14] = -2 * fa * n / span;
  }
  for (int c = 0; c < 4; ++c)
    for (int rrow = 0; rrow < 4; ++rrow) {
      // Projection times view: a point goes through the view first.
      float s = 0;
      for (int k = 0; k < 4; ++k) s += proj[k * 4 + rrow] * view[c * 4 + k];
      out[c * 4 + rrow] = s;
    }
}

}  // namespace platform
