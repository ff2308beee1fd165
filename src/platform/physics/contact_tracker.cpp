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
  held_.reserve(pairs);
  held_places_.reserve(n);
  held_scratch_.reserve(n);
}

ContactTracker::HeldPlace* ContactTracker::find_held(uint64_t key) {
  const size_t mask = held_places_.size() - 1;
  for (size_t i = slot_of(key, mask);; i = (i + 1) & mask) {
    HeldPlace& p = held_places_[i];
    if (p.key == 0 || p.key == key) return &p;
  }
}

void ContactTracker::rebuild_held(size_t places) {
  // Dead places go; those dropped in this step still answer until it ends.
  held_scratch_.swap(held_places_);
  held_places_.assign(places, HeldPlace{0, 0});
  held_used_ = 0;
  for (const HeldPlace& p : held_scratch_)
    if (p.key != 0 && (p.dropped == 0 || p.dropped == step_)) {
      *find_held(p.key) = p;
      ++held_used_;
    }
}

void ContactTracker::hold(uint64_t pair_key, uint64_t tag) {
  if (2 * (held_used_ + 1) > held_places_.size()) {
    size_t n = 64;
    while (n < 4 * (held_.size() + 1)) n *= 2;
    rebuild_held(std::max(n, held_places_.size()));
  }
  HeldPlace* p = find_held(pair_key);
  if (p->key == 0) {
    p->key = pair_key;
    ++held_used_;
  }
  p->dropped = 0;
  held_.push_back({pair_key, tag});
}

void ContactTracker::drop_held(size_t i) {
  find_held(held_[i].key)->dropped = step_;
  held_[i] = held_.back();
  held_.pop_back();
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
    if (!contains(table_, t.key) && !held_last_step(t.key)) fresh_.push_back(t);
  }
  previous_.resize(kept);
  if (fresh_.size() > 1)
    std::sort(fresh_.begin(), fresh_.end(), [](const Current& a, const Current& b) { return a.key < b.key; });
  for (const Current& t : fresh_) begins.push_back(t.payload);
  std::swap(table_, next_table_);
  added_ = 0;
  ++step_;
  if (step_ == 0) {  // after years of steps: no drop stays marked
    rebuild_held(held_places_.size());
    step_ = 1;
  }
}

void ContactTracker::clear() {
  added_ = 0;
  previous_.clear();
  table_.places.clear();
  held_.clear();
  for (HeldPlace& p : held_places_) p = {0, 0};
  held_used_ = 0;
}

}  // namespace platform
