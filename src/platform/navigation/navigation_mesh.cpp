#include "platform/navigation/navigation_mesh.h"

#include <cmath>
#include <cstring>

#include <DetourCommon.h>

namespace platform {

namespace {
// Query nodes for searches made outside the crowd (snapping, path lengths).
constexpr int kQueryNodes = 2048;
constexpr int kMaxPathPolys = 512;
constexpr int kMaxStraightPath = 256;
// Polygons nearest_point weighs itself; a box holding more goes to the
// query's own search.
constexpr int kNearPolys = 128;
// Rounding room when a polygon's bounds rule it out.
constexpr float kMeasureSlack = 1e-4f;

void put(Vec3 v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
}  // namespace

NavigationMesh::NavigationMesh() = default;
NavigationMesh::~NavigationMesh() { clear(); }

void NavigationMesh::clear() {
  for (Nearest& n : nearest_) n.used = false;
  nearest_next_ = 0;
  // The search and the query point into the mesh: they go first.
  search_.reset();
  query_.reset();
  mesh_.reset();
  bounds_.clear();
  polygons_ = 0;
  tiles_ = 0;
}

bool NavigationMesh::adopt(dtNavMesh* mesh, int polygons, int tiles) {
  clear();
  if (!mesh) return false;
  std::unique_ptr<dtNavMesh, NavMeshFree> owned(mesh);
  std::unique_ptr<dtNavMeshQuery, NavQueryFree> query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh, kQueryNodes))) return false;
  mesh_ = std::move(owned);
  query_ = std::move(query);
  search_ = std::make_unique<PathSearch>();
  search_->build(*mesh_, *query_, filter_);
  make_bounds();
  polygons_ = polygons;
  tiles_ = tiles;
  return true;
}

namespace {

// A polygon's bounds over its outline and detail points.
void polygon_bounds(const dtMeshTile& tile, const dtPoly& poly, float* lo, float* hi) {
  dtVcopy(lo, &tile.verts[poly.verts[0] * 3]);
  dtVcopy(hi, lo);
  for (int i = 1; i < poly.vertCount; ++i) {
    dtVmin(lo, &tile.verts[poly.verts[i] * 3]);
    dtVmax(hi, &tile.verts[poly.verts[i] * 3]);
  }
  if (tile.detailMeshes) {
    const dtPolyDetail& d = tile.detailMeshes[&poly - tile.polys];
    for (unsigned j = 0; j < d.vertCount; ++j) {
      dtVmin(lo, &tile.detailVerts[(d.vertBase + j) * 3]);
      dtVmax(hi, &tile.detailVerts[(d.vertBase + j) * 3]);
    }
  }
}

// How near a polygon may be to p at best, in the measure the mesh query
// ranks polygons by: straight distance squared, except from a point right
// above or below the polygon, whose height difference counts only beyond
// the climb. From the polygon's bounds.
float least_measure(const float* lo, const float* hi, float climb, const float* p) {
  float gap[3];
  for (int k = 0; k < 3; ++k) gap[k] = p[k] < lo[k] ? lo[k] - p[k] : p[k] > hi[k] ? p[k] - hi[k] : 0;
  // Beside the bounds across: never above the polygon, the plain distance.
  if (gap[0] > 0 || gap[2] > 0) return dtVlenSqr(gap);
  const float above = gap[1] - climb;
  return above > 0 ? above * above : 0;
}

}  // namespace

bool NavigationMesh::nearest_point(Vec3 p, Vec3 half_extents, Vec3& out, dtPolyRef* ref_out) const {
  if (!query_) return false;
  uint32_t key[6];
  const float in[6] = {p.x, p.y, p.z, half_extents.x, half_extents.y, half_extents.z};
  std::memcpy(key, in, sizeof key);
  for (const Nearest& n : nearest_)
    if (n.used && std::memcmp(n.key, key, sizeof key) == 0) {
      if (!n.found) return false;
      out = n.out;
      if (ref_out) *ref_out = n.ref;
      return true;
    }
  Nearest& slot = nearest_[nearest_next_];
  nearest_next_ = (nearest_next_ + 1) % kNearestKept;
  std::memcpy(slot.key, key, sizeof key);
  slot.used = true;
  slot.ref = 0;
  slot.found = nearest_uncached(p, half_extents, slot.out, slot.ref);
  if (!slot.found) return false;
  out = slot.out;
  if (ref_out) *ref_out = slot.ref;
  return true;
}

