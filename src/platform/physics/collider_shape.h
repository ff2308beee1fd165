#pragma once
// A collider's shape resolved into world space for one physics step.
#include <cstdint>

#include "platform/physics/aabb.h"
#include "platform/physics/oriented_box.h"

namespace platform {

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

struct SphereShape {
  Vec3 center{};
  float radius = 0.5f;
};

// All points within radius of the segment a-b (a == b is a sphere).
struct CapsuleShape {
  Vec3 a{};
  Vec3 b{};
  float radius = 0.5f;
};

struct ColliderShape {
  ShapeKind kind = ShapeKind::Sphere;
  OrientedBox box;       // kind Box
  SphereShape sphere;    // kind Sphere
  CapsuleShape capsule;  // kind Capsule
  // Kind Box: the box's own axes lie along the world axes, in any order and
  // sense (quarter turns, as a path piece turned around, to within float
  // rounding); world_half is then its half size along world x, y and z.
  bool axis_aligned = false;
  Vec3 world_half{};

  static ColliderShape of(const OrientedBox& b);
  static ColliderShape of(const SphereShape& sp) {
    ColliderShape s;
    s.kind = ShapeKind::Sphere;
    s.sphere = sp;
    return s;
  }
  static ColliderShape of(const CapsuleShape& c) {
    ColliderShape s;
    s.kind = ShapeKind::Capsule;
    s.capsule = c;
    return s;
  }

  Aabb bounds() const;  // every moving collider's, every step: inline below
  void translate(Vec3 d);
};

inline Aabb ColliderShape::bounds() const {
  switch (kind) {
    case ShapeKind::Box:
      return box.bounds();
    case ShapeKind::Sphere: {
      Vec3 r{sphere.radius, sphere.radius, sphere.radius};
      return {sphere.center - r, sphere.center + r};
    }
    case ShapeKind::Capsule: {
      Vec3 r{capsule.radius, capsule.radius, capsule.radius};
      Vec3 lo{std::min(capsule.a.x, capsule.b.x), std::min(capsule.a.y, capsule.b.y),
              std::min(capsule.a.z, capsule.b.z)};
      Vec3 hi{std::max(capsule.a.x, capsule.b.x), std::max(capsule.a.y, capsule.b.y),
              std::max(capsule.a.z, capsule.b.z)};
      return {lo - r, hi + r};
    }
  }
  return {};
}

}  // namespace platform
