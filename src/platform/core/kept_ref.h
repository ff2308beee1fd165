#pragma once
// A ref's target as last resolved, good while no component was added or
// freed in its World (the component serial holds) and the ref still names
// the same thing: for refs read every frame.
#include <cstdint>

#include "platform/core/world.h"

namespace platform {

template <class T>
struct KeptRef {
  Handle of;
  uint64_t at = 0;  // World::component_serial() when resolved; 0: not resolved
  T* target = nullptr;

  T* get(const Ref<T>& ref, const World& w) {
    if (at != w.component_serial() || of != ref.handle() || World::current() != &w) {
      target = ref.get();
      of = ref.handle();
      at = World::current() == &w ? w.component_serial() : 0;
    }
    return target;
  }
  void forget() { at = 0; }
};

}  // namespace platform
