/*
 * Turns the traced contours of a tile into polygons of at most nvp corners, with their neighbours
 * and tile portals filled in. build() cuts each contour into triangles, swaps contour corners for
 * shared mesh vertices and joins triangles over their longest shared edges. Once the contours are
 * in, flagged border vertices are taken out and the holes they leave are cut and joined by the
 * same steps. Neighbours are linked last, because removal moves and renumbers polygons. The
 * outline tests use integer x and z; height matters only when vertices are shared. Scratch arrays
 * are members reused across steps, so one builder can run only one build at a time.
 */
#include "platform/navigation/navigation_polygons.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Fills corner slots a polygon does not use and neighbour slots of open edges, so no vertex or
// polygon may have this index.
constexpr unsigned short kNull = RC_MESH_NULL_IDX;
// Must stay a power of two: vertex_bucket() picks a bucket by masking with this minus one.
constexpr int kVertexBuckets = 1 << 12;
// An outline entry keeps its vertex index in the low 28 bits and its ear mark in the top bit. A
// marked entry is negative as an int, so it has to be masked before it can index anything.
constexpr int kIndexMask = 0x0fffffff;
constexpr int kEarFlag = static_cast<int>(0x80000000u);

// Both wrap by comparison instead of a modulo, which is right only for i from 0 to n - 1.
int prev(int i, int n) { return i - 1 >= 0 ? i - 1 : n - 1; }
int next(int i, int n) { return i + 1 < n ? i + 1 : 0; }

