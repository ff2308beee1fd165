#pragma once
// Settings that physics keeps what it derived from (a collider's centre and
// sizes, its trigger flag, a body's kind): one rising count of writes that
// changed any of them, in any World. Physics leaves colliders and bodies that
// stay put out of its per-step look, and reads their settings again only
// after the count rose.
#include <cstdint>

#include "platform/core/watched.h"

namespace platform {

struct PhysicsChanges {
  static uint64_t count() { return count_; }
  static void bump() { ++count_; }

 private:
  // Changed on the main thread only.
  static inline uint64_t count_ = 1;
};

// Reads as a T; a write of other bytes is counted.
template <class T>
using PhysicsSetting = Watched<T, PhysicsChanges>;

}  // namespace platform
