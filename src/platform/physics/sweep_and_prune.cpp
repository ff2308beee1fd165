#include "platform/physics/sweep_and_prune.h"

#include <algorithm>

namespace platform {

void SweepAndPrune::reserve(size_t proxies) {
  entries_.reserve(proxies);
  pending_.reserve(proxies);
  state_.reserve(proxies);
}

SweepAndPrune::State& SweepAndPrune::state(uint32_t id) {
  if (id >= state_.size()) state_.resize(id + 1, kAbsent);
  return state_[id];
}

void SweepAndPrune::insert(uint32_t id) {
  State& s = state(id);
  if (s == kSorted || s == kPending) return;
  ++live_;
  if (s == kRemoved) {
    s = kSorted;  // still in the sorted list: it simply stays
    return;
  }
  s = kPending;
  pending_.push_back(id);
}

void SweepAndPrune::remove(uint32_t id) {
  if (id >= state_.size()) return;
  State& s = state_[id];
  if (s == kSorted)
    s = kRemoved;
  else if (s == kPending)
    s = kAbsent;  // its entry in pending_ is skipped when merged
  else
    return;
  --live_;
}

void SweepAndPrune::refresh(const std::vector<Aabb>& boxes) {
  // Drop removed proxies, take in new ones.
  std::erase_if(entries_, [this](const Entry& e) {
    if (state_[e.id] != kRemoved) return false;
    state_[e.id] = kAbsent;
    return true;
  });
  size_t added = 0;
  for (uint32_t id : pending_)
    if (state_[id] == kPending) {
      state_[id] = kSorted;
      entries_.push_back({0, 0, id});
      ++added;
    }
  pending_.clear();

  // Sweep along the axis of widest spread; switch only on a clear win, since
  // a switch costs a full sort.
  double sum[3] = {0, 0, 0}, sq[3] = {0, 0, 0};
  for (const Entry& e : entries_) {
    Vec3 c = boxes[e.id].center();
    for (int k = 0; k < 3; ++k) {
      double x = axis_value(c, k);
      sum[k] += x;
      sq[k] += x * x;
    }
  }
  bool resort = added > 32;
  if (!entries_.empty()) {
    double n = static_cast<double>(entries_.size());
    double var[3];
    for (int k = 0; k < 3; ++k) var[k] = sq[k] / n - (sum[k] / n) * (sum[k] / n);
    int best = static_cast<int>(std::max_element(var, var + 3) - var);
    if (best != axis_ && var[best] > 2.0 * var[axis_]) {
      axis_ = best;
      resort = true;
    }
  }

  for (Entry& e : entries_) {
    const Aabb& b = boxes[e.id];
    e.lo = axis_value(b.min, axis_);
    e.hi = axis_value(b.max, axis_);
  }
  auto less = [](const Entry& a, const Entry& b) { return a.lo < b.lo; };
  if (resort) {
    std::sort(entries_.begin(), entries_.end(), less);
  } else {
    // Nearly sorted from the last step: insertion sort is close to linear.
    for (size_t i = 1; i < entries_.size(); ++i) {
      Entry x = entries_[i];
      size_t j = i;
      while (j > 0 && x.lo < entries_[j - 1].lo) {
        entries_[j] = entries_[j - 1];
        --j;
      }
      entries_[j] = x;
    }
  }
}

}  // namespace platform
