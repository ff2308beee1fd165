/*
 * Traces the outline of each region in a Recast compact heightfield and thins it to the few
 * corners a contour set needs. build() marks every span's open sides in flags_, then scans the
 * spans; where sides are still open, walk() follows them into points_, simplify() reduces that to
 * simplified_, and build() copies both into a new contour. Points are four ints: x, height, z and
 * a tag. In points_ the tag is the neighbouring region plus flags; in simplified_ it is an index
 * into points_ until simplify() swaps it near its end. These three vectors are shared scratch, so
 * one builder runs one build at a time.
 */
#include "platform/navigation/navigation_contours.h"

#include <algorithm>
#include <cstring>

#include <RecastAlloc.h>

namespace platform {

namespace {

// Squared distance in the plane, so callers compare it with a squared error. When both ends
// coincide, d and t are 0 and the result is the distance to that one point.
float distance_to_segment(int x, int z, int px, int pz, int qx, int qz) {
  const float pqx = static_cast<float>(qx - px), pqz = static_cast<float>(qz - pz);
  float dx = static_cast<float>(x - px), dz = static_cast<float>(z - pz);
  const float d = pqx * pqx + pqz * pqz;
  float t = pqx * dx + pqz * dz;
  if (d > 0) t /= d;
  if (t < 0)
    t = 0;
  else if (t > 1)
    t = 1;
  dx = px + t * pqx - x;
  dz = pz + t * pqz - z;
  return dx * dx + dz * dz;
}

// Shoelace sum over points four ints apart, ignoring height. The sign tells which way the outline
// runs: the order walk() gives a single cell, (0,1), (1,1), (1,0), (0,0), sums to 2 and returns 1.
int polygon_area2(const int* verts, int nverts) {
  int area = 0;
  for (int i = 0, j = nverts - 1; i < nverts; j = i++) {
    const int* vi = &verts[i * 4];
    const int* vj = &verts[j * 4];
    area += vi[0] * vj[2] - vj[0] * vi[2];
  }
  return (area + 1) / 2;
}

// A point inserted into the simplified outline after position i.
void insert_after(std::vector<int>& simplified, int i, const int* point, int raw_index) {
  // The offset is in ints: after position 1 the new point starts at int 8. After the last position
  // it lands at the end, which is still between the last and the first point of the closed
  // outline.
  simplified.insert(simplified.begin() + (i + 1) * 4, {point[0], point[1], point[2], raw_index});
}

}  // namespace

// The highest floor of the four cells around the corner ahead of edge dir,
// and whether the corner lies between two cells of one border region and
// two inner cells of one area (such a vertex is removed with the border).
int ContourBuilder::corner_height(int i, int dir, const rcCompactHeightfield& chf, const SpanNeighbours& nei,
                                  bool& border) const {
  int ch = chf.spans[i].y;
  const int dirp = (dir + 1) & 0x3;
  // The four cells around the corner in ring order: 0 is span i, 1 the one across dir, 2 the
  // diagonal, 3 the one across dirp. A cell that cannot be reached stays 0, which rules out a
  // border vertex below.
  unsigned regs[4] = {0, 0, 0, 0};
  auto code = [&](int s) { return static_cast<unsigned>(chf.spans[s].reg) | (static_cast<unsigned>(chf.areas[s]) << 16); };
  regs[0] = code(i);
  const int a = nei.at(i, dir);
  if (a >= 0) {
    ch = std::max(ch, static_cast<int>(chf.spans[a].y));
    regs[1] = code(a);
    const int a2 = nei.at(a, dirp);
    if (a2 >= 0) {
      ch = std::max(ch, static_cast<int>(chf.spans[a2].y));
      regs[2] = code(a2);
    }
  }
  // The diagonal is tried by this second route too, since a ledge or wall may cut off the first
  // one.
  const int b = nei.at(i, dirp);
  if (b >= 0) {
    ch = std::max(ch, static_cast<int>(chf.spans[b].y));
    regs[3] = code(b);
    const int b2 = nei.at(b, dir);
    if (b2 >= 0) {
      ch = std::max(ch, static_cast<int>(chf.spans[b2].y));
      regs[2] = code(b2);
    }
  }
  // Each turn of the ring is tried, as the two border cells may be any adjacent pair. The codes
  // carry the area as well, so those two must agree in region and area, while the inner two need
  // only share their area.
  for (int j = 0; j < 4; ++j) {
    const int ja = j, jb = (j + 1) & 0x3, jc = (j + 2) & 0x3, jd = (j + 3) & 0x3;
    const bool two_same_exteriors = (regs[ja] & regs[jb] & RC_BORDER_REG) != 0 && regs[ja] == regs[jb];
    const bool two_interiors = ((regs[jc] | regs[jd]) & RC_BORDER_REG) == 0;
    const bool interiors_same_area = (regs[jc] >> 16) == (regs[jd] >> 16);
    const bool no_zeros = regs[ja] != 0 && regs[jb] != 0 && regs[jc] != 0 && regs[jd] != 0;
    if (two_same_exteriors && two_interiors && interiors_same_area && no_zeros) {
      border = true;
      break;
    }
  }
  return ch;
}

// Around the region from span i's first open edge, keeping the wall on the
// left: one point per open edge, at its far corner.
void ContourBuilder::walk(int x, int y, int i, const rcCompactHeightfield& chf, const SpanNeighbours& nei) {
  // Needs at least one open side on span i, or this search would not end; build() skips spans
  // whose flags are 0.
  int dir = 0;
  while ((flags_[i] & (1 << dir)) == 0) dir++;
  const int start_dir = dir, start = i;
  const unsigned char area = chf.areas[i];
  for (int iter = 0; ++iter < 40000;) {
    if (flags_[i] & (1 << dir)) {
      bool border = false, area_border = false;
      int px = x, pz = y;
      const int py = corner_height(i, dir, chf, nei, border);
      // Side 3 has no case because its far corner is the cell's own (x, y). Side 0 of cell (5, 7)
      // gives (5, 8), side 1 (6, 8), side 2 (6, 7).
      switch (dir) {
        case 0: pz++; break;
        case 1: px++; pz++; break;
        case 2: px++; break;
      }
      int r = 0;
      const int a = nei.at(i, dir);
      if (a >= 0) {
        r = chf.spans[a].reg;
        if (area != chf.areas[a]) area_border = true;
      }
      if (border) r |= RC_BORDER_VERTEX;
      if (area_border) r |= RC_AREA_BORDER;
      points_.insert(points_.end(), {px, py, pz, r});
      // Clearing the side keeps build() from tracing this outline again from another span. Sides
      // of the region still set afterwards belong to a separate outline.
      flags_[i] &= static_cast<unsigned char>(~(1 << dir));
      dir = (dir + 1) & 0x3;
    } else {
      const int n = nei.at(i, dir);
      if (n < 0) return;  // cannot happen on a closed outline
      x += rcGetDirOffsetX(dir);
      y += rcGetDirOffsetY(dir);
      i = n;
      // After stepping into the neighbour, turn back one side, so the walk hugs the outline
      // instead of cutting across the region.
      dir = (dir + 3) & 0x3;
    }
    // Both span and side must match: in a strip one cell wide the walk passes the same span twice,
    // once along each side.
    if (start == i && start_dir == dir) break;
  }
}

// Picks the points that must stay, adds raw points where the outline strays too far or an edge is
// too long, then replaces the raw indices with tags. A raw point's tag describes the edge that
// ends at it, so the edge leaving point i is described by point i + 1; the steps below rely on
// that.
void ContourBuilder::simplify(float max_error, int max_edge_len, int build_flags) {
  std::vector<int>& points = points_;
  std::vector<int>& simplified = simplified_;
  const int pn = static_cast<int>(points.size() / 4);
  bool connected = false;
  for (int i = 0; i < pn; ++i)
    if (points[i * 4 + 3] & RC_CONTOUR_REG_MASK) {
      connected = true;
      break;
    }
  if (connected) {
    // Every point where the neighbouring region or the area border changes.
    for (int i = 0; i < pn; ++i) {
      const int ii = (i + 1) % pn;
      const bool different_regs = (points[i * 4 + 3] & RC_CONTOUR_REG_MASK) != (points[ii * 4 + 3] & RC_CONTOUR_REG_MASK);
      const bool area_borders = (points[i * 4 + 3] & RC_AREA_BORDER) != (points[ii * 4 + 3] & RC_AREA_BORDER);
      if (different_regs || area_borders) simplified.insert(simplified.end(), {points[i * 4], points[i * 4 + 1], points[i * 4 + 2], i});
    }
  }
  // Tested by emptiness rather than by connected: a region wholly surrounded by one other region
  // has neighbours but no change between them, and needs these two starting points as well.
  if (simplified.empty()) {
    // A lone region: start from its lower-left and upper-right points.
    int lli = 0, uri = 0;
    for (int i = 0; i < pn; ++i) {
      const int x = points[i * 4], z = points[i * 4 + 2];
      if (x < points[lli * 4] || (x == points[lli * 4] && z < points[lli * 4 + 2])) lli = i;
      if (x > points[uri * 4] || (x == points[uri * 4] && z > points[uri * 4 + 2])) uri = i;
    }
    simplified.insert(simplified.end(), {points[lli * 4], points[lli * 4 + 1], points[lli * 4 + 2], lli});
    simplified.insert(simplified.end(), {points[uri * 4], points[uri * 4 + 1], points[uri * 4 + 2], uri});
  }

  // The furthest raw point of a segment goes in while it is off by more
  // than the error; segments are walked in one order whichever way they
  // run, so that both sides of a shared edge come out alike.
  for (int i = 0; i < static_cast<int>(simplified.size() / 4);) {
    const int ii = (i + 1) % static_cast<int>(simplified.size() / 4);
    int ax = simplified[i * 4], az = simplified[i * 4 + 2];
    const int ai = simplified[i * 4 + 3];
    int bx = simplified[ii * 4], bz = simplified[ii * 4 + 2];
    const int bi = simplified[ii * 4 + 3];
    float maxd = 0;
    int maxi = -1, ci, cinc, endi;
    // The order matters because only a strictly greater distance replaces the furthest point, so
    // among ties the first one met wins. Adding pn - 1 modulo pn steps back by one: with pn 10,
    // index 3 goes to (3 + 9) % 10 = 2.
    if (bx > ax || (bx == ax && bz > az)) {
      cinc = 1;
      ci = (ai + cinc) % pn;
      endi = bi;
    } else {
      cinc = pn - 1;
      ci = (bi + cinc) % pn;
      endi = ai;
      std::swap(ax, bx);
      std::swap(az, bz);
    }
    // Only outer edges and edges between areas are refined.
    if ((points[ci * 4 + 3] & RC_CONTOUR_REG_MASK) == 0 || (points[ci * 4 + 3] & RC_AREA_BORDER)) {
      while (ci != endi) {
        const float d = distance_to_segment(points[ci * 4], points[ci * 4 + 2], ax, az, bx, bz);
        if (d > maxd) {
          maxd = d;
          maxi = ci;
        }
        ci = (ci + cinc) % pn;
      }
    }
    // maxd is squared. With an error of 1.3 the limit is 1.69, so a point 1 cell off (1) is
    // dropped and one 2 cells off (4) goes in. i stays put after an insert, so the shortened
    // segment is checked again before moving on.
    if (maxi != -1 && maxd > max_error * max_error)
      insert_after(simplified, i, &points[maxi * 4], maxi);
    else
      ++i;
  }

  // Long walls (and area edges, when asked) split at their middle raw point.
  if (max_edge_len > 0 && (build_flags & (RC_CONTOUR_TESS_WALL_EDGES | RC_CONTOUR_TESS_AREA_EDGES)) != 0) {
    for (int i = 0; i < static_cast<int>(simplified.size() / 4);) {
      const int ii = (i + 1) % static_cast<int>(simplified.size() / 4);
      const int ax = simplified[i * 4], az = simplified[i * 4 + 2], ai = simplified[i * 4 + 3];
      const int bx = simplified[ii * 4], bz = simplified[ii * 4 + 2], bi = simplified[ii * 4 + 3];
      int maxi = -1;
      const int ci = (ai + 1) % pn;
      bool tess = false;
      if ((build_flags & RC_CONTOUR_TESS_WALL_EDGES) && (points[ci * 4 + 3] & RC_CONTOUR_REG_MASK) == 0) tess = true;
      if ((build_flags & RC_CONTOUR_TESS_AREA_EDGES) && (points[ci * 4 + 3] & RC_AREA_BORDER)) tess = true;
      if (tess) {
        const int dx = bx - ax, dz = bz - az;
        if (dx * dx + dz * dz > max_edge_len * max_edge_len) {
          // n counts raw steps from ai to bi, wrapping past the end of the list. For odd n the
          // rounding depends on direction, so both sides of a shared edge split at the same place:
          // of 5 steps one side takes step 2, and the other, running the opposite way, takes step
          // 3 from its own start.
          const int n = bi < ai ? (bi + pn - ai) : (bi - ai);
          if (n > 1) maxi = (bx > ax || (bx == ax && bz > az)) ? (ai + n / 2) % pn : (ai + (n + 1) / 2) % pn;
        }
      }
      if (maxi != -1)
        insert_after(simplified, i, &points[maxi * 4], maxi);
      else
        ++i;
    }
  }

  // Each point keeps the border flag of its own raw point and the
  // neighbour of the raw point after it.
  for (int i = 0; i < static_cast<int>(simplified.size() / 4); ++i) {
    const int ai = (simplified[i * 4 + 3] + 1) % pn;
    const int bi = simplified[i * 4 + 3];
    simplified[i * 4 + 3] =
        (points[ai * 4 + 3] & (RC_CONTOUR_REG_MASK | RC_AREA_BORDER)) | (points[bi * 4 + 3] & RC_BORDER_VERTEX);
  }

  // Neighbouring points at one place in the plane become one.
  int npts = static_cast<int>(simplified.size() / 4);
  for (int i = 0; i < npts; ++i) {
    const int ni = i + 1 < npts ? i + 1 : 0;
    // Height is not compared, so points stacked above one another merge too; otherwise the outline
    // would have an edge of no length in the plane.
    if (simplified[i * 4] == simplified[ni * 4] && simplified[i * 4 + 2] == simplified[ni * 4 + 2]) {
      simplified.erase(simplified.begin() + i * 4, simplified.begin() + i * 4 + 4);
      npts--;
    }
  }
}

// Returns built with the contours in cset, holes with the contour list emptied, or out_of_memory
// with what was allocated so far still held by cset. Arrays come from rcAlloc because the contour
// set is Recast's and is released with rcFree.
ContourBuilder::Result ContourBuilder::build(const rcCompactHeightfield& chf, const SpanNeighbours& nei,
                                             float max_error, int max_edge_len, rcContourSet& cset, int build_flags) {
  const int w = chf.width, h = chf.height, border = chf.borderSize;
  rcVcopy(cset.bmin, chf.bmin);
  rcVcopy(cset.bmax, chf.bmax);
  if (border > 0) {
    // The heightfield is padded by border cells on every side, the contour set is not: with a
    // border of 4 and cells of 0.5 the bounds move in by 2 units per side and the width drops by 8
    // cells.
    const float pad = border * chf.cs;
    cset.bmin[0] += pad;
    cset.bmin[2] += pad;
    cset.bmax[0] -= pad;
    cset.bmax[2] -= pad;
  }
  cset.cs = chf.cs;
  cset.ch = chf.ch;
  cset.width = chf.width - chf.borderSize * 2;
  cset.height = chf.height - chf.borderSize * 2;
  cset.borderSize = chf.borderSize;
  cset.maxError = max_error;
  int max_contours = std::max(static_cast<int>(chf.maxRegions), 8);
  cset.conts = static_cast<rcContour*>(rcAlloc(sizeof(rcContour) * static_cast<size_t>(max_contours), RC_ALLOC_PERM));
  cset.nconts = 0;
  if (!cset.conts) return Result::out_of_memory;

  // Per span, the sides that face another region (or none).
  flags_.assign(static_cast<size_t>(chf.spanCount), 0);
  for (int i = 0; i < chf.spanCount; ++i) {
    const unsigned short reg = chf.spans[i].reg;
    if (!reg || (reg & RC_BORDER_REG)) continue;
    unsigned char same = 0;
    for (int dir = 0; dir < 4; ++dir) {
      const int a = nei.at(i, dir);
      if ((a >= 0 ? chf.spans[a].reg : 0) == reg) same |= static_cast<unsigned char>(1 << dir);
    }
    // Inverts the mask, so set bits are open sides: sides 0 and 2 in the same region give 0101,
    // stored as 1010, leaving sides 1 and 3 open. Spans with no region or in the border keep 0 and
    // never start an outline.
    flags_[i] = same ^ 0xf;
  }

  bool holes = false;
  for (int y = 0; y < h && !holes; ++y)
    for (int x = 0; x < w; ++x) {
      const rcCompactCell& c = chf.cells[x + y * w];
      for (int i = static_cast<int>(c.index), ni = static_cast<int>(c.index + c.count); i < ni; ++i) {
        // 0 means an inner span or one whose sides were all walked already; 0xf is a span with no
        // neighbour in its own region, which gets no contour.
        if (flags_[i] == 0 || flags_[i] == 0xf) {
          flags_[i] = 0;
          continue;
        }
        const unsigned short reg = chf.spans[i].reg;
        if (!reg || (reg & RC_BORDER_REG)) continue;
        points_.clear();
        simplified_.clear();
        walk(x, y, i, chf, nei);
        simplify(max_error, max_edge_len, build_flags);
        const int nverts = static_cast<int>(simplified_.size() / 4);
        if (nverts < 3) continue;
        // A hole's outline runs the other way; Recast joins those to the
        // outline around them.
        if (polygon_area2(simplified_.data(), nverts) < 0) {
          holes = true;
          break;
        }
        // The first guess is one contour per region. The old array is freed only once the larger
        // one exists, so a failed allocation leaves cset intact.
        if (cset.nconts >= max_contours) {
          const int old = max_contours;
          max_contours *= 2;
          auto* grown = static_cast<rcContour*>(rcAlloc(sizeof(rcContour) * static_cast<size_t>(max_contours), RC_ALLOC_PERM));
          if (!grown) return Result::out_of_memory;
          std::memcpy(grown, cset.conts, sizeof(rcContour) * static_cast<size_t>(old));
          rcFree(cset.conts);
          cset.conts = grown;
        }
        // Counted before its arrays are allocated, so if one of them fails the other can still be
        // reached through cset.
        rcContour& cont = cset.conts[cset.nconts++];
        cont.nverts = nverts;
        cont.verts = static_cast<int*>(rcAlloc(sizeof(int) * simplified_.size(), RC_ALLOC_PERM));
        cont.nrverts = static_cast<int>(points_.size() / 4);
        cont.rverts = static_cast<int*>(rcAlloc(sizeof(int) * std::max<size_t>(points_.size(), 1), RC_ALLOC_PERM));
        cont.reg = reg;
        cont.area = chf.areas[i];
        if (!cont.verts || !cont.rverts) return Result::out_of_memory;
        std::memcpy(cont.verts, simplified_.data(), sizeof(int) * simplified_.size());
        std::memcpy(cont.rverts, points_.data(), sizeof(int) * points_.size());
        if (border > 0) {
          // Back to the tile's own cells, without the border.
          for (int j = 0; j < cont.nverts; ++j) {
            cont.verts[j * 4] -= border;
            cont.verts[j * 4 + 2] -= border;
          }
          for (int j = 0; j < cont.nrverts; ++j) {
            cont.rverts[j * 4] -= border;
            cont.rverts[j * 4 + 2] -= border;
          }
        }
      }
      if (holes) break;
    }
  // One backward outline discards the contours made so far, rather than leaving a partial set
  // behind. The bounds and sizes written at the start stay in cset.
  if (holes) {
    for (int i = 0; i < cset.nconts; ++i) {
      rcFree(cset.conts[i].verts);
      rcFree(cset.conts[i].rverts);
    }
    rcFree(cset.conts);
    cset.conts = nullptr;
    cset.nconts = 0;
    return Result::holes;
  }
  return Result::built;
}

}  // namespace platform
