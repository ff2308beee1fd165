#pragma once
// A solid box in world space, the only kind of geometry the navigation mesh
// is built from: floors give their tops, taller boxes block the way.
#include "platform/core/math.h"

namespace platform {

struct NavigationBox {
  Vec3 center;
  Quat rotation;
  Vec3 half_size{0.5f, 0.5f, 0.5f};
};

}  // namespace platform
