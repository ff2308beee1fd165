#include "platform/navigation/crowd_grid.h"

#include <algorithm>

namespace platform {

void CrowdGrid::init(int capacity) {
  // About four buckets an agent keeps unrelated cells mostly apart.
  uint32_t buckets = 64;
  while (buckets < static_cast<uint32_t>(std::max(capacity, 1)) * 4) buckets *= 2;
  heads_.assign(buckets, -1);
  mask_ = buckets - 1;
  items_.assign(static_cast<size_t>(std::max(capacity, 1)), Item{});
  used_.clear();
  used_.reserve(items_.size());
  inserted_.clear();
  inserted_.reserve(items_.size());
}

void CrowdGrid::begin(float cell_size) {
  for (int b : used_) heads_[static_cast<size_t>(b)] = -1;
  used_.clear();
  inserted_.clear();
  inv_cell_ = 1.0f / std::max(cell_size, 1e-3f);
}

void CrowdGrid::insert(int agent, const float* pos, float height, float range) {
  Item& it = items_[static_cast<size_t>(agent)];
  it.x = pos[0];
  it.y = pos[1];
  it.z = pos[2];
  it.half_height = height * 0.5f;
  it.range_sqr = range * range;
  it.agent = agent;
  it.cx = cell(it.x);
  it.cz = cell(it.z);
  int& head = heads_[bucket(it.cx, it.cz)];
  if (head < 0) used_.push_back(static_cast<int>(bucket(it.cx, it.cz)));
  it.next = head;
  head = agent;
  inserted_.push_back(agent);
}

}  // namespace platform
