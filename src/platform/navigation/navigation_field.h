#pragma once
// Steps of the mesh build over a compact heightfield, done here instead of
// by Recast, each giving exactly what Recast's own step gives. They share
// one table of every span's neighbours instead of unpacking the packed
// connections at every look.
#include <cstddef>
#include <vector>

#include <Recast.h>

namespace platform {

class SpanNeighbours {
 public:
  // From the packed connections of a built field.
  void build(const rcCompactHeightfield& chf);
  // Every span without neighbours, for a field being built.
  void reset(int spans) { table_.assign(static_cast<size_t>(spans) * 4, -1); }
  void set(int i, int dir, int j) { table_[static_cast<size_t>(i) * 4 + static_cast<size_t>(dir)] = j; }
  // The span beside span i in direction dir (Recast's: -x, +z, +x, -z), or
  // -1 where they are not connected.
  int at(int i, int dir) const { return table_[static_cast<size_t>(i) * 4 + static_cast<size_t>(dir)]; }

  // Scratch for the field's build: every span's bottom and top.
  std::vector<int>& span_bounds() { return bounds_; }

 private:
  std::vector<int> table_;
  std::vector<int> bounds_;
};

// The compact heightfield of hf's walkable spans, as
// rcBuildCompactHeightfield builds it, and its neighbour table with it.
// False when out of memory.
bool build_compact_heightfield(rcContext& ctx, int walkable_height, int walkable_climb, const rcHeightfield& hf,
                               rcCompactHeightfield& chf, SpanNeighbours& nei);

// Erosion of the walkable area by one cell, the usual case (agents up to a
// cell wide): every walkable span that lacks a walkable neighbour on one of
// its four sides becomes unwalkable. Recast's erosion gives those spans
// distance 0, every other span at least 2 (its steps cost 2 and 3), and
// clears the spans nearer than twice the radius: for one cell, exactly
// these. Its two distance sweeps over the field are what this skips.
// border is scratch.
void erode_one_cell(rcCompactHeightfield& chf, const SpanNeighbours& nei, std::vector<int>& border);

// The distance of every span to the edge of its area, blurred once, and
// the largest distance before the blur: chf.dist and chf.maxDistance as
// rcBuildDistanceField leaves them. raw is scratch. False when out of memory.
bool build_distance_field(rcCompactHeightfield& chf, const SpanNeighbours& nei, std::vector<unsigned short>& raw);

}  // namespace platform
