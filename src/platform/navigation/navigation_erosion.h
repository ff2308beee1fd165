#pragma once
// Erosion of a compact heightfield's walkable area by one cell, the usual
// case (agents up to a cell wide): every walkable span that lacks a walkable
// neighbour on one of its four sides becomes unwalkable. Recast's own
// erosion gives those spans distance 0, every other span at least 2 (its
// steps cost 2 and 3), and clears the spans nearer than twice the radius:
// for a radius of one cell, exactly these. Its two distance sweeps over the
// whole field are what this skips.
#include <vector>

#include <Recast.h>

namespace platform {

// border is scratch, kept by the caller between calls.
void erode_one_cell(rcCompactHeightfield& chf, std::vector<int>& border);

}  // namespace platform
