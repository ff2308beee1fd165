#pragma once
// The contour step of the mesh build: each region's outline walked along
// its cells' edges, then simplified, as rcBuildContours does, with the
// shared neighbour table instead of unpacking the connections at every
// step. Regions with holes in them are left to Recast, which joins the
// holes to their outlines.
#include <vector>

#include <Recast.h>

#include "platform/navigation/navigation_field.h"

namespace platform {

class ContourBuilder {
 public:
  enum class Result { built, holes, out_of_memory };

  // Fills cset as rcBuildContours(ctx, chf, max_error, max_edge_len, cset,
  // build_flags) would, or says that some contour is a hole (cset is then
  // left empty, for Recast's step to build).
  Result build(const rcCompactHeightfield& chf, const SpanNeighbours& nei, float max_error, int max_edge_len,
               rcContourSet& cset, int build_flags = RC_CONTOUR_TESS_WALL_EDGES);

 private:
  void walk(int x, int y, int i, const rcCompactHeightfield& chf, const SpanNeighbours& nei);
  int corner_height(int i, int dir, const rcCompactHeightfield& chf, const SpanNeighbours& nei, bool& border) const;
  void simplify(float max_error, int max_edge_len, int build_flags);

  std::vector<unsigned char> flags_;
  std::vector<int> points_, simplified_;
};

}  // namespace platform
