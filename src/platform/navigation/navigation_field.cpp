#include "platform/navigation/navigation_field.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <RecastAlloc.h>

namespace platform {

void SpanNeighbours::build(const rcCompactHeightfield& chf) {
  table_.assign(static_cast<size_t>(chf.spanCount) * 4, -1);
  const int w = chf.width, h = chf.height;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const rcCompactCell& c = chf.cells[x + y * w];
      for (int i = static_cast<int>(c.index), end = static_cast<int>(c.index + c.count); i < end; ++i) {
        const rcCompactSpan& s = chf.spans[i];
        for (int dir = 0; dir < 4; ++dir) {
          const int con = rcGetCon(s, dir);
          if (con == RC_NOT_CONNECTED) continue;
          const int nx = x + rcGetDirOffsetX(dir), ny = y + rcGetDirOffsetY(dir);
          table_[static_cast<size_t>(i) * 4 + static_cast<size_t>(dir)] =
              static_cast<int>(chf.cells[nx + ny * w].index) + con;
        }
      }
    }
}

bool build_compact_heightfield(rcContext& ctx, int walkable_height, int walkable_climb, const rcHeightfield& hf,
                               rcCompactHeightfield& chf, SpanNeighbours& nei) {
  const int w = hf.width, h = hf.height;
  int count = 0;
  for (int c = 0; c < w * h; ++c)
    for (const rcSpan* s = hf.spans[c]; s; s = s->next) count += s->area != RC_NULL_AREA;
  chf.width = w;
  chf.height = h;
  chf.spanCount = count;
  chf.walkableHeight = walkable_height;
  chf.walkableClimb = walkable_climb;
  chf.maxRegions = 0;
  rcVcopy(chf.bmin, hf.bmin);
  rcVcopy(chf.bmax, hf.bmax);
  chf.bmax[1] += walkable_height * hf.ch;
  chf.cs = hf.cs;
  chf.ch = hf.ch;
  const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h), spans = static_cast<size_t>(count);
  chf.cells = static_cast<rcCompactCell*>(rcAlloc(sizeof(rcCompactCell) * std::max<size_t>(cells, 1), RC_ALLOC_PERM));
  chf.spans = static_cast<rcCompactSpan*>(rcAlloc(sizeof(rcCompactSpan) * std::max<size_t>(spans, 1), RC_ALLOC_PERM));
  chf.areas = static_cast<unsigned char*>(rcAlloc(std::max<size_t>(spans, 1), RC_ALLOC_PERM));
  if (!chf.cells || !chf.spans || !chf.areas) return false;
  std::memset(chf.cells, 0, sizeof(rcCompactCell) * cells);
  std::memset(chf.spans, 0, sizeof(rcCompactSpan) * spans);
  std::memset(chf.areas, RC_NULL_AREA, spans);

  // Each walkable span from its top up to the bottom of the next span over
  // it (any span, walkable or not), column after column.
  constexpr int kOpen = 0xffff;
  unsigned idx = 0;
  for (int c = 0; c < w * h; ++c) {
    const rcSpan* s = hf.spans[c];
    if (!s) continue;
    rcCompactCell& cell = chf.cells[c];
    cell.index = idx;
    cell.count = 0;
    for (; s; s = s->next) {
      if (s->area == RC_NULL_AREA) continue;
      const int bot = static_cast<int>(s->smax);
      const int top = s->next ? static_cast<int>(s->next->smin) : kOpen;
      chf.spans[idx].y = static_cast<unsigned short>(rcClamp(bot, 0, 0xffff));
      chf.spans[idx].h = static_cast<unsigned char>(rcClamp(top - bot, 0, 0xff));
      chf.areas[idx] = static_cast<unsigned char>(s->area);
      ++idx;
      ++cell.count;
    }
  }

  // Joined to the first span of each side's column with room enough
  // between them and a step within the climb.
  constexpr int kMaxLayers = RC_NOT_CONNECTED - 1;
  int too_high = 0;
  nei.reset(count);
  // Span bottoms and tops side by side: the packed span keeps its height
  // in a bit field.
  std::vector<int>& bounds = nei.span_bounds();
  bounds.resize(static_cast<size_t>(count) * 2);
  for (int i = 0; i < count; ++i) {
    bounds[static_cast<size_t>(i) * 2] = chf.spans[i].y;
    bounds[static_cast<size_t>(i) * 2 + 1] = chf.spans[i].y + static_cast<int>(chf.spans[i].h);
    chf.spans[i].con = 0xffffff;  // every side RC_NOT_CONNECTED
  }
  const int* b = bounds.data();
  auto joins = [&](int i, int k) {
    return std::min(b[i * 2 + 1], b[k * 2 + 1]) - std::max(b[i * 2], b[k * 2]) >= walkable_height &&
           std::abs(b[k * 2] - b[i * 2]) <= walkable_climb;
  };
  auto link = [&](int i, int dir, int k, int layer) {
    const unsigned shift = static_cast<unsigned>(dir) * 6;
    chf.spans[i].con = (chf.spans[i].con & ~(0x3fu << shift)) | (static_cast<unsigned>(layer) << shift);
    nei.set(i, dir, k);
  };
  // Each span of cell c to the first span of cell n that it joins, on side
  // dir of c.
  auto join_first = [&](const rcCompactCell& cc, const rcCompactCell& nc, int dir) {
    for (int i = static_cast<int>(cc.index), end = static_cast<int>(cc.index + cc.count); i < end; ++i)
      for (int k = static_cast<int>(nc.index), nk = static_cast<int>(nc.index + nc.count); k < nk; ++k) {
        if (!joins(i, k)) continue;
        const int layer = k - static_cast<int>(nc.index);
        if (layer > kMaxLayers) {
          too_high = std::max(too_high, layer);
          continue;
        }
        link(i, dir, k, layer);
        break;
      }
  };
  // Cell pairs side by side, each pair once: the join test is the same
  // both ways, so two cells of one span each are joined in one test.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int c = x + y * w;
      const rcCompactCell& cell = chf.cells[c];
      if (!cell.count) continue;
      for (int dir : {2, 1}) {  // +x, then +z; the other cell sees this one on side dir ^ 2
        if (dir == 2 ? x + 1 >= w : y + 1 >= h) continue;
        const rcCompactCell& nc = chf.cells[dir == 2 ? c + 1 : c + w];
        if (!nc.count) continue;
        if (cell.count == 1 && nc.count == 1) {
          const int i = static_cast<int>(cell.index), k = static_cast<int>(nc.index);
          if (joins(i, k)) {
            link(i, dir, k, 0);
            link(k, dir ^ 2, i, 0);
          }
          continue;
        }
        join_first(cell, nc, dir);
        join_first(nc, cell, dir ^ 2);
      }
    }
  if (too_high > kMaxLayers)
    ctx.log(RC_LOG_ERROR, "rcBuildCompactHeightfield: Heightfield has too many layers %d (max: %d)", too_high,
            kMaxLayers);
  return true;
}

