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
  void insert(int agent, const float* pos, float height, float range);

  struct Item {
    float x = 0, y = 0, z = 0;
    float half_height = 0;
    float range_sqr = 0;
    int cx = 0, cz = 0;
    int agent = -1;
    int next = -1;
  };

  // Calls visit(a, b) once for every two agents in the same or in touching
  // cells (the 3x3 cells around each): from every cell, its own later
  // entries and four of its eight neighbours, the other four seeing it.
  template <class Visit>
  void visit_pairs(Visit&& visit) const {
    static constexpr int kAhead[4][2] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (int a : inserted_) {
      const Item& ia = items_[static_cast<size_t>(a)];
      for (int i = ia.next; i >= 0; i = items_[static_cast<size_t>(i)].next) {
        const Item& ib = items_[static_cast<size_t>(i)];
        if (ib.cx == ia.cx && ib.cz == ia.cz) visit(ia, ib);
      }
      for (const auto& d : kAhead) {
        const int kx = ia.cx + d[0], kz = ia.cz + d[1];
        for (int i = heads_[bucket(kx, kz)]; i >= 0; i = items_[static_cast<size_t>(i)].next) {
          const Item& ib = items_[static_cast<size_t>(i)];
          if (ib.cx == kx && ib.cz == kz) visit(ia, ib);
        }
      }
    }
  }

 private:
  int cell(float v) const {
    const float c = v * inv_cell_;
    const int t = static_cast<int>(c);
    return t - (c < static_cast<float>(t));  // floor without the library call
  }
  size_t bucket(int cx, int cz) const {
    const uint32_t h = static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cz) * 19349663u;
    return h & mask_;
  }

  std::vector<int> heads_;
  std::vector<Item> items_;  // by agent slot
  std::vector<int> used_;      // buckets filled since begin(), to empty only those
  std::vector<int> inserted_;  // agents inserted since begin()
  uint32_t mask_ = 0;
  float inv_cell_ = 1;
};

}  // namespace platform
