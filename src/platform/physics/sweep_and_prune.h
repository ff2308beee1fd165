#pragma once
// Broad phase: proxies sorted by their lower bound along one axis, so a sweep
// only compares boxes whose intervals on that axis meet. The axis is the one
// along which the boxes spread most (the path runs along z). Between steps
// the order changes little, so an insertion sort keeps it in near-linear time.
// Nothing here allocates once the buffers have grown to the proxy count.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/physics/aabb.h"

namespace platform {

class SweepAndPrune {
 public:
  // Proxy ids index the caller's box array; they may be reused after remove().
  void reserve(size_t proxies);
  void insert(uint32_t id);
  void remove(uint32_t id);
  size_t size() const { return live_; }
  int axis() const { return axis_; }

  // Calls emit(a, b) once for every pair of proxies whose boxes overlap
  // (touching counts). boxes[id] must hold every inserted proxy's box and
  // be finite.
  template <class Emit>
  void find_pairs(const std::vector<Aabb>& boxes, Emit&& emit);

 private:
  enum State : uint8_t { kAbsent, kSorted, kRemoved, kPending };
  struct Entry {
    float lo, hi;
    uint32_t id;
  };
  void refresh(const std::vector<Aabb>& boxes);
  State& state(uint32_t id);

  std::vector<Entry> entries_;
  std::vector<uint32_t> pending_;
  std::vector<State> state_;
  size_t live_ = 0;
  int axis_ = 2;
};

template <class Emit>
void SweepAndPrune::find_pairs(const std::vector<Aabb>& boxes, Emit&& emit) {
  refresh(boxes);
  const int u = (axis_ + 1) % 3, v = (axis_ + 2) % 3;
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    const Entry& e = entries_[i];
    const Aabb& a = boxes[e.id];
    const float au0 = axis_value(a.min, u), au1 = axis_value(a.max, u);
    const float av0 = axis_value(a.min, v), av1 = axis_value(a.max, v);
    for (size_t j = i + 1; j < n && entries_[j].lo <= e.hi; ++j) {
      const Aabb& b = boxes[entries_[j].id];
      if (axis_value(b.min, u) > au1 || axis_value(b.max, u) < au0) continue;
      if (axis_value(b.min, v) > av1 || axis_value(b.max, v) < av0) continue;
      emit(e.id, entries_[j].id);
    }
  }
}

}  // namespace platform
