#include "platform/physics/contact_tracker.h"

#include <algorithm>

namespace platform {

void ContactTracker::reserve(size_t pairs) {
  current_.reserve(pairs);
  fresh_.reserve(pairs);
  previous_.reserve(pairs);
  size_t n = 64;
  while (n < 2 * pairs) n *= 2;
  table_.reserve(n);
  next_table_.reserve(n);
}

bool ContactTracker::contains(const std::vector<uint64_t>& table, uint64_t key) {
  if (table.empty()) return false;
  const size_t mask = table.size() - 1;
  for (size_t i = slot_of(key, mask);; i = (i + 1) & mask) {
    if (table[i] == key) return true;
    if (table[i] == 0) return false;
  }
}

bool ContactTracker::insert(std::vector<uint64_t>& table, uint64_t key) {
  const size_t mask = table.size() - 1;
  for (size_t i = slot_of(key, mask);; i = (i + 1) & mask) {
    if (table[i] == key) return false;
    if (table[i] == 0) {
      table[i] = key;
      return true;
    }
  }
}

void ContactTracker::finish_step(std::vector<uint32_t>& begins) {
  // A table at most half full keeps the probes short.
  size_t n = 64;
  while (n < 2 * current_.size()) n *= 2;
  next_table_.assign(n, 0);
  previous_.clear();
  fresh_.clear();
  for (const Current& t : current_) {
    if (!insert(next_table_, t.key)) continue;  // added twice: the first counts
    previous_.push_back({t.key, t.tag});
    if (!contains(table_, t.key)) fresh_.push_back(t);
  }
  std::sort(fresh_.begin(), fresh_.end(), [](const Current& a, const Current& b) { return a.key < b.key; });
  for (const Current& t : fresh_) begins.push_back(t.payload);
  table_.swap(next_table_);
  current_.clear();
}

void ContactTracker::clear() {
  current_.clear();
  previous_.clear();
  table_.clear();
}

}  // namespace platform
