#include "platform/physics/collider_shape.h"

namespace platform {

Aabb ColliderShape::bounds() const {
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

void ColliderShape::translate(Vec3 d) {
  box.center += d;
  sphere.center += d;
  capsule.a += d;
  capsule.b += d;
}

}  // namespace platform
