#include "platform/physics/shape_contact.h"

#include <limits>

namespace platform {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

[[gnu::always_inline]] inline Vec3 clamp_to_box(Vec3 p, Vec3 e) {
  return {std::clamp(p.x, -e.x, e.x), std::clamp(p.y, -e.y, e.y), std::clamp(p.z, -e.z, e.z)};
}

Vec3 unit_axis(int i) { return i == 0 ? Vec3{1, 0, 0} : i == 1 ? Vec3{0, 1, 0} : Vec3{0, 0, 1}; }

[[gnu::always_inline]] inline bool sphere_sphere(Vec3 ca, float ra, Vec3 cb, float rb, ShapeContact& out) {
  Vec3 d = ca - cb;
  float dist = d.length();
  float depth = ra + rb - dist;
  if (depth < -kContactSkin) return false;
  out.depth = depth;
  out.normal = dist > 1e-6f ? d / dist : Vec3{0, 1, 0};
  return true;
}

// Closest points of segments p1-q1 and p2-q2 (parameters s and t).
[[gnu::always_inline]] inline void closest_between_segments(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, float& s, float& t) {
  Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
  const float eps = 1e-12f;
  if (a <= eps && e <= eps) {
    s = t = 0;
    return;
  }
  if (a <= eps) {
    s = 0;
    t = std::clamp(f / e, 0.0f, 1.0f);
    return;
  }
  float c = dot(d1, r);
  if (e <= eps) {
    t = 0;
    s = std::clamp(-c / a, 0.0f, 1.0f);
    return;
  }
  float b = dot(d1, d2);
  float denom = a * e - b * b;
  s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
  t = (b * s + f) / e;
  if (t < 0) {
    t = 0;
    s = std::clamp(-c / a, 0.0f, 1.0f);
  } else if (t > 1) {
    t = 1;
    s = std::clamp((b - c) / a, 0.0f, 1.0f);
  }
}

bool sphere_box(Vec3 c, float r, const OrientedBox& box, ShapeContact& out) {
  Vec3 p = box.to_local(c);
  Vec3 e = box.half_extents;
  Vec3 q = clamp_to_box(p, e);
  Vec3 d = p - q;
  float dist2 = d.sqr_length();
  if (dist2 > 1e-12f) {
    float dist = std::sqrt(dist2);
    float depth = r - dist;
    if (depth < -kContactSkin) return false;
    out.depth = depth;
    out.normal = box.rotation * (d / dist);
    return true;
  }
  // Centre inside: out through the nearest face.
  int best = 0;
  float best_gap = kInf;
  for (int i = 0; i < 3; ++i) {
    float gap = axis_value(e, i) - std::abs(axis_value(p, i));
    if (gap < best_gap) {
      best_gap = gap;
      best = i;
    }
  }
  float sign = axis_value(p, best) < 0 ? -1.0f : 1.0f;
  out.depth = r + best_gap;
  out.normal = box.rotation * (unit_axis(best) * sign);
  return true;
}

// The segment p0-p1 (box space) runs through the box: least overlap over the
// box faces and, when edges is set, the planes through the segment and each
// box edge direction. A segment along a box axis needs no edge planes: each
// of them is a face axis again and loses the tie to it.
void capsule_through_box(Vec3 p0, Vec3 p1, float radius, Vec3 e, bool edges, Vec3& best_dir, float& best) {
  Vec3 seg = p1 - p0;
  best = kInf;
  best_dir = {0, 1, 0};
  auto test = [&](Vec3 l, float bias) {
    float s0 = dot(p0, l), s1 = dot(p1, l);
    float cmin = std::min(s0, s1) - radius, cmax = std::max(s0, s1) + radius;
    float rb = e.x * std::abs(l.x) + e.y * std::abs(l.y) + e.z * std::abs(l.z);
    float up = rb - cmin;    // move the capsule along +l
    float down = cmax + rb;  // move it along -l
    float depth = std::min(up, down);
    if (depth + bias < best) {
      best = depth;
      best_dir = up <= down ? l : -l;
    }
  };
  for (int i = 0; i < 3; ++i) test(unit_axis(i), 0);
  if (!edges) return;
  for (int i = 0; i < 3; ++i) {
    Vec3 l = cross(seg, unit_axis(i));
    float len = l.length();
    if (len > 1e-4f) test(l / len, 1e-4f);
  }
}

bool capsule_box_search(const CapsuleShape& cap, const OrientedBox& box, ShapeContact& out) {
  Vec3 p0 = box.to_local(cap.a), p1 = box.to_local(cap.b);
  Vec3 e = box.half_extents;
  auto dist2_at = [&](float t) {
    Vec3 p = lerp(p0, p1, t);
    return (p - clamp_to_box(p, e)).sqr_length();
  };
  // The distance from the segment to the box is convex along the segment.
  // The search stops once the bracket is a tenth of a millimetre long: the
  // depth is then off by less than that, and an enemy standing on the floor
  // costs half the evaluations.
  const float g = 0.6180339887f;
  const float seg_len = (p1 - p0).length();
  const float t_tolerance = seg_len > 1e-4f ? 1e-4f / seg_len : 1.0f;
  float lo = 0, hi = 1;
  float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  float f1 = dist2_at(x1), f2 = dist2_at(x2);
  for (int i = 0; i < 40 && hi - lo > t_tolerance; ++i) {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - g * (hi - lo);
      f1 = dist2_at(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + g * (hi - lo);
      f2 = dist2_at(x2);
    }
  }
  float t = (lo + hi) * 0.5f, ft = dist2_at(t);
  if (float f0 = dist2_at(0); f0 < ft) t = 0, ft = f0;
  if (float fe = dist2_at(1); fe < ft) t = 1, ft = fe;

  if (ft > 1e-10f) {
    Vec3 p = lerp(p0, p1, t);
    Vec3 d = p - clamp_to_box(p, e);
    float dist = std::sqrt(ft);
    float depth = cap.radius - dist;
    if (depth < -kContactSkin) return false;
    out.depth = depth;
    out.normal = box.rotation * (d / dist);
    return true;
  }
  Vec3 dir;
  capsule_through_box(p0, p1, cap.radius, e, true, dir, out.depth);
  out.normal = box.rotation * dir;
  return true;
}

// A capsule along world axis k (an upright one: the enemies', the squad's)
// over a box along the world axes (centre, half sizes along x, y, z), in
// world space. Across the segment the distance to the box
// does not change, so the closest point is the segment's point nearest the
// box's slab along k: an end when the segment lies wholly past a face, else
// any point within the slab.
template <int k>
bool aligned_capsule_box(const CapsuleShape& cap, Vec3 center, Vec3 e, ShapeContact& out) {
  const Vec3 p0 = cap.a - center, p1 = cap.b - center;
  const float a = axis_value(p0, k), b = axis_value(p1, k), ek = axis_value(e, k);
  const float lo = std::min(a, b), hi = std::max(a, b);
  Vec3 p = p0;
  float& pk = k == 0 ? p.x : k == 1 ? p.y : p.z;
  pk = hi < -ek ? hi : lo > ek ? lo : std::clamp(0.0f, std::max(lo, -ek), std::min(hi, ek));
  const Vec3 d = p - clamp_to_box(p, e);
  const float dist2 = d.sqr_length();
  if (dist2 > 1e-10f) {
    const float dist = std::sqrt(dist2);
    const float depth = cap.radius - dist;
    if (depth < -kContactSkin) return false;
    out.depth = depth;
    out.normal = d / dist;
    return true;
  }
  capsule_through_box(p0, p1, cap.radius, e, false, out.normal, out.depth);
  return true;
}

// The world axis a capsule's segment runs along, or -1 for a slanted one.
int segment_axis(const CapsuleShape& c) {
  const bool same_x = c.a.x == c.b.x, same_y = c.a.y == c.b.y, same_z = c.a.z == c.b.z;
  if (same_x && same_z) return 1;
  if (same_y && same_z) return 0;
  if (same_x && same_y) return 2;
  return -1;
}

bool unrotated(const Quat& q) { return q.x == 0 && q.y == 0 && q.z == 0; }

// Two boxes along the world axes: their face axes are the same three, and
// every edge cross product is one of them again (never chosen, since its
// bias loses the tie), so only the three world axes are tested, in the
// order and with the arithmetic of the general test.
bool aligned_box_box(const OrientedBox& a, const OrientedBox& b, ShapeContact& out) {
  const Vec3 t = b.center - a.center;
  float best = kInf;
  int best_axis = 1;
  bool best_positive = false;
  for (int i = 0; i < 3; ++i) {
    const float proj = axis_value(t, i);
    const float overlap = axis_value(a.half_extents, i) + axis_value(b.half_extents, i) - std::abs(proj);
    if (overlap < -kContactSkin) return false;
    if (overlap < best) {
      best = overlap;
      best_axis = i;
      best_positive = proj > 0;
    }
  }
  const Vec3 l = unit_axis(best_axis);
  out.depth = best;
  out.normal = best_positive ? -l : l;  // a moves away from b
  return true;
}

}  // namespace