void erode_one_cell(rcCompactHeightfield& chf, const SpanNeighbours& nei, std::vector<int>& border) {
  border.clear();
  for (int i = 0; i < chf.spanCount; ++i) {
    if (chf.areas[i] == RC_NULL_AREA) continue;
    for (int dir = 0; dir < 4; ++dir) {
      const int j = nei.at(i, dir);
      if (j < 0 || chf.areas[j] == RC_NULL_AREA) {
        border.push_back(i);
        break;
      }
    }
  }
  for (int i : border) chf.areas[i] = RC_NULL_AREA;
}

bool build_distance_field(rcCompactHeightfield& chf, const SpanNeighbours& nei, std::vector<unsigned short>& raw) {
  const int n = chf.spanCount;
  auto* dist = static_cast<unsigned short*>(rcAlloc(sizeof(unsigned short) * static_cast<size_t>(std::max(n, 1)),
                                                    RC_ALLOC_PERM));
  if (!dist) return false;
  raw.assign(static_cast<size_t>(n), 0xffff);
  unsigned short* d = raw.data();
  // 0 on the edge of an area: a side with no neighbour, or one of another area.
  for (int i = 0; i < n; ++i) {
    const unsigned char area = chf.areas[i];
    for (int dir = 0; dir < 4; ++dir) {
      const int j = nei.at(i, dir);
      if (j < 0 || chf.areas[j] != area) {
        d[i] = 0;
        break;
      }
    }
  }
  // Two sweeps, steps across costing 2 and diagonal ones 3: forward from
  // the cells behind (spans are stored cell by cell, rows of x within z),
  // then back from the cells ahead. A diagonal is reached through the
  // neighbour across.
  auto relax = [&](int i, int a, int turn) {
    if (a < 0) return;
    if (d[a] + 2 < d[i]) d[i] = static_cast<unsigned short>(d[a] + 2);
    const int b = nei.at(a, turn);
    if (b >= 0 && d[b] + 3 < d[i]) d[i] = static_cast<unsigned short>(d[b] + 3);
  };
  for (int i = 0; i < n; ++i) {
    relax(i, nei.at(i, 0), 3);  // -x, then -x -z
    relax(i, nei.at(i, 3), 2);  // -z, then +x -z
  }
  unsigned short max_dist = 0;
  for (int i = n - 1; i >= 0; --i) {
    relax(i, nei.at(i, 2), 1);  // +x, then +x +z
    relax(i, nei.at(i, 1), 0);  // +z, then -x +z
    max_dist = std::max(max_dist, d[i]);
  }
  // One blur over the 3x3 spans around each one further than a step from
  // the edge; a missing neighbour counts as the span itself.
  constexpr int kKeep = 2;
  for (int i = 0; i < n; ++i) {
    const int cd = d[i];
    if (cd <= kKeep) {
      dist[i] = static_cast<unsigned short>(cd);
      continue;
    }
    int sum = cd;
    for (int dir = 0; dir < 4; ++dir) {
      const int a = nei.at(i, dir);
      if (a < 0) {
        sum += cd * 2;
        continue;
      }
      sum += d[a];
      const int b = nei.at(a, (dir + 1) & 3);
      sum += b >= 0 ? d[b] : cd;
    }
    dist[i] = static_cast<unsigned short>((sum + 5) / 9);
  }
  rcFree(chf.dist);
  chf.dist = dist;
  chf.maxDistance = max_dist;
  return true;
}

}  // namespace platform
