#pragma once
// What PhysicsSystem::raycast reports about the nearest collider it hit.
#include "platform/core/math.h"

namespace platform {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;  // valid until the end of the frame
  Vec3 point{};
  Vec3 normal{0, 1, 0};
  float distance = 0;
};

}  // namespace platform