namespace detail {

bool capsule_box_general(const CapsuleShape& cap, const OrientedBox& box, ShapeContact& out) {
  return capsule_box_search(cap, box, out);
}

bool oriented_box_box(const OrientedBox& a, const OrientedBox& b, ShapeContact& out) {
  Vec3 aa[3] = {a.axis(0), a.axis(1), a.axis(2)};
  Vec3 ba[3] = {b.axis(0), b.axis(1), b.axis(2)};
  Vec3 ea = a.half_extents, eb = b.half_extents;
  Vec3 t = b.center - a.center;
  float best = kInf;
  Vec3 best_n{0, 1, 0};
  // Returns false once the axis separates the boxes.
  auto test = [&](Vec3 l, float bias) {
    float ra = ea.x * std::abs(dot(aa[0], l)) + ea.y * std::abs(dot(aa[1], l)) + ea.z * std::abs(dot(aa[2], l));
    float rb = eb.x * std::abs(dot(ba[0], l)) + eb.y * std::abs(dot(ba[1], l)) + eb.z * std::abs(dot(ba[2], l));
    float proj = dot(t, l);
    float overlap = ra + rb - std::abs(proj);
    if (overlap < -kContactSkin) return false;
    if (overlap + bias < best) {
      best = overlap;
      best_n = proj > 0 ? -l : l;  // a moves away from b
    }
    return true;
  };
  for (int i = 0; i < 3; ++i)
    if (!test(aa[i], 0)) return false;
  for (int i = 0; i < 3; ++i)
    if (!test(ba[i], 0)) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      Vec3 l = cross(aa[i], ba[j]);
      float len = l.length();
      if (len < 1e-4f) continue;  // parallel edges: the face axes already cover them
      if (!test(l / len, 1e-4f)) return false;
    }
  out.depth = best;
  out.normal = best_n;
  return true;
}

}  // namespace detail

