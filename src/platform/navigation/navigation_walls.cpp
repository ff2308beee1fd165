/*
 * Turns triangles into spans of a Recast heightfield. Each triangle is cut into rows along z and
 * each row into cells along x; the lowest and highest point of the piece in a cell become the
 * span's bottom and top. Pieces without a walkable area are skipped where the column already
 * covers them. A span that can't be added ends the whole run, and the spans added before it stay.
 */
#include "platform/navigation/navigation_walls.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The lowest and highest of one coordinate over n points.
void extent(const float* pts, int n, int axis, float& lo, float& hi) {
  lo = hi = pts[axis];
  for (int i = 1; i < n; ++i) {
    lo = std::min(lo, pts[i * 3 + axis]);
    hi = std::max(hi, pts[i * 3 + axis]);
  }
}

// Splits polygon in at the line where coordinate axis equals at: the part
// at or below it goes to below, the rest to above. Points on the line go
// to both.
void split(const float* in, int nin, float* below, int& nbelow, float* above, int& nabove, float at, int axis) {
  // Distance to the line, positive below it, with room for 12 points. A point exactly on the line
  // clears both flags, so its polygon takes the full walk.
  float d[12];
  bool all_below = true, all_above = true;
  for (int i = 0; i < nin; ++i) {
    d[i] = at - in[i * 3 + axis];
    all_below &= d[i] > 0;
    all_above &= d[i] < 0;
  }
  // Wholly on one side (a wall's face within its column, say): copied as
  // the walk below would copy it.
  if (all_below || all_above) {
    std::copy(in, in + nin * 3, all_below ? below : above);
    nbelow = all_below ? nin : 0;
    nabove = all_below ? 0 : nin;
    return;
  }
  int m = 0, n = 0;
  for (int i = 0, j = nin - 1; i < nin; j = i, ++i) {
    const bool ina = d[j] >= 0, inb = d[i] >= 0;
    if (ina != inb) {
      // The share of the edge from j to i that lies before the line: distances 1 and -3 give 1 /
      // 4. Just one end is negative, so the divisor is never zero.
      const float s = d[j] / (d[j] - d[i]);
      below[m * 3 + 0] = in[j * 3 + 0] + (in[i * 3 + 0] - in[j * 3 + 0]) * s;
      below[m * 3 + 1] = in[j * 3 + 1] + (in[i * 3 + 1] - in[j * 3 + 1]) * s;
      below[m * 3 + 2] = in[j * 3 + 2] + (in[i * 3 + 2] - in[j * 3 + 2]) * s;
      rcVcopy(above + n * 3, below + m * 3);
      m++;
      n++;
      // A point on the line was added just above.
      if (d[i] > 0) {
        rcVcopy(below + m * 3, in + i * 3);
        m++;
      } else if (d[i] < 0) {
        rcVcopy(above + n * 3, in + i * 3);
        n++;
      }
    } else {
      if (d[i] >= 0) {
        rcVcopy(below + m * 3, in + i * 3);
        m++;
        if (d[i] != 0) continue;
      }
      rcVcopy(above + n * 3, in + i * 3);
      n++;
    }
  }
  nbelow = m;
  nabove = n;
}

// Some span of the column holds [smin, smax] whole.
bool held(const rcHeightfield& hf, int x, int z, unsigned smin, unsigned smax) {
  // Spans are sorted from the bottom up, so the search ends at the first that starts above smin.
  // With spans 2-5 and 8-20, 10-15 is held but 4-9 is not.
  for (const rcSpan* s = hf.spans[x + z * hf.width]; s && s->smin <= smin; s = s->next)
    if (s->smax >= smax) return true;
  return false;
}

