/*
 * Sorts agents into hashed grid cells by counting, so that each bucket's agents lie side by side
 * in one array. A rebuild is begin(), insert() for each agent, then finish(); init() sizes the
 * storage beforehand.
 */
#include "platform/navigation/crowd_grid.h"

#include <algorithm>

namespace platform {

void CrowdGrid::init(int capacity) {
  // About four buckets an agent keeps unrelated cells mostly apart.
  const size_t agents = static_cast<size_t>(std::max(capacity, 1));
  // A power of two, so `mask_` can pick a bucket: 100 agents need 400, which gives 512.
  uint32_t buckets = 64;
  while (buckets < agents * 4) buckets *= 2;
  start_.assign(buckets, 0);
  count_.assign(buckets, 0);
  mask_ = buckets - 1;
  items_.assign(agents, Item{});
  sorted_.assign(agents, Item{});
  used_.clear();
  used_.reserve(agents);
  inserted_.clear();
  inserted_.reserve(agents);
}

void CrowdGrid::begin(float cell_size) {
  // Clears only the buckets used last time, not the whole table.
  for (uint32_t b : used_) count_[b] = 0;
  used_.clear();
  inserted_.clear();
  inv_cell_ = inv_cell(cell_size);
}

void CrowdGrid::place(Item& it, int agent, const float* pos, float cell_size, float height, float range) {
  fill(it, agent, pos, inv_cell(cell_size), height, range);
}

void CrowdGrid::insert(int agent, const float* pos, float height, float range) {
  // `agent` must be below init()'s capacity.
  Item& it = items_[static_cast<size_t>(agent)];
  fill(it, agent, pos, inv_cell_, height, range);
  it.bucket = bucket(it.cx, it.cz);
  if (count_[it.bucket]++ == 0) used_.push_back(it.bucket);
  inserted_.push_back(agent);
}

void CrowdGrid::finish() {
  uint32_t at = 0;
  for (uint32_t b : used_) {
    start_[b] = at;
    at += count_[b];
  }
  // Filled back to front from each bucket's end, so start_ is left as it was.
  for (uint32_t b : used_) start_[b] += count_[b];
  for (int agent : inserted_) {
    const Item& it = items_[static_cast<size_t>(agent)];
    // A bucket of 3 starting at 5 has its end at 8 and fills 7, 6, 5.
    sorted_[--start_[it.bucket]] = it;
  }
}

}  // namespace platform
