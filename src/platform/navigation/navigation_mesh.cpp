#include "platform/navigation/navigation_mesh.h"

#include <DetourCommon.h>

namespace platform {

namespace {
// Query nodes for searches made outside the crowd (snapping, path lengths).
constexpr int kQueryNodes = 2048;
constexpr int kMaxPathPolys = 512;
constexpr int kMaxStraightPath = 256;
// The narrow first look of nearest_point, and how much nearer than its
// reach a find must be to stand (room for rounding in the distance).
constexpr float kFirstLook = 1.0f;
constexpr float kFirstLookSure = 0.95f * kFirstLook;

void put(Vec3 v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
}  // namespace

NavigationMesh::NavigationMesh() = default;
NavigationMesh::~NavigationMesh() { clear(); }

void NavigationMesh::clear() {
  // The query points into the mesh: it goes first.
  query_.reset();
  mesh_.reset();
  polygons_ = 0;
  tiles_ = 0;
}

bool NavigationMesh::adopt(dtNavMesh* mesh, int polygons, int tiles) {
  clear();
  if (!mesh) return false;
  std::unique_ptr<dtNavMesh, MeshDeleter> owned(mesh);
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh, kQueryNodes))) return false;
  mesh_ = std::move(owned);
  query_ = std::move(query);
  polygons_ = polygons;
  tiles_ = tiles;
  return true;
}

bool NavigationMesh::nearest_point(Vec3 p, Vec3 half_extents, Vec3& out, dtPolyRef* ref_out) const {
  if (!query_) return false;
  float center[3], ext[3], nearest[3];
  put(p, center);
  put(half_extents, ext);
  dtPolyRef ref = 0;
  // A wide look weighs every polygon in its box, and most asks land on or
  // beside the mesh. A narrow look first (full height, kFirstLook across):
  // a polygon it leaves out lies wholly beyond the narrow box across, so it
  // is at least kFirstLook away; a find clearly nearer than that is what the
  // wide look would find too, since the narrow look visits its polygons in
  // the same order.
  if (ext[0] > kFirstLook && ext[2] > kFirstLook) {
    const float narrow[3] = {kFirstLook, ext[1], kFirstLook};
    if (dtStatusSucceed(query_->findNearestPoly(center, narrow, &filter_, &ref, nearest)) && ref &&
        dtVdistSqr(center, nearest) < kFirstLookSure * kFirstLookSure) {
      out = {nearest[0], nearest[1], nearest[2]};
      if (ref_out) *ref_out = ref;
      return true;
    }
    ref = 0;
  }
  if (dtStatusFailed(query_->findNearestPoly(center, ext, &filter_, &ref, nearest)) || !ref) return false;
  out = {nearest[0], nearest[1], nearest[2]};
  if (ref_out) *ref_out = ref;
  return true;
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