bool rasterize(rcContext& ctx, const float* v0, const float* v1, const float* v2, unsigned char area,
               rcHeightfield& hf, float ics, float ich, int merge_climb) {
  const int w = hf.width, h = hf.height;
  const float* bmin = hf.bmin;
  const float* bmax = hf.bmax;
  const float cs = hf.cs;
  const float by = bmax[1] - bmin[1];
  float tmin[3], tmax[3];
  rcVcopy(tmin, v0);
  rcVcopy(tmax, v0);
  rcVmin(tmin, v1);
  rcVmin(tmin, v2);
  rcVmax(tmax, v1);
  rcVmax(tmax, v2);
  if (tmin[0] > bmax[0] || tmax[0] < bmin[0] || tmin[1] > bmax[1] || tmax[1] < bmin[1] || tmin[2] > bmax[2] ||
      tmax[2] < bmin[2])
    return true;

  int z0 = static_cast<int>((tmin[2] - bmin[2]) * ics);
  int z1 = static_cast<int>((tmax[2] - bmin[2]) * ics);
  // The first row and column also take whatever lies before the field.
  z0 = rcClamp(z0, 0, h - 1);
  z1 = rcClamp(z1, 0, h - 1);

  // Four polygons of 7 points: a cut adds at most one point to a convex polygon, and a cell's
  // piece has had at most four cuts, 3 + 4 = 7.
  float buf[7 * 3 * 4];
  float* in = buf;
  float* inrow = buf + 7 * 3;
  float* p1 = inrow + 7 * 3;
  float* p2 = p1 + 7 * 3;
  rcVcopy(&in[0], v0);
  rcVcopy(&in[3], v1);
  rcVcopy(&in[6], v2);
  int nvrow = 0, nvin = 3;
  for (int z = z0; z <= z1; ++z) {
    const float cz = bmin[2] + z * cs;
    // nvin goes in by value and comes back as the size of the rest, which the swap makes the next
    // row's input. The swap has to precede the continue, or a skipped row would leave the wrong
    // polygon in place.
    split(in, nvin, inrow, nvrow, p1, nvin, cz + cs, 2);
    std::swap(in, p1);
    if (nvrow < 3) continue;
    float minx, maxx;
    extent(inrow, nvrow, 0, minx, maxx);
    int x0 = static_cast<int>((minx - bmin[0]) * ics);
    int x1 = static_cast<int>((maxx - bmin[0]) * ics);
    x0 = rcClamp(x0, 0, w - 1);
    x1 = rcClamp(x1, 0, w - 1);
    int nv = 0, nv2 = nvrow;
    for (int x = x0; x <= x1; ++x) {
      const float cx = bmin[0] + x * cs;
      // p1 is free for the cell's piece here, since the swap above left it holding the row's
      // used-up input.
      split(inrow, nv2, p1, nv, p2, nv2, cx + cs, 0);
      std::swap(inrow, p2);
      if (nv < 3) continue;
      float smin, smax;
      extent(p1, nv, 1, smin, smax);
      smin -= bmin[1];
      smax -= bmin[1];
      if (smax < 0.0f || smin > by) continue;
      if (smin < 0.0f) smin = 0;
      if (smax > by) smax = by;
      // Rounded outwards and at least one step high: with ich 2, a flat piece at height 1 gives 2
      // to 3.
      const unsigned short ismin =
          static_cast<unsigned short>(rcClamp(static_cast<int>(std::floor(smin * ich)), 0, RC_SPAN_MAX_HEIGHT));
      const unsigned short ismax = static_cast<unsigned short>(
          rcClamp(static_cast<int>(std::ceil(smax * ich)), static_cast<int>(ismin) + 1, RC_SPAN_MAX_HEIGHT));
      // Merging keeps the larger area and RC_NULL_AREA is 0, so adding a held piece would change
      // nothing. A walkable piece could still change the area and is always added.
      if (area == RC_NULL_AREA && held(hf, x, z, ismin, ismax)) continue;
      if (!rcAddSpan(&ctx, hf, x, z, ismin, ismax, area, merge_climb)) return false;
    }
  }
  return true;
}

}  // namespace

bool rasterize_triangles(rcContext& ctx, const float* verts, const int* tris, int ntris, unsigned char area,
                         rcHeightfield& hf, int merge_climb) {
  const float ics = 1.0f / hf.cs, ich = 1.0f / hf.ch;
  for (int i = 0; i < ntris; ++i)
    if (!rasterize(ctx, &verts[tris[i * 3 + 0] * 3], &verts[tris[i * 3 + 1] * 3], &verts[tris[i * 3 + 2] * 3], area, hf,
                   ics, ich, merge_climb)) {
      ctx.log(RC_LOG_ERROR, "rcRasterizeTriangles: Out of memory.");
      return false;
    }
  return true;
}

}  // namespace platform