bool NavigationMesh::nearest_uncached(Vec3 p, Vec3 half_extents, Vec3& out, dtPolyRef& ref_out) const {
  float center[3], ext[3], nearest[3];
  put(p, center);
  put(half_extents, ext);
  dtPolyRef ref = 0;
  // The query weighs every polygon in the box, each a walk over its detail
  // triangles, and keeps the first of the nearest in the order it meets
  // them. The same polygons in the same order here, but one whose bounds
  // alone put it clearly further than the nearest so far is passed over:
  // it could not have won. The polygon likeliest to be nearest is weighed
  // first, so that most of the others are passed over.
  dtPolyRef refs[kNearPolys];
  float least[kNearPolys];
  int count = 0;
  const dtStatus st = query_->queryPolygons(center, ext, &filter_, refs, &count, kNearPolys);
  bool plain = dtStatusFailed(st) || dtStatusDetail(st, DT_BUFFER_TOO_SMALL);
  int first = -1;
  for (int i = 0; i < count && !plain; ++i) {
    const Bounds& b = bounds_[static_cast<size_t>(search_->index_of(refs[i]))];
    if (!b.ground) {
      plain = true;
      break;
    }
    least[i] = least_measure(b.lo, b.hi, b.climb, center);
    if (first < 0 || least[i] < least[first]) first = i;
  }
  if (plain) {
    if (dtStatusFailed(query_->findNearestPoly(center, ext, &filter_, &ref, nearest)) || !ref) return false;
  } else {
    if (count == 0) return false;
    float best = 0;
    int best_at = -1;
    auto weigh = [&](int i) {
      float at[3], diff[3];
      bool over = false;
      if (dtStatusFailed(query_->closestPointOnPoly(refs[i], center, at, &over))) return;
      dtVsub(diff, center, at);
      float d;
      if (over) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        mesh_->getTileAndPolyByRefUnsafe(refs[i], &tile, &poly);
        d = std::fabs(diff[1]) - tile->header->walkableClimb;
        d = d > 0 ? d * d : 0;
      } else {
        d = dtVlenSqr(diff);
      }
      if (best_at < 0 || d < best || (d == best && i < best_at)) {
        best = d;
        best_at = i;
        dtVcopy(nearest, at);
      }
    };
    weigh(first);
    for (int i = 0; i < count; ++i)
      if (i != first && !(least[i] > best * (1 + kMeasureSlack) + kMeasureSlack)) weigh(i);
    if (best_at < 0) return false;
    ref = refs[best_at];
  }
  out = {nearest[0], nearest[1], nearest[2]};
  ref_out = ref;
  return true;
}

void NavigationMesh::make_bounds() {
  const dtNavMesh& mesh = *mesh_;
  const int tiles = mesh.getMaxTiles();
  // In the path search's polygon order, so its index_of finds them.
  bounds_.clear();
  for (int i = 0; i < tiles; ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (!tile || !tile->header) continue;
    for (int ip = 0; ip < tile->header->polyCount; ++ip) {
      const dtPoly& poly = tile->polys[ip];
      Bounds b{};
      b.ground = poly.getType() == DT_POLYTYPE_GROUND;
      b.climb = tile->header->walkableClimb;
      if (b.ground) polygon_bounds(*tile, poly, b.lo, b.hi);
      bounds_.push_back(b);
    }
  }
}

float NavigationMesh::path_length(Vec3 from, Vec3 to, Vec3 half_extents) const {
  Vec3 a, b;
  dtPolyRef ra = 0, rb = 0;
  if (!nearest_point(from, half_extents, a, &ra) || !nearest_point(to, half_extents, b, &rb)) return -1;
  float pa[3], pb[3];
  put(a, pa);
  put(b, pb);
  dtPolyRef path[kMaxPathPolys];
  int npath = 0;
  dtStatus st = query_->findPath(ra, rb, pa, pb, &filter_, path, &npath, kMaxPathPolys);
  if (dtStatusFailed(st) || npath == 0 || path[npath - 1] != rb) return -1;
  float straight[kMaxStraightPath * 3];
  int nstraight = 0;
  if (dtStatusFailed(query_->findStraightPath(pa, pb, path, npath, straight, nullptr, nullptr, &nstraight,
                                              kMaxStraightPath)))
    return -1;
  float length = 0;
  for (int i = 1; i < nstraight; ++i) {
    const float* p = straight + (i - 1) * 3;
    const float* q = straight + i * 3;
    length += distance(Vec3{p[0], p[1], p[2]}, Vec3{q[0], q[1], q[2]});
  }
  return length;
}

}  // namespace platform
