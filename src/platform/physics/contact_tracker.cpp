#include "platform/physics/contact_tracker.h"

#include <algorithm>

namespace platform {

void ContactTracker::reserve(size_t pairs) {
  current_.reserve(pairs);
  previous_.reserve(pairs);
}

void ContactTracker::finish_step(std::vector<uint32_t>& begins) {
  std::sort(current_.begin(), current_.end(), [](const Touch& a, const Touch& b) { return a.key < b.key; });
  size_t p = 0;
  uint64_t last = 0;
  bool have_last = false;
  for (const Touch& t : current_) {
    if (have_last && t.key == last) continue;
    while (p < previous_.size() && previous_[p] < t.key) ++p;
    if (p == previous_.size() || previous_[p] != t.key) begins.push_back(t.payload);
    last = t.key;
    have_last = true;
  }
  previous_.clear();
  for (const Touch& t : current_)
    if (previous_.empty() || previous_.back() != t.key) previous_.push_back(t.key);
  current_.clear();
}

bool ContactTracker::touched_last_step(uint64_t pair_key) const {
  return std::binary_search(previous_.begin(), previous_.end(), pair_key);
}

void ContactTracker::clear() {
  current_.clear();
  previous_.clear();
}

}  // namespace platform
