#pragma once
// One rising count of changes to what the interface layout reads, so the
// frame's layout can tell "nothing changed" without walking every element.
// It rises when a Watched<T> field is given other bytes, and when the tree
// around an object marked with GameObject::watch_layout() changes (parent,
// children, activity, components added, enabled or destroyed); a
// transform marked with Transform::watch_position() adds its position.
// Readers keep the count they last saw: the same count means none of
// those changed since (another World's changes only cost a look).
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace platform {

struct LayoutChanges {
  static uint64_t count() { return count_; }
  static void bump() { ++count_; }

 private:
  // Changed on the main thread only.
  static inline uint64_t count_ = 1;
};

// A plain value that bumps LayoutChanges (or another count with a static
// bump(), such as the physics' PhysicsChanges) when it is set to other
// bytes. Reads convert to the value; writes go through assignment (members
// of the value cannot be written one by one, so no write goes unseen).
template <class T, class Changes = LayoutChanges>
class Watched {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  Watched() = default;
  Watched(const T& v) : v_(v) {}  // NOLINT: reads and writes as a T
  Watched(const Watched&) = default;
  Watched& operator=(const T& v) {
    if (std::memcmp(&v_, &v, sizeof(T)) != 0) {
      v_ = v;
      Changes::bump();
    }
    return *this;
  }
  Watched& operator=(const Watched& o) { return *this = o.v_; }

  operator const T&() const { return v_; }  // NOLINT
  const T& get() const { return v_; }
  const T* operator->() const { return &v_; }
  friend bool operator==(const Watched& a, const T& b) { return a.v_ == b; }
  friend bool operator==(const Watched& a, const Watched& b) { return a.v_ == b.v_; }

  // For the field lists (scene data, dumps): the caller bumps after writing.
  T& unwatched() { return v_; }

 private:
  T v_{};
};

}  // namespace platform
