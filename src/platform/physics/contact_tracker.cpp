#include "platform/physics/contact_tracker.h"

#include <algorithm>

namespace platform {

void ContactTracker::reserve(size_t pairs) {
  if (current_.size() < pairs) current_.resize(pairs);
  fresh_.reserve(pairs);
  previous_.reserve(pairs);
  size_t n = 64;
  while (n < 2 * pairs) n *= 2;
  table_.places.reserve(n);
  next_table_.places.reserve(n);
}

void ContactTracker::finish_step(std::vector<uint32_t>& begins) {
  // A table at most half full keeps the probes short. A new stamp empties
  // it; when it must grow, or the stamps come round, it is wiped.
  size_t n = 64;
  while (n < 2 * added_) n *= 2;
  if (last_stamp_ == UINT32_MAX) {  // the stamps come round (after years of steps)
    for (Place& p : table_.places) p.stamp = p.stamp == table_.stamp ? 1 : 0;
    table_.stamp = 1;
    for (Place& p : next_table_.places) p.stamp = 0;
    last_stamp_ = 1;
  }
  ++last_stamp_;
  next_table_.stamp = last_stamp_;
  if (next_table_.places.size() < n) next_table_.places.assign(n, Place{0, 0});  // never shrinks
  previous_.resize(added_);
  size_t kept = 0;
  fresh_.clear();
  for (size_t i = 0; i < added_; ++i) {
    const Current& t = current_[i];
    if (!insert(next_table_, t.key)) continue;  // added twice: the first counts
    previous_[kept++] = {t.key, t.tag};
    if (!contains(table_, t.key)) fresh_.push_back(t);
  }
  previous_.resize(kept);
  std::sort(fresh_.begin(), fresh_.end(), [](const Current& a, const Current& b) { return a.key < b.key; });
  for (const Current& t : fresh_) begins.push_back(t.payload);
  std::swap(table_, next_table_);
  added_ = 0;
}

void ContactTracker::clear() {
  added_ = 0;
  previous_.clear();
  table_.places.clear();
}

}  // namespace platform
