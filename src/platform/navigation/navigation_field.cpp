#include "platform/navigation/navigation_field.h"

#include <algorithm>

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