namespace {

bool box_box(const OrientedBox& a, const OrientedBox& b, ShapeContact& out) {
  if (unrotated(a.rotation) && unrotated(b.rotation)) return aligned_box_box(a, b, out);
  return detail::oriented_box_box(a, b, out);
}

bool capsule_is_point(const CapsuleShape& c) { return (c.b - c.a).sqr_length() < 1e-12f; }

}  // namespace

float closest_on_segment(Vec3 p, Vec3 a, Vec3 b) {
  Vec3 ab = b - a;
  float l2 = dot(ab, ab);
  if (l2 < 1e-12f) return 0;
  return std::clamp(dot(p - a, ab) / l2, 0.0f, 1.0f);
}

namespace {

// The orders written out: a sphere before a capsule before a box.
int order_of(ShapeKind k) { return k == ShapeKind::Sphere ? 0 : k == ShapeKind::Capsule ? 1 : 2; }

[[gnu::always_inline]] inline bool ordered_contact(const ColliderShape& a, const ColliderShape& b, ShapeContact& out) {
  using K = ShapeKind;
  switch (a.kind) {
    case K::Sphere:
      switch (b.kind) {
        case K::Sphere:
          return sphere_sphere(a.sphere.center, a.sphere.radius, b.sphere.center, b.sphere.radius, out);
        case K::Capsule: {
          float t = closest_on_segment(a.sphere.center, b.capsule.a, b.capsule.b);
          return sphere_sphere(a.sphere.center, a.sphere.radius, lerp(b.capsule.a, b.capsule.b, t),
                               b.capsule.radius, out);
        }
        case K::Box:
          return sphere_box(a.sphere.center, a.sphere.radius, b.box, out);
      }
      break;
    case K::Capsule:
      if (b.kind == K::Capsule) {
        float s, t;
        closest_between_segments(a.capsule.a, a.capsule.b, b.capsule.a, b.capsule.b, s, t);
        return sphere_sphere(lerp(a.capsule.a, a.capsule.b, s), a.capsule.radius, lerp(b.capsule.a, b.capsule.b, t),
                             b.capsule.radius, out);
      }
      if (capsule_is_point(a.capsule)) return sphere_box(a.capsule.a, a.capsule.radius, b.box, out);
      if (b.axis_aligned) switch (segment_axis(a.capsule)) {
          case 1: return aligned_capsule_box<1>(a.capsule, b.box.center, b.world_half, out);
          case 0: return aligned_capsule_box<0>(a.capsule, b.box.center, b.world_half, out);
          case 2: return aligned_capsule_box<2>(a.capsule, b.box.center, b.world_half, out);
        }
      return capsule_box_search(a.capsule, b.box, out);
    case K::Box:
      return box_box(a.box, b.box, out);
  }
  return false;
}

}  // namespace

bool find_contact(const ColliderShape& a, const ColliderShape& b, ShapeContact& out) {
  if (order_of(a.kind) <= order_of(b.kind)) return ordered_contact(a, b, out);
  // The other orders are mirrors.
  if (!ordered_contact(b, a, out)) return false;
  out.normal = -out.normal;
  return true;
}

}  // namespace platform
