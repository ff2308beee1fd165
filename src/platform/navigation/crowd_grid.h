#pragma once
// The crowd's neighbour grid: every agent in the one cell its centre lies in,
// cells hashed into a fixed table of buckets. Cells are as wide as the
// largest query range, so the 3x3 cells around an agent hold everyone within
// its range. Each agent sits in exactly one cell and a visit checks the cell
// itself, not only the bucket, so nobody is seen twice: no de-duplication.
// After the inserts, each bucket's agents lie side by side in one array.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {

class CrowdGrid {
 public:
  struct Item {
    float x = 0, y = 0, z = 0;
    float half_height = 0;
    float range_sqr = 0;
    int cx = 0, cz = 0;
    int agent = -1;
    uint32_t bucket = 0;
  };

  // Sized once for capacity agents; nothing allocates after this.
  void init(int capacity);
  // Empties the grid and sets the cell width for the next inserts.
  void begin(float cell_size);
  void insert(int agent, const float* pos, float height, float range);
  // The item insert() would make with cells of cell_size, without storing it.
  static void place(Item& it, int agent, const float* pos, float cell_size, float height, float range);
  // After the last insert, before any visit.
  void finish();

  // Calls visit(a, b) once for every two agents in the same or in touching
  // cells (the 3x3 cells around each): from every cell, its own later
  // entries and four of its eight neighbours, the other four seeing it.
  template <class Visit>
  void visit_pairs(Visit&& visit) const {
    static constexpr int kAhead[4][2] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    const size_t n = inserted_.size();
    for (size_t a = 0; a < n; ++a) {
      const Item& ia = sorted_[a];
      const uint32_t own_end = start_[ia.bucket] + count_[ia.bucket];
      for (uint32_t b = static_cast<uint32_t>(a) + 1; b < own_end; ++b) {
        const Item& ib = sorted_[b];
        if (ib.cx == ia.cx && ib.cz == ia.cz) visit(ia, ib);
      }
      for (const auto& d : kAhead) {
        const int kx = ia.cx + d[0], kz = ia.cz + d[1];
        const uint32_t bk = bucket(kx, kz);
        const uint32_t end = start_[bk] + count_[bk];
        for (uint32_t b = start_[bk]; b < end; ++b) {
          const Item& ib = sorted_[b];
          if (ib.cx == kx && ib.cz == kz) visit(ia, ib);
        }
      }
    }
  }

 private:
  int cell(float v) const { return cell(v, inv_cell_); }
  static int cell(float v, float inv_cell) {
    const float c = v * inv_cell;
    const int t = static_cast<int>(c);
    return t - (c < static_cast<float>(t));  // floor without the library call
  }
  static float inv_cell(float cell_size) { return 1.0f / std::max(cell_size, 1e-3f); }
  // The one place an item is made, for insert() and place() alike.
  static void fill(Item& it, int agent, const float* pos, float inv, float height, float range) {
    it.x = pos[0];
    it.y = pos[1];
    it.z = pos[2];
    it.half_height = height * 0.5f;
    it.range_sqr = range * range;
    it.agent = agent;
    it.cx = cell(it.x, inv);
    it.cz = cell(it.z, inv);
  }
  uint32_t bucket(int cx, int cz) const {
    const uint32_t h = static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cz) * 19349663u;
    return h & mask_;
  }

  std::vector<uint32_t> start_, count_;  // by bucket; count 0 for every bucket not used
  std::vector<Item> items_;              // by agent slot, as inserted
  std::vector<Item> sorted_;             // by bucket
  std::vector<uint32_t> used_;           // buckets filled since begin(), to empty only those
  std::vector<int> inserted_;            // agents inserted since begin()
  uint32_t mask_ = 0;
  float inv_cell_ = 1;
};

}  // namespace platform
