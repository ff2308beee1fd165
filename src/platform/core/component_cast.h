#pragma once
// dynamic_cast between component types, remembered per concrete class. For
// one concrete class the answer, and the pointer adjustment, never change,
// and lookups by type (get_component, Ref::get) run many times a frame: a
// failed dynamic_cast walks the class hierarchy every time.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace platform {

namespace detail {
struct CastMemo {
  static constexpr size_t kSlots = 64;
  static constexpr size_t kProbes = 8;
  static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
  struct Slot {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
  };
  std::array<Slot, kSlots> slots{};
};
}  // namespace detail

// C is Component (a parameter only so this header needs no complete type).
template <class T, class C>
T* component_cast(C* c) {
  if constexpr (std::is_base_of_v<T, C>) {
    return c;
  } else {
    if (!c) return nullptr;
    // Per thread: components live on the main thread, but nothing here may race.
    thread_local detail::CastMemo memo;
    using Memo = detail::CastMemo;
    const std::type_info* type = &typeid(*c);
    size_t i = (reinterpret_cast<std::uintptr_t>(type) >> 4) % Memo::kSlots;
    for (size_t probe = 0; probe < Memo::kProbes; ++probe, i = (i + 1) % Memo::kSlots) {
      Memo::Slot& s = memo.slots[i];
      if (s.type == type) {
        if (s.offset == Memo::kNotA) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<std::uintptr_t>(c) + s.offset);
      }
      if (!s.type) {
        T* t = dynamic_cast<T*>(c);
        s.type = type;
        s.offset = t ? static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(t) -
                                                   reinterpret_cast<std::uintptr_t>(c))
                     : Memo::kNotA;
        return t;
      }
    }
    return dynamic_cast<T*>(c);  // the table is crowded here: ask every time
  }
}

}  // namespace platform