// Twice the signed area of abc in the xz plane; y is ignored. For a = (0,0), b = (0,4), c = (4,4)
// it is 0 * 4 - 4 * 4 = -16, which left() accepts. Convex corners of an outline give negative
// values, so the sign here and the winding of the contours belong together.
int area2(const int* a, const int* b, const int* c) {
  return (b[0] - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (b[2] - a[2]);
}
bool left(const int* a, const int* b, const int* c) { return area2(a, b, c) < 0; }
bool left_on(const int* a, const int* b, const int* c) { return area2(a, b, c) <= 0; }
bool collinear(const int* a, const int* b, const int* c) { return area2(a, b, c) == 0; }

// Segments ab and cd cross at a point inside both.
bool crosses(const int* a, const int* b, const int* c, const int* d) {
  // Any three points in line mean the segments at best touch at an end or overlap, which is not a
  // proper crossing. touches() catches those cases through between().
  if (collinear(a, b, c) || collinear(a, b, d) || collinear(c, d, a) || collinear(c, d, b)) return false;
  return (left(a, b, c) != left(a, b, d)) && (left(c, d, a) != left(c, d, b));
}

// c lies on the closed segment ab.
bool between(const int* a, const int* b, const int* c) {
  if (!collinear(a, b, c)) return false;
  // The points are known to be in line, so one axis settles it: x, or z where a and b share the
  // same x.
  if (a[0] != b[0]) return (a[0] <= c[0] && c[0] <= b[0]) || (a[0] >= c[0] && c[0] >= b[0]);
  return (a[2] <= c[2] && c[2] <= b[2]) || (a[2] >= c[2] && c[2] >= b[2]);
}

bool touches(const int* a, const int* b, const int* c, const int* d) {
  return crosses(a, b, c, d) || between(a, b, c) || between(a, b, d) || between(c, d, a) || between(c, d, b);
}

bool same_xz(const int* a, const int* b) { return a[0] == b[0] && a[2] == b[2]; }

// Outline vertices take four ints, of which the geometry reads x and z. The mask lets marked ears
// be read like other corners.
const int* vert(const int* verts, const int* indices, int i) { return &verts[(indices[i] & kIndexMask) * 4]; }

// The segment from corner i to corner j cuts no edge of the outline;
// loose lets it touch one.
template <bool Loose>
bool clear_of_edges(int i, int j, int n, const int* verts, const int* indices) {
  // The cheap rejections come first, as this loop runs for each diagonal tried and makes up most
  // of the cutting work.
  const int* d0 = vert(verts, indices, i);
  const int* d1 = vert(verts, indices, j);
  // An edge wholly beside the segment's bounds can neither cross nor touch
  // it. Not across x where either has no length: a point "lies on" such a
  // segment when it is level with it in z alone.
  const int minx = std::min(d0[0], d1[0]), maxx = std::max(d0[0], d1[0]);
  const int minz = std::min(d0[2], d1[2]), maxz = std::max(d0[2], d1[2]);
  const bool point = same_xz(d0, d1);
  for (int k = 0; k < n; k++) {
    const int k1 = next(k, n);
    const int* p0 = vert(verts, indices, k);
    const int* p1 = vert(verts, indices, k1);
    if ((p0[2] < minz && p1[2] < minz) || (p0[2] > maxz && p1[2] > maxz)) continue;
    if (((p0[0] < minx && p1[0] < minx) || (p0[0] > maxx && p1[0] > maxx)) && !point && !same_xz(p0, p1)) continue;
    // Edges that end at i or j meet the segment there by nature and would rule out every diagonal.
    if (k == i || k1 == i || k == j || k1 == j) continue;
    // An outline may pass through the same spot twice under different corner numbers. Edges that
    // meet the segment's ends at such a spot are let through like those that end at i or j.
    if (same_xz(d0, p0) || same_xz(d1, p0) || same_xz(d0, p1) || same_xz(d1, p1)) continue;
    if (Loose ? crosses(d0, d1, p0, p1) : touches(d0, d1, p0, p1)) return false;
  }
  return true;
}

// The segment from corner i to corner j starts into the outline's inside.
template <bool Loose>
bool in_cone(int i, int j, int n, const int* verts, const int* indices) {
  // Looks only at the two edges at corner i. In the square (0,0), (0,1), (1,1), (1,0) the diagonal
  // from the first corner to the third has one neighbour on each side, both tests give -1, and it
  // passes.
  const int* pi = vert(verts, indices, i);
  const int* pj = vert(verts, indices, j);
  const int* pi1 = vert(verts, indices, next(i, n));
  const int* pin1 = vert(verts, indices, prev(i, n));
  if (left_on(pin1, pi, pi1)) {  // convex corner
    if (Loose) return left_on(pi, pj, pin1) && left_on(pj, pi, pi1);
    return left(pi, pj, pin1) && left(pj, pi, pi1);
  }
  // At a reflex corner the outside is the narrower wedge, so the test is for not lying in that
  // wedge. Loose makes no difference here.
  return !(left_on(pi, pj, pi1) && left_on(pj, pi, pin1));
}

// The cone test takes constant time and goes first; the edge test walks the whole outline.
// Checking the cone at i alone is enough, since a segment that starts inside and cuts no edge
// stays inside.
template <bool Loose>
bool diagonal(int i, int j, int n, const int* verts, const int* indices) {
  return in_cone<Loose>(i, j, n, verts, indices) && clear_of_edges<Loose>(i, j, n, verts, indices);
}

// Corners are packed at the front, so the first null slot ends the polygon; a full polygon has no
// null at all.
int count_verts(const unsigned short* p, int nvp) {
  for (int i = 0; i < nvp; ++i)
    if (p[i] == kNull) return i;
  return nvp;
}

// The strict left() test for mesh vertices, which are three unsigned shorts. Differences are taken
// as int so that they can be negative.
bool uleft(const unsigned short* a, const unsigned short* b, const unsigned short* c) {
  return (static_cast<int>(b[0]) - a[0]) * (static_cast<int>(c[2]) - a[2]) -
             (static_cast<int>(c[0]) - a[0]) * (static_cast<int>(b[2]) - a[2]) <
         0;
}

// What joining pa and pb over their shared edge is worth (the edge's length
// squared), or -1 where they cannot be joined. shares says whether they
// have an edge in common at all. Of several shared edges the last of pa's
// counts.
int merge_value(const unsigned short* pa, const unsigned short* pb, const unsigned short* verts, int nvp, int& ea,
                int& eb, bool& shares) {
  // Corners are compared by mesh vertex index, so only polygons that share vertices, not just
  // positions, can join. On return ea and eb are the edges' start corners in pa and pb.
  const int na = count_verts(pa, nvp), nb = count_verts(pb, nvp);
  ea = -1;
  eb = -1;
  for (int i = 0; i < na; ++i) {
    unsigned short va0 = pa[i], va1 = pa[(i + 1) % na];
    // Neighbouring polygons run along a shared edge in opposite directions; putting the lower
    // index first makes both sides compare equal.
    if (va0 > va1) std::swap(va0, va1);
    for (int j = 0; j < nb; ++j) {
      unsigned short vb0 = pb[j], vb1 = pb[(j + 1) % nb];
      if (vb0 > vb1) std::swap(vb0, vb1);
      if (va0 == vb0 && va1 == vb1) {
        ea = i;
        eb = j;
        break;
      }
    }
  }
  shares = ea != -1;
  // The two ends of the shared edge are counted in both polygons, hence the minus two. With nvp =
  // 6 two quads fit (4 + 4 - 2 = 6), while a quad and a pentagon need 7 and do not.
  if (na + nb - 2 > nvp || !shares) return -1;
  // The joined outline must stay convex at both ends of the vanished edge. pb[eb + 1] is the same
  // vertex as pa[ea], so pb[eb + 2] is the corner that follows pa[ea] after the join. The test is
  // strict: a corner that would become straight also refuses the join.
  if (!uleft(&verts[pa[(ea + na - 1) % na] * 3], &verts[pa[ea] * 3], &verts[pb[(eb + 2) % nb] * 3])) return -1;
  if (!uleft(&verts[pb[(eb + nb - 1) % nb] * 3], &verts[pb[eb] * 3], &verts[pa[(ea + 2) % na] * 3])) return -1;
  // Squared length in xz keeps this in integers: an edge from (0,0) to (3,4) is worth 25.
  const int dx = static_cast<int>(verts[pa[ea] * 3 + 0]) - verts[pa[(ea + 1) % na] * 3 + 0];
  const int dy = static_cast<int>(verts[pa[ea] * 3 + 2]) - verts[pa[(ea + 1) % na] * 3 + 2];
  return dx * dx + dy * dy;
}

// Writes the union over pa and leaves pb for the caller to drop. Each polygon gives its corners
// from the one after its shared edge's start, leaving out that start, which the other supplies.
// {0,1,2} and {0,2,3} with ea = 2 and eb = 0 give 0,1 and then 2,3. The result has na + nb - 2
// corners, which merge_value() must already have found to fit in nvp.
void join(unsigned short* pa, const unsigned short* pb, int ea, int eb, unsigned short* tmp, int nvp) {
  const int na = count_verts(pa, nvp), nb = count_verts(pb, nvp);
  std::fill(tmp, tmp + nvp, kNull);
  int n = 0;
  for (int i = 0; i < na - 1; ++i) tmp[n++] = pa[(ea + 1 + i) % na];
  for (int i = 0; i < nb - 1; ++i) tmp[n++] = pb[(eb + 1 + i) % nb];
  std::memcpy(pa, tmp, sizeof(unsigned short) * static_cast<size_t>(nvp));
}

// Matches the edge in either direction, since polygons on its two sides run along it opposite
// ways.
bool has_edge(const unsigned short* p, int nvp, unsigned short a, unsigned short b) {
  const int n = count_verts(p, nvp);
  for (int i = 0; i < n; ++i) {
    const unsigned short u = p[i], v = p[(i + 1) % n];
    if ((u == a && v == b) || (u == b && v == a)) return true;
  }
  return false;
}

// Height stays out of the hash, so vertices on the same cell corner with slightly different
// heights land in one bucket and can be matched there. Unsigned arithmetic makes the overflow wrap
// harmlessly.
int vertex_bucket(int x, int z) {
  const unsigned n = 0x8da6b343u * static_cast<unsigned>(x) + 0xcb1ab31fu * static_cast<unsigned>(z);
  return static_cast<int>(n & (kVertexBuckets - 1));
}

}  // namespace

