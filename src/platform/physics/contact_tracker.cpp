#include "platform/physics/contact_tracker.h"

#include <algorithm>

namespace platform {

void ContactTracker::reserve(size_t pairs) {
  current_.reserve(pairs);
  merged_.reserve(pairs);
  previous_.reserve(pairs);
}

void ContactTracker::finish_step(std::vector<uint32_t>& begins) {
  auto less = [](const Current& a, const Current& b) { return a.key < b.key; };
  // Touches carried over from the last step usually come first and in key
  // order: sort only what follows the sorted run, then merge the two.
  auto run_end = std::is_sorted_until(current_.begin(), current_.end(), less);
  if (run_end != current_.end()) {
    std::sort(run_end, current_.end(), less);
    merged_.clear();
    std::merge(current_.begin(), run_end, run_end, current_.end(), std::back_inserter(merged_), less);
    current_.swap(merged_);
  }
  size_t p = 0;
  uint64_t last = 0;
  bool have_last = false;
  for (const Current& t : current_) {
    if (have_last && t.key == last) continue;
    while (p < previous_.size() && previous_[p].key < t.key) ++p;
    if (p == previous_.size() || previous_[p].key != t.key) begins.push_back(t.payload);
    last = t.key;
    have_last = true;
  }
  previous_.clear();
  for (const Current& t : current_)
    if (previous_.empty() || previous_.back().key != t.key) previous_.push_back({t.key, t.tag});
  current_.clear();
}

bool ContactTracker::touched_last_step(uint64_t pair_key) const {
  return std::binary_search(previous_.begin(), previous_.end(), Touch{pair_key, 0},
                            [](const Touch& a, const Touch& b) { return a.key < b.key; });
}

void ContactTracker::clear() {
  current_.clear();
  previous_.clear();
}

}  // namespace platform
