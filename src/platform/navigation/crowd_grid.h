#pragma once
// The crowd's neighbour grid: every agent in the one cell its centre lies in,
// cells hashed into a fixed table of buckets. Cells are as wide as the
// largest query range, so the 3x3 cells around an agent hold everyone within
// its range. Each agent sits in exactly one cell and a visit checks the cell
// itself, not only the bucket, so nobody is seen twice: no de-duplication.
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform {

class CrowdGrid {
 public:
  // Sized once for capacity agents; nothing allocates after this.
  void init(int capacity);
  // Empties the grid and sets the cell width for the next inserts.
  void begin(float cell_size);
  void insert(int agent, const float* pos, float height);

  struct Item {
    float x = 0, y = 0, z = 0;
    float half_height = 0;
    int cx = 0, cz = 0;
    int agent = -1;
    int next = -1;
  };

  // Calls visit(item) for every agent in the 3x3 cells around (x, z); the
  // item holds the agent's slot and where it stood when inserted.
  template <class Visit>
  void visit_around(float x, float z, Visit&& visit) const {
    const int cx = cell(x), cz = cell(z);
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        const int kx = cx + dx, kz = cz + dz;
        for (int i = heads_[bucket(kx, kz)]; i >= 0; i = items_[static_cast<size_t>(i)].next) {
          const Item& it = items_[static_cast<size_t>(i)];
          if (it.cx == kx && it.cz == kz) visit(it);
        }
      }
  }

 private:
  int cell(float v) const { return static_cast<int>(std::floor(v * inv_cell_)); }
  size_t bucket(int cx, int cz) const {
    const uint32_t h = static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cz) * 19349663u;
    return h & mask_;
  }

  std::vector<int> heads_;
  std::vector<Item> items_;  // by agent slot
  std::vector<int> used_;    // buckets filled since begin(), to empty only those
  uint32_t mask_ = 0;
  float inv_cell_ = 1;
};

}  // namespace platform
