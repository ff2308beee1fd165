#pragma once
// Weak handles: a slot index plus the generation the slot had when the handle
// was made. A slot's generation rises when its occupant is destroyed, so old
// handles read as empty instead of pointing at whatever reuses the slot.
#include <cstdint>
#include <type_traits>

#include "platform/core/component_cast.h"

namespace platform {

struct Handle {
  uint32_t index = 0;       // slot + 1; 0 means empty
  uint32_t generation = 0;
  constexpr bool empty() const { return index == 0; }
  constexpr bool operator==(const Handle&) const = default;
};

class GameObject;
class Component;

namespace detail {
GameObject* resolve_object(Handle h);
Component* resolve_component(Handle h);
Handle handle_of(const GameObject* o);
Handle handle_of(const Component* c);
}  // namespace detail

// Ref<GameObject> or Ref<SomeComponent>. Reads as null once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* p) : h_(p ? detail::handle_of(p) : Handle{}) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& o) : h_(o.handle()) {}

  T* get() const {
    if (h_.empty()) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      return detail::resolve_object(h_);
    } else {
      return component_cast<T>(detail::resolve_component(h_));
    }
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return h_ == o.h_; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  Handle handle() const { return h_; }
  Handle& handle_ref() { return h_; }
  static Ref from_handle(Handle h) {
    Ref r;
    r.h_ = h;
    return r;
  }
  void reset() { h_ = {}; }

 private:
  Handle h_;
};

}  // namespace platform
