#pragma once
// Triangles into a heightfield, cell by cell, with exactly the spans
// rcRasterizeTriangles writes for them. A span that a span already in its
// column holds from end to end is not written: merging it would give that
// same span back (same ends, and the area of the span it merged into, since
// their tops are level). Most of a box's walls lie in columns its own fill
// has already written, so most of their spans are dropped before the
// merge's list walk.
#include <Recast.h>

namespace platform {

// Indexed triangles (three vertices of x, y, z each) go in with one area.
// False when out of memory for spans.
bool rasterize_triangles(rcContext& ctx, const float* verts, const int* tris, int ntris, unsigned char area,
                         rcHeightfield& hf, int merge_climb);

}  // namespace platform
