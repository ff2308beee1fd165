#pragma once
// A built navigation mesh: the Detour tile mesh plus a query object over it.
// Owns both and frees them when cleared or destroyed.
#include <cstdint>
#include <memory>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/core/math.h"
#include "platform/navigation/path_search.h"
#include "platform/navigation/recast_owners.h"

namespace platform {

class NavigationMesh {
 public:
  NavigationMesh();
  ~NavigationMesh();
  NavigationMesh(const NavigationMesh&) = delete;
  NavigationMesh& operator=(const NavigationMesh&) = delete;

  bool ready() const { return mesh_ != nullptr; }
  void clear();
  int polygon_count() const { return polygons_; }
  int tile_count() const { return tiles_; }

  // Nearest point on the mesh within half_extents of p; false when none.
  bool nearest_point(Vec3 p, Vec3 half_extents, Vec3& out, dtPolyRef* ref = nullptr) const;
  // Length of the shortest walk between two points on the mesh, or -1 when
  // either is off the mesh or no path joins them.
  float path_length(Vec3 from, Vec3 to, Vec3 half_extents) const;

  dtNavMesh* detour_mesh() const { return mesh_.get(); }
  dtNavMeshQuery* query() const { return query_.get(); }
  const dtQueryFilter& filter() const { return filter_; }
  // Bounded path searches over this mesh with the filter above (tables made
  // when the mesh is adopted).
  PathSearch* search() const { return search_.get(); }

  // Takes ownership of a mesh with its tiles already added.
  bool adopt(dtNavMesh* mesh, int polygons, int tiles);

 private:
  std::unique_ptr<dtNavMesh, NavMeshFree> mesh_;
  std::unique_ptr<dtNavMeshQuery, NavQueryFree> query_;
  std::unique_ptr<PathSearch> search_;
  dtQueryFilter filter_;
  int polygons_ = 0;
  int tiles_ = 0;

  // The last few nearest-point answers: many agents hand on the same goal
  // (one point beside the squad) in a row, and the mesh does not change
  // under them. Keyed by the bits of the point and the box.
  struct Nearest {
    uint32_t key[6] = {};
    bool used = false;
    bool found = false;
    Vec3 out;
    dtPolyRef ref = 0;
  };
  static constexpr int kNearestKept = 8;
  // Per polygon (tile by tile, in order), for nearest_point: its bounds over
  // the outline and the detail points, and the climb of its tile. A polygon
  // that is not ground sends the look to the query.
  struct Bounds {
    float lo[3], hi[3];
    float climb;
    bool ground;
  };
  std::vector<Bounds> bounds_;
  void make_bounds();
  bool nearest_uncached(Vec3 p, Vec3 half_extents, Vec3& out, dtPolyRef& ref) const;
  mutable Nearest nearest_[kNearestKept];
  mutable int nearest_next_ = 0;
};

}  // namespace platform