// Ear cutting: the shortest diagonal that cuts off a corner goes first.
// Returns the triangle count, negated where the outline could not be cut
// up whole (what was cut so far is kept).
int PolygonBuilder::triangulate(int n, const int* verts, int* indices, int* tris) {
  // Works in place on indices, which shrinks as corners are cut off and is used up afterwards.
  // tris needs room for 3 * (n - 2) ints. A failure before the first cut returns 0, so callers
  // cannot tell failure by a negative result alone.
  int ntris = 0;
  int* dst = tris;
  // Fewer than three corners make no triangle (a hole left by removing a
  // vertex can be that small). Recast reads past its outline here.
  if (n < 3) return 0;
  // Marks i1 as an ear when the segment between its two neighbours runs inside. The marks are kept
  // up to date after each cut, which saves testing every diagonal again.
  for (int i = 0; i < n; i++) {
    const int i1 = next(i, n), i2 = next(i1, n);
    if (diagonal<false>(i, i2, n, verts, indices)) indices[i1] |= kEarFlag;
  }
  // Three corners left are always a triangle and need no further test. In a square the diagonals
  // tie, corner 0 wins, 0,1,2 is cut off and 0,2,3 remains.
  while (n > 3) {
    int min_len = -1, mini = -1;
    // Keeps corner i when its diagonal, to outline point far, is the shortest yet.
    auto consider = [&](int i, int far) {
      const int* p0 = vert(verts, indices, i);
      const int* p2 = vert(verts, indices, far);
      const int dx = p2[0] - p0[0], dz = p2[2] - p0[2];
      const int len = dx * dx + dz * dz;
      // Strictly shorter, so the lowest corner wins a tie and the result depends only on the
      // outline's order.
      if (min_len < 0 || len < min_len) {
        min_len = len;
        mini = i;
      }
    };
    for (int i = 0; i < n; i++) {
      const int i1 = next(i, n);
      if (indices[i1] & kEarFlag) consider(i, next(i1, n));
    }
    if (mini == -1) {
      // Overlapping outline segments leave no clean ear: allow diagonals
      // that touch the outline.
      for (int i = 0; i < n; i++) {
        const int i1 = next(i, n), i2 = next(i1, n);
        // Measured to the point after i2, as Recast measures it: the polygons must match its own.
        if (diagonal<true>(i, i2, n, verts, indices)) consider(i, next(i2, n));
      }
      // Even touching diagonals are ruled out; the triangles already written stay valid.
      if (mini == -1) return -ntris;
    }
    // mini is the corner before the ear, so the triangle is mini, the ear and the corner after it.
    int i = mini;
    int i1 = next(i, n);
    const int i2 = next(i1, n);
    *dst++ = indices[i] & kIndexMask;
    *dst++ = indices[i1] & kIndexMask;
    *dst++ = indices[i2] & kIndexMask;
    ntris++;
    n--;
    // Closes the gap over the ear. n is already one less, so indices[k + 1] still reaches the old
    // last corner.
    for (int k = i1; k < n; k++) indices[k] = indices[k + 1];
    // If the ear was the last corner, its place is now past the end and the outline goes on at 0.
    // i is worked out anew because removing corner 0 shifts the one before it too.
    if (i1 >= n) i1 = 0;
    i = prev(i1, n);
    // Cutting the ear changed the neighbours of just two corners, i and i1, so only their marks
    // are tested again.
    if (diagonal<false>(prev(i, n), i1, n, verts, indices))
      indices[i] |= kEarFlag;
    else
      indices[i] &= kIndexMask;
    if (diagonal<false>(i, next(i1, n), n, verts, indices))
      indices[i1] |= kEarFlag;
    else
      indices[i1] &= kIndexMask;
  }
  *dst++ = indices[0] & kIndexMask;
  *dst++ = indices[1] & kIndexMask;
  *dst++ = indices[2] & kIndexMask;
  ntris++;
  return ntris;
}

// Weighs polygon a against every candidate and keeps a link to each one
// it shares an edge with.
void PolygonBuilder::relink(int a, const unsigned short* verts) {
  // Needs candidates_ free of duplicates and without a itself, or a pair would be linked twice.
  const int nvp = nvp_;
  for (int x : candidates_) {
    // merge_value() gets the lower polygon first, so ea belongs to the lower index and eb to the
    // higher in both copies of the link. merge() relies on this when it joins.
    const int lo = std::min(a, x), hi = std::max(a, x);
    int ea, eb;
    bool shares;
    const int v = merge_value(&polys_[lo * nvp], &polys_[hi * nvp], verts, nvp, ea, eb, shares);
    if (!shares) continue;
    // Pairs that cannot be joined are kept too, with the value -1: a later join looks for its
    // neighbours among the links.
    links_[a].push_back({x, v, ea, eb});
    links_[x].push_back({a, v, ea, eb});
  }
}

