/*
 * Finds where a ray first enters a sphere, an oriented box or a capsule. raycast_shape picks the
 * test by shape kind and applies the distance limit afterwards, so the helpers treat the ray as
 * endless. The capsule test reuses the sphere test for its round ends.
 */
#include "platform/physics/shape_raycast.h"

#include <limits>

#include "platform/physics/shape_contact.h"

namespace platform {

namespace {

// Solves t*t + 2*b*t + cc = 0, with no leading factor because d is unit length. Radius 1 at the
// origin, seen from (0, 0, -3) along +z: b = -3, cc = 8, disc = 1, t = 2.
bool ray_sphere(Vec3 c, float r, Vec3 o, Vec3 d, float& t, Vec3& n) {
  Vec3 m = o - c;
  float b = dot(m, d);
  float cc = dot(m, m) - r * r;
  if (cc <= 0 || b > 0) return false;  // inside, or pointing away
  float disc = b * b - cc;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  n = r > 0 ? (o + d * t - c) / r : Vec3{0, 1, 0};
  return true;
}

bool ray_box(const OrientedBox& box, Vec3 o_world, Vec3 d_world, float& t, Vec3& n) {
  Vec3 o = box.to_local(o_world);
  Vec3 d = box.rotation.inverse() * d_world;
  float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
  int axis = -1;
  float sign = 1;
  for (int i = 0; i < 3; ++i) {
    float oi = axis_value(o, i), di = axis_value(d, i), ei = axis_value(box.half_extents, i);
    // Parallel to this pair of faces: the ray stays between them or never gets there, and di is
    // too small to divide by.
    if (std::abs(di) < 1e-9f) {
      if (oi < -ei || oi > ei) return false;
      continue;
    }
    float t1 = (-ei - oi) / di, t2 = (ei - oi) / di;
    float t_near = std::min(t1, t2), t_far = std::max(t1, t2);
    if (t_near > tmin) {
      tmin = t_near;
      axis = i;
      sign = di > 0 ? -1.0f : 1.0f;
    }
    tmax = std::min(tmax, t_far);
    if (tmin > tmax) return false;
  }
  if (axis < 0 || tmin < 0) return false;  // starts inside, or the box is behind
  t = tmin;
  Vec3 ln{};
  (axis == 0 ? ln.x : axis == 1 ? ln.y : ln.z) = sign;
  n = box.rotation * ln;
  return true;
}

bool ray_capsule(const CapsuleShape& c, Vec3 o, Vec3 d, float& t, Vec3& n) {
  Vec3 on_axis = lerp(c.a, c.b, closest_on_segment(o, c.a, c.b));
  if ((o - on_axis).sqr_length() <= c.radius * c.radius) return false;
  bool found = false;
  float best = std::numeric_limits<float>::infinity();
  Vec3 ab = c.b - c.a;
  float len = ab.length();
  if (len > 1e-6f) {
    Vec3 u = ab / len;
    Vec3 m = o - c.a;
    // Without the part along the axis, the side is a circle test in a plane; dp may be shorter
    // than d, hence the division by qa.
    Vec3 mp = m - u * dot(m, u), dp = d - u * dot(d, u);
    float qa = dot(dp, dp);
    if (qa > 1e-12f) {
      float qb = dot(mp, dp), qc = dot(mp, mp) - c.radius * c.radius;
      float disc = qb * qb - qa * qc;
      if (disc >= 0) {
        float tc = (-qb - std::sqrt(disc)) / qa;
        float s = dot(m + d * tc, u);
        if (tc >= 0 && s >= 0 && s <= len) {
          best = tc;
          n = (mp + dp * tc).normalized();
          found = true;
        }
      }
    }
  }
  // The ends also cover what the side test skips: rays along the axis and capsules of no length.
  for (Vec3 end : {c.a, c.b}) {
    float te;
    Vec3 ne;
    if (ray_sphere(end, c.radius, o, d, te, ne) && te < best) {
      best = te;
      n = ne;
      found = true;
    }
  }
  t = best;
  return found;
}

}  // namespace

bool raycast_shape(const ColliderShape& shape, Vec3 origin, Vec3 dir, float max_distance, ShapeHit& hit) {
  float t = 0;
  Vec3 n{0, 1, 0};
  bool ok = false;
  switch (shape.kind) {
    case ShapeKind::Box: ok = ray_box(shape.box, origin, dir, t, n); break;
    case ShapeKind::Sphere: ok = ray_sphere(shape.sphere.center, shape.sphere.radius, origin, dir, t, n); break;
    case ShapeKind::Capsule: ok = ray_capsule(shape.capsule, origin, dir, t, n); break;
  }
  // A miss leaves hit untouched.
  if (!ok || t > max_distance) return false;
  hit.distance = t;
  hit.normal = n;
  return true;
}

}  // namespace platform
