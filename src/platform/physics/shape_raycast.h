#pragma once
// Ray tests against single world shapes.
#include "platform/physics/collider_shape.h"

namespace platform {

struct ShapeHit {
  float distance = 0;
  Vec3 normal{0, 1, 0};  // surface normal at the hit, facing the ray's origin side
};

// dir must be unit length. A ray that starts inside the shape does not hit it.
bool raycast_shape(const ColliderShape& shape, Vec3 origin, Vec3 dir, float max_distance, ShapeHit& hit);

}  // namespace platform