// Joins the first npolys polygons of polys_ greedily and returns how many are left. The caller
// must leave three spare polygons of room after them. regs and areas go together: either both are
// given or both are null.
int PolygonBuilder::merge(int npolys, const unsigned short* verts, unsigned short* regs, unsigned char* areas) {
  const int nvp = nvp_;
  // Only ever grown, so the inner lists keep their memory from one contour to the next.
  if (static_cast<int>(links_.size()) < npolys) links_.resize(static_cast<size_t>(npolys));
  for (int i = 0; i < npolys; ++i) links_[i].clear();

  // Pairs that share an edge, found by sorting every edge.
  edge_keys_.clear();
  for (int i = 0; i < npolys; ++i) {
    const unsigned short* p = &polys_[i * nvp];
    const int n = count_verts(p, nvp);
    for (int j = 0; j < n; ++j) {
      unsigned long long a = p[j], b = p[(j + 1) % n];
      if (a > b) std::swap(a, b);
      // The lower corner goes in the top 16 bits, the higher in the next 16 and the polygon in the
      // low 32: edge 5-3 of polygon 7 becomes 3, 5, 7. Sorting puts equal edges side by side, with
      // their polygons in rising order.
      edge_keys_.push_back((a << 48) | (b << 32) | static_cast<unsigned>(i));
    }
  }
  std::sort(edge_keys_.begin(), edge_keys_.end());
  for (size_t s = 0; s < edge_keys_.size();) {
    size_t e = s + 1;
    while (e < edge_keys_.size() && (edge_keys_[e] >> 32) == (edge_keys_[s] >> 32)) ++e;
    // A run holds the polygons on one edge, normally one or two. More than two are paired each
    // with each. The sort makes a the lower index, as the links need.
    for (size_t i = s; i < e; ++i)
      for (size_t j = i + 1; j < e; ++j) {
        const int a = static_cast<int>(edge_keys_[i] & 0xffffffffu), b = static_cast<int>(edge_keys_[j] & 0xffffffffu);
        if (a == b) continue;
        // Two polygons with several edges in common turn up once per edge, but merge_value()
        // already looks at all of them, so one link is enough.
        bool known = false;
        for (const Link& l : links_[a]) known |= l.other == b;
        if (known) continue;
        int ea, eb;
        bool shares;
        const int v = merge_value(&polys_[a * nvp], &polys_[b * nvp], verts, nvp, ea, eb, shares);
        links_[a].push_back({b, v, ea, eb});
        links_[b].push_back({a, v, ea, eb});
      }
    s = e;
  }

  auto unlink = [&](int from, int to) {
    // Filling the gap from the back changes the list's order, which does no harm: the search for
    // the best join breaks ties by index, not by position.
    std::vector<Link>& l = links_[from];
    for (size_t i = 0; i < l.size(); ++i)
      if (l[i].other == to) {
        l[i] = l.back();
        l.pop_back();
        return;
      }
  };
  // These pointers last through the loop because polys_ is not resized here. They lie past the
  // original count, so shrinking npolys does not move them.
  unsigned short* tmp = &polys_[static_cast<size_t>(npolys) * nvp];
  unsigned short* old = tmp + nvp;  // the two polygons before a join
  while (true) {
    // The best join; of equal ones the first pair in order.
    int best = 0, ba = 0, bb = 0, bea = 0, beb = 0;
    for (int j = 0; j < npolys; ++j)
      for (const Link& l : links_[j]) {
        // Each pair is listed under both polygons; it is looked at from the lower one, whose edge
        // is ea.
        if (l.other < j) continue;
        // Starting from 0 keeps out pairs worth 0 or -1. If pairs (1,4) and (1,2) are both worth
        // 25, (1,2) wins whichever comes first in the list; an equal pair found earlier under
        // polygon 0 would beat both.
        if (l.value > best || (l.value == best && best > 0 && j == ba && l.other < bb)) {
          best = l.value;
          ba = j;
          bb = l.other;
          bea = l.ea;
          beb = l.eb;
        }
      }
    if (best <= 0) break;

    // a is always below b, so a never is the last polygon and keeps its index when the last one
    // moves into b's slot.
    const int a = ba, b = bb, last = npolys - 1;
    unsigned short* pa = &polys_[a * nvp];
    unsigned short* pb = &polys_[b * nvp];
    // join() overwrites pa, and the edges both parts had before are needed further down.
    std::memcpy(old, pa, sizeof(unsigned short) * nvp);
    std::memcpy(old + nvp, pb, sizeof(unsigned short) * nvp);
    join(pa, pb, bea, beb, tmp, nvp);
    if (regs) {
      // The joined polygon keeps the area of a, but a region only if both parts had the same.
      if (regs[a] != regs[b]) regs[a] = RC_MULTIPLE_REGS;
      regs[b] = regs[last];
      areas[b] = areas[last];
    }

    // Whoever bordered either part may border the result. Their links to a and b go now and are
    // made anew by relink() once the indices have settled.
    candidates_.clear();
    for (int p : {a, b}) {
      for (const Link& l : links_[p])
        if (l.other != a && l.other != b) {
          candidates_.push_back(l.other);
          unlink(l.other, p);
        }
      links_[p].clear();
    }
    // An edge of the joined polygon that neither part had (only from a
    // degenerate join) may be shared with anyone.
    const int n = count_verts(pa, nvp);
    for (int i = 0; i < n; ++i) {
      const unsigned short u = pa[i], v = pa[(i + 1) % n];
      if (has_edge(old, nvp, u, v) || has_edge(old + nvp, nvp, u, v)) continue;
      // This walks all polygons, the last one included, so it has to run before that one is moved.
      for (int x = 0; x < npolys; ++x)
        if (x != a && x != b && has_edge(&polys_[x * nvp], nvp, u, v)) candidates_.push_back(x);
    }
    if (b != last) {
      std::memcpy(pb, &polys_[last * nvp], sizeof(unsigned short) * nvp);
      // b's own list is empty by now, so the swap just hands over the moved polygon's links.
      std::swap(links_[b], links_[last]);
      // The moved polygon's pairs are weighed again: which of the two
      // comes first in the pair has changed for some.
      for (Link& l : links_[b]) {
        const int x = l.other;
        for (Link& back : links_[x])
          if (back.other == last) back.other = b;
        // With b = 3 and last = 9, a neighbour 5 used to come first in the pair (5,9) and now
        // comes second in (3,5). Its ea and eb trade places, and so may the edge chosen among
        // several.
        const int lo = std::min(b, x), hi = std::max(b, x);
        bool shares;
        l.value = merge_value(&polys_[lo * nvp], &polys_[hi * nvp], verts, nvp, l.ea, l.eb, shares);
        for (Link& back : links_[x])
          if (back.other == b) back = {b, l.value, l.ea, l.eb};
      }
      for (int& c : candidates_)
        if (c == last) c = b;
    }
    links_[last].clear();
    --npolys;
    // A polygon that bordered both a and b was collected twice. This runs after the renumbering,
    // so equal entries are really the same polygon.
    std::sort(candidates_.begin(), candidates_.end());
    candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
    relink(a, verts);
  }
  return npolys;
}

