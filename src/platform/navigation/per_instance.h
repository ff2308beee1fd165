#pragma once
// Run-time state that belongs to one component instance. Cloning a template
// copies the fields, but a copy of this starts from scratch: a clone must
// never believe it holds the original's mesh or crowd slot.
namespace platform {

template <class T>
struct PerInstance {
  T value{};
  PerInstance() = default;
  PerInstance(const PerInstance&) {}
  PerInstance& operator=(const PerInstance&) { return *this; }
  T* operator->() { return &value; }
  const T* operator->() const { return &value; }
};

}  // namespace platform
