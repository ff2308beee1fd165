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

  Aabb bounds() const;
  void translate(Vec3 d);
};

}  // namespace platform