// Tells whether the polygons around rem can be replaced by one filled hole. It changes nothing in
// the mesh and must say yes before remove_vertex() is called.
bool PolygonBuilder::can_remove_vertex(const PolygonMesh& mesh, unsigned short rem) {
  const int nvp = mesh.nvp;
  int touched = 0, remaining_edges = 0;
  for (int i = 0; i < mesh.npolys; ++i) {
    const unsigned short* p = &mesh.polys[static_cast<size_t>(i) * nvp * 2];
    const int nv = count_verts(p, nvp);
    int removed = 0;
    for (int j = 0; j < nv; ++j) removed += p[j] == rem;
    touched += removed;
    // A polygon that holds the vertex once loses the two edges at it: a triangle leaves 1 edge for
    // the hole's outline, a quad 2. Two triangles leave 2 and are refused, three leave 3 and pass.
    if (removed) remaining_edges += nv - (removed + 1);
  }
  // Too few edges left for a polygon: the tip of a lone triangle, say.
  if (remaining_edges <= 2) return false;

  // The edges at the vertex, each with the number of polygons using it:
  // more than two used once means polygons that meet only at the vertex.
  edges_.assign(static_cast<size_t>(touched) * 2 * 3, 0);
  int nedges = 0;
  for (int i = 0; i < mesh.npolys; ++i) {
    const unsigned short* p = &mesh.polys[static_cast<size_t>(i) * nvp * 2];
    const int nv = count_verts(p, nvp);
    for (int j = 0, k = nv - 1; j < nv; k = j++) {
      if (p[j] != rem && p[k] != rem) continue;
      int a = p[j], b = p[k];
      // Puts the far end in b, so the search below compares that end alone.
      if (b == rem) std::swap(a, b);
      bool exists = false;
      for (int m = 0; m < nedges; ++m) {
        int* e = &edges_[m * 3];
        if (e[1] == b) {
          e[2]++;
          exists = true;
        }
      }
      if (!exists) {
        int* e = &edges_[nedges * 3];
        e[0] = a;
        e[1] = b;
        e[2] = 1;
        nedges++;
      }
    }
  }
  int open = 0;
  // A fan of polygons at the border has two open edges, a closed ring none. Two polygons that meet
  // only at the vertex have four, and their hole would not have a single outline.
  for (int i = 0; i < nedges; ++i) open += edges_[i * 3 + 2] < 2;
  return open <= 2;
}

// Works on corners only and leaves the neighbour halves null, so it must run before
// link_neighbours(). It also reuses polys_, which is free once the contours have been added.
bool PolygonBuilder::remove_vertex(rcContext& ctx, PolygonMesh& mesh, unsigned short rem, int max_tris) {
  const int nvp = mesh.nvp;
  int removed_verts = 0;
  for (int i = 0; i < mesh.npolys; ++i) {
    const unsigned short* p = &mesh.polys[static_cast<size_t>(i) * nvp * 2];
    const int nv = count_verts(p, nvp);
    for (int j = 0; j < nv; ++j) removed_verts += p[j] == rem;
  }
  // A polygon around the vertex gives at most nvp - 2 outer edges, so this also leaves room for
  // the one extra corner the chained outline has.
  const size_t cap = static_cast<size_t>(removed_verts) * nvp;
  edges_.assign(cap * 4, 0);
  hole_.assign(cap, 0);
  hreg_.assign(cap, 0);
  harea_.assign(cap, 0);
  int nedges = 0, nhole = 0;

  // The polygons around the vertex go; their outer edges outline the hole.
  for (int i = 0; i < mesh.npolys; ++i) {
    unsigned short* p = &mesh.polys[static_cast<size_t>(i) * nvp * 2];
    const int nv = count_verts(p, nvp);
    bool has_rem = false;
    for (int j = 0; j < nv; ++j) has_rem |= p[j] == rem;
    if (!has_rem) continue;
    for (int j = 0, k = nv - 1; j < nv; k = j++) {
      if (p[j] == rem || p[k] == rem) continue;
      int* e = &edges_[nedges * 4];
      // Keeps the polygon's own direction, so the end of one edge is the start of the next when
      // they are chained.
      e[0] = p[k];
      e[1] = p[j];
      e[2] = mesh.regs[i];
      e[3] = mesh.areas[i];
      nedges++;
    }
    // The last polygon fills the gap. Its neighbour half need not be copied, as nothing is linked
    // yet.
    unsigned short* p2 = &mesh.polys[static_cast<size_t>(mesh.npolys - 1) * nvp * 2];
    if (p != p2) std::memcpy(p, p2, sizeof(unsigned short) * nvp);
    std::fill(p + nvp, p + 2 * nvp, kNull);
    mesh.regs[i] = mesh.regs[mesh.npolys - 1];
    mesh.areas[i] = mesh.areas[mesh.npolys - 1];
    mesh.npolys--;
    // The polygon just moved here has not been looked at.
    --i;
  }

  // Later vertices move down by one, so every index above rem has to drop by one as well, in the
  // polygons and in the saved edges. rem itself no longer occurs in either.
  for (int i = rem; i < mesh.nverts - 1; ++i)
    for (int c = 0; c < 3; ++c) mesh.verts[i * 3 + c] = mesh.verts[(i + 1) * 3 + c];
  mesh.nverts--;
  for (int i = 0; i < mesh.npolys; ++i) {
    unsigned short* p = &mesh.polys[static_cast<size_t>(i) * nvp * 2];
    const int nv = count_verts(p, nvp);
    for (int j = 0; j < nv; ++j)
      if (p[j] > rem) p[j]--;
  }
  for (int i = 0; i < nedges; ++i) {
    if (edges_[i * 4 + 0] > rem) edges_[i * 4 + 0]--;
    if (edges_[i * 4 + 1] > rem) edges_[i * 4 + 1]--;
  }
  if (nedges == 0) return true;

  // Chain the edges into the hole's outline, growing it at both ends.
  auto push_front = [](std::vector<int>& arr, int n, int v) {
    for (int i = n; i > 0; --i) arr[i] = arr[i - 1];
    arr[0] = v;
  };
  // Starts from one corner only. The first edge stays in the list and is added by the loop like
  // the rest.
  hole_[0] = edges_[0];
  hreg_[0] = edges_[2];
  harea_[0] = edges_[3];
  nhole = 1;
  // Each edge used adds one corner. Around a border vertex the chain stays open, say 5,8,11,9, and
  // the outline's closing side 9-5 takes the place of the two edges through the removed vertex.
  while (nedges) {
    bool match = false;
    for (int i = 0; i < nedges; ++i) {
      const int ea = edges_[i * 4 + 0], eb = edges_[i * 4 + 1], r = edges_[i * 4 + 2], a = edges_[i * 4 + 3];
      bool add = false;
      if (hole_[0] == eb) {
        push_front(hole_, nhole, ea);
        push_front(hreg_, nhole, r);
        push_front(harea_, nhole, a);
        ++nhole;
        add = true;
      } else if (hole_[nhole - 1] == ea) {
        hole_[nhole] = eb;
        hreg_[nhole] = r;
        harea_[nhole] = a;
        ++nhole;
        add = true;
      }
      if (add) {
        // The last edge fills the gap, and stepping i back has it tried as well.
        for (int c = 0; c < 4; ++c) edges_[i * 4 + c] = edges_[(nedges - 1) * 4 + c];
        --nedges;
        match = true;
        --i;
      }
    }
    // Edges that fit neither end can never be reached from this outline; without the stop the loop
    // would not end.
    if (!match) break;
  }

  htris_.assign(static_cast<size_t>(nhole) * 3, 0);
  tverts_.assign(static_cast<size_t>(nhole) * 4, 0);
  thole_.assign(static_cast<size_t>(nhole), 0);
  for (int i = 0; i < nhole; ++i) {
    const int pi = hole_[i];
    // Copied with a stride of four, the contour layout that triangulate() reads. Its triangles
    // then name places in hole_, not mesh vertices.
    tverts_[i * 4 + 0] = mesh.verts[pi * 3 + 0];
    tverts_[i * 4 + 1] = mesh.verts[pi * 3 + 1];
    tverts_[i * 4 + 2] = mesh.verts[pi * 3 + 2];
    thole_[i] = i;
  }
  int ntris = triangulate(nhole, tverts_.data(), thole_.data(), htris_.data());
  if (ntris < 0) {
    ntris = -ntris;
    ctx.log(RC_LOG_WARNING, "removeVertex: triangulate() returned bad results.");
  }

  // The three extra polygons are the spare room merge() works in.
  polys_.assign(static_cast<size_t>(ntris + 3) * nvp, kNull);
  hregs_.assign(static_cast<size_t>(ntris), 0);
  hareas_.assign(static_cast<size_t>(ntris), 0);
  int npolys = 0;
  for (int j = 0; j < ntris; ++j) {
    const int* t = &htris_[j * 3];
    if (t[0] == t[1] || t[0] == t[2] || t[1] == t[2]) continue;
    polys_[npolys * nvp + 0] = static_cast<unsigned short>(hole_[t[0]]);
    polys_[npolys * nvp + 1] = static_cast<unsigned short>(hole_[t[1]]);
    polys_[npolys * nvp + 2] = static_cast<unsigned short>(hole_[t[2]]);
    // A triangle across several old regions belongs to none of them; the area is simply that of
    // its first corner.
    hregs_[npolys] = (hreg_[t[0]] != hreg_[t[1]] || hreg_[t[1]] != hreg_[t[2]])
                         ? RC_MULTIPLE_REGS
                         : static_cast<unsigned short>(hreg_[t[0]]);
    hareas_[npolys] = static_cast<unsigned char>(harea_[t[0]]);
    npolys++;
  }
  if (!npolys) return true;
  // Two triangles joined have four corners, so with nvp = 3 there is nothing to merge.
  if (nvp > 3) npolys = merge(npolys, mesh.verts.data(), hregs_.data(), hareas_.data());

  for (int i = 0; i < npolys; ++i) {
    // The mesh arrays were sized for max_tris polygons at the start and do not grow.
    if (mesh.npolys >= max_tris) break;
    unsigned short* p = &mesh.polys[static_cast<size_t>(mesh.npolys) * nvp * 2];
    std::fill(p, p + nvp * 2, kNull);
    for (int j = 0; j < nvp; ++j) p[j] = polys_[i * nvp + j];
    mesh.regs[mesh.npolys] = hregs_[i];
    mesh.areas[mesh.npolys] = hareas_[i];
    mesh.npolys++;
  }
  return true;
}

// Each edge shared by two polygons names the other polygon on both sides.
void PolygonBuilder::link_neighbours(PolygonMesh& mesh) {
  // Relies on a common winding: a shared edge goes from low to high index in one polygon and from
  // high to low in the other. The first pass records the rising side, the second looks for the
  // falling one, so each edge is stored once.
  const int nvp = mesh.nvp, npolys = mesh.npolys, nverts = mesh.nverts;
  const int max_edges = npolys * nvp;
  first_edge_.assign(static_cast<size_t>(nverts), -1);
  next_edge_.assign(static_cast<size_t>(max_edges), -1);
  // Per edge: both corners, then polygon and edge on each side.
  adjacency_.resize(static_cast<size_t>(max_edges) * 6);
  int nedges = 0;
  for (int i = 0; i < npolys; ++i) {
    const unsigned short* t = &mesh.polys[static_cast<size_t>(i) * nvp * 2];
    for (int j = 0; j < nvp; ++j) {
      if (t[j] == kNull) break;
      const unsigned short v0 = t[j];
      const unsigned short v1 = (j + 1 >= nvp || t[j + 1] == kNull) ? t[0] : t[j + 1];
      if (v0 < v1) {
        int* e = &adjacency_[nedges * 6];
        e[0] = v0;
        e[1] = v1;
        e[2] = i;
        e[3] = j;
        // Naming its own polygon on the far side marks the edge as still unpaired.
        e[4] = i;
        e[5] = 0;
        // Edges are chained by their lower corner. For edge 3-8, a polygon running 8 to 3 looks
        // through the chain of 3 for an edge ending in 8.
        next_edge_[nedges] = first_edge_[v0];
        first_edge_[v0] = nedges;
        nedges++;
      }
    }
  }
  for (int i = 0; i < npolys; ++i) {
    const unsigned short* t = &mesh.polys[static_cast<size_t>(i) * nvp * 2];
    for (int j = 0; j < nvp; ++j) {
      if (t[j] == kNull) break;
      const unsigned short v0 = t[j];
      const unsigned short v1 = (j + 1 >= nvp || t[j + 1] == kNull) ? t[0] : t[j + 1];
      if (v0 > v1) {
        for (int e = first_edge_[v1]; e != -1; e = next_edge_[e]) {
          int* edge = &adjacency_[e * 6];
          // An edge that already has its second side is passed over, so a third polygon on it
          // cannot overwrite the pair.
          if (edge[1] == v0 && edge[2] == edge[4]) {
            edge[4] = i;
            edge[5] = j;
            break;
          }
        }
      }
    }
  }
  for (int i = 0; i < nedges; ++i) {
    const int* e = &adjacency_[i * 6];
    if (e[2] == e[4]) continue;
    // Neighbours are in the second half of a polygon, each in the slot of the edge that starts at
    // the corner with the same number.
    mesh.polys[static_cast<size_t>(e[2]) * nvp * 2 + nvp + e[3]] = static_cast<unsigned short>(e[4]);
    mesh.polys[static_cast<size_t>(e[4]) * nvp * 2 + nvp + e[5]] = static_cast<unsigned short>(e[2]);
  }
}

bool PolygonBuilder::build(rcContext& ctx, const rcContourSet& cset, int nvp, PolygonMesh& mesh) {
  // merge() and relink() read the polygon size from here.
  nvp_ = nvp;
  int max_vertices = 0, max_tris = 0, max_verts_per_cont = 0;
  // Upper bounds for the arrays, as if no vertex were shared and no triangles joined: contours of
  // 6 and 5 corners give 11 vertices and 4 + 3 = 7 triangles. Contours with fewer than three
  // corners are skipped here and again below.
  for (int i = 0; i < cset.nconts; ++i) {
    const int n = cset.conts[i].nverts;
    if (n < 3) continue;
    max_vertices += n;
    max_tris += n - 2;
    max_verts_per_cont = std::max(max_verts_per_cont, n);
  }
  mesh.nverts = 0;
  mesh.npolys = 0;
  mesh.nvp = nvp;
  // Vertex indices are 16 bits and the top value means null. The count is taken before sharing, so
  // it may refuse a tile whose shared vertices would have fitted.
  if (max_vertices >= 0xfffe) {
    ctx.log(RC_LOG_ERROR, "rcBuildPolyMesh: Too many vertices %d.", max_vertices);
    return false;
  }
  mesh.verts.assign(static_cast<size_t>(max_vertices) * 3, 0);
  mesh.polys.assign(static_cast<size_t>(max_tris) * nvp * 2, kNull);
  mesh.regs.assign(static_cast<size_t>(max_tris), 0);
  mesh.areas.assign(static_cast<size_t>(max_tris), 0);
  vflags_.assign(static_cast<size_t>(max_vertices), 0);
  first_vert_.assign(kVertexBuckets, -1);
  next_vert_.assign(static_cast<size_t>(max_vertices), -1);
  indices_.resize(static_cast<size_t>(max_verts_per_cont));
  tris_.resize(static_cast<size_t>(max_verts_per_cont) * 3);

  for (int i = 0; i < cset.nconts; ++i) {
    const rcContour& cont = cset.conts[i];
    if (cont.nverts < 3) continue;
    for (int j = 0; j < cont.nverts; ++j) indices_[j] = j;
    int ntris = triangulate(cont.nverts, cont.verts, indices_.data(), tris_.data());
    // Zero or less means the outline was not cut up whole; the triangles that were cut are still
    // used.
    if (ntris <= 0) {
      ctx.log(RC_LOG_WARNING, "rcBuildPolyMesh: Bad triangulation Contour %d.", i);
      ntris = -ntris;
    }
    // Vertices shared with earlier contours: the same cell corner, heights
    // within two cells.
    for (int j = 0; j < cont.nverts; ++j) {
      const int* v = &cont.verts[j * 4];
      const unsigned short x = static_cast<unsigned short>(v[0]), y = static_cast<unsigned short>(v[1]),
                           z = static_cast<unsigned short>(v[2]);
      const int bucket = vertex_bucket(x, z);
      int k = first_vert_[bucket];
      while (k != -1) {
        const unsigned short* mv = &mesh.verts[k * 3];
        if (mv[0] == x && std::abs(static_cast<int>(mv[1]) - y) <= 2 && mv[2] == z) break;
        k = next_vert_[k];
      }
      if (k == -1) {
        k = mesh.nverts++;
        mesh.verts[k * 3 + 0] = x;
        mesh.verts[k * 3 + 1] = y;
        mesh.verts[k * 3 + 2] = z;
        // New vertices go to the front of their bucket's chain. The first one stored keeps its
        // height, and later corners take it over.
        next_vert_[k] = first_vert_[bucket];
        first_vert_[bucket] = k;
      }
      // The outline entries are spent after cutting, so the array now maps contour corners to mesh
      // vertices. The triangles still name contour corners and are translated through it below.
      indices_[j] = k;
      if (v[3] & RC_BORDER_VERTEX) vflags_[k] = 1;  // on the tile's border: to be removed
    }

    polys_.assign(static_cast<size_t>(max_verts_per_cont + 3) * nvp, kNull);
    int npolys = 0;
    for (int j = 0; j < ntris; ++j) {
      const int* t = &tris_[j * 3];
      if (t[0] == t[1] || t[0] == t[2] || t[1] == t[2]) continue;
      polys_[npolys * nvp + 0] = static_cast<unsigned short>(indices_[t[0]]);
      polys_[npolys * nvp + 1] = static_cast<unsigned short>(indices_[t[1]]);
      polys_[npolys * nvp + 2] = static_cast<unsigned short>(indices_[t[2]]);
      npolys++;
    }
    if (!npolys) continue;
    // No regions or areas are passed because all triangles come from one contour and share both.
    if (nvp > 3) npolys = merge(npolys, mesh.verts.data(), nullptr, nullptr);

    for (int j = 0; j < npolys; ++j) {
      if (mesh.npolys >= max_tris) {
        ctx.log(RC_LOG_ERROR, "rcBuildPolyMesh: Too many polygons %d (max:%d).", mesh.npolys + 1, max_tris);
        return false;
      }
      unsigned short* p = &mesh.polys[static_cast<size_t>(mesh.npolys) * nvp * 2];
      std::memcpy(p, &polys_[j * nvp], sizeof(unsigned short) * nvp);
      mesh.regs[mesh.npolys] = cont.reg;
      mesh.areas[mesh.npolys] = cont.area;
      mesh.npolys++;
    }
  }

  // Border vertices are an artefact of where the tile was cut. One that cannot be taken out
  // without breaking the surface stays in the mesh.
  for (int i = 0; i < mesh.nverts; ++i) {
    if (!vflags_[i]) continue;
    if (!can_remove_vertex(mesh, static_cast<unsigned short>(i))) continue;
    if (!remove_vertex(ctx, mesh, static_cast<unsigned short>(i), max_tris)) {
      ctx.log(RC_LOG_ERROR, "rcBuildPolyMesh: Failed to remove edge vertex %d.", i);
      return false;
    }
    // remove_vertex has taken the vertex out: the flags move down with the rest.
    for (int j = i; j < mesh.nverts; ++j) vflags_[j] = vflags_[j + 1];
    // The next vertex has moved into this index and needs its own check.
    --i;
  }

  // Has to wait until the removals are done, as they move polygons and would leave stored
  // neighbour indices wrong.
  link_neighbours(mesh);

  // Open edges along the tile's border become portals to the tile beside.
  if (cset.borderSize > 0) {
    const int w = cset.width, h = cset.height;
    for (int i = 0; i < mesh.npolys; ++i) {
      unsigned short* p = &mesh.polys[static_cast<size_t>(i) * 2 * nvp];
      for (int j = 0; j < nvp; ++j) {
        if (p[j] == kNull) break;
        // Edges with a polygon on the other side are inner edges, even if they lie on the border
        // line.
        if (p[nvp + j] != kNull) continue;
        int nj = j + 1;
        if (nj >= nvp || p[nj] == kNull) nj = 0;
        const unsigned short* va = &mesh.verts[p[j] * 3];
        const unsigned short* vb = &mesh.verts[p[nj] * 3];
        // Both ends must lie on the same side of the tile. The top bit marks a portal and the low
        // bits the side: with w = 40, an open edge whose corners both have x = 40 gets 0x8002.
        if (va[0] == 0 && vb[0] == 0)
          p[nvp + j] = 0x8000 | 0;
        else if (va[2] == h && vb[2] == h)
          p[nvp + j] = 0x8000 | 1;
        else if (va[0] == w && vb[0] == w)
          p[nvp + j] = 0x8000 | 2;
        else if (va[2] == 0 && vb[2] == 0)
          p[nvp + j] = 0x8000 | 3;
      }
    }
  }
  if (mesh.nverts > 0xffff)
    ctx.log(RC_LOG_ERROR, "rcBuildPolyMesh: The resulting mesh has too many vertices %d (max %d). Data can be corrupted.",
            mesh.nverts, 0xffff);
  if (mesh.npolys > 0xffff)
    ctx.log(RC_LOG_ERROR, "rcBuildPolyMesh: The resulting mesh has too many polygons %d (max %d). Data can be corrupted.",
            mesh.npolys, 0xffff);
  return true;
}

}  // namespace platform
