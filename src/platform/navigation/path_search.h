#pragma once
// The enemies' path plans: a bounded A* over one built mesh that returns what
// the mesh query's sliced search (init, one update of max_iter steps,
// finalize) returns for the same input: the same polygons in the same order
// and the same status. It reads tables made once from the mesh (each
// polygon's neighbours with the edge midpoints the query would take) and
// keeps its nodes in flat arrays indexed by polygon, so a step costs no
// lookups. Ties and rounding follow the query's own: the same float
// operations in the same order, the same binary heap rules, the same
// revisits of open and closed nodes, the same node budget.
//
// A filter other than the one the tables were made with goes to the query's
// own search, and so does every search on a mesh the tables do not cover
// (off-mesh links).
#include <cstdint>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

namespace platform {

class PathSearch {
 public:
  // Makes the tables for mesh as it stands (the mesh must not change
  // afterwards) with filter's flags and area costs, and takes the query's
  // node budget. The filter must stay as it is too. Allocates here only.
  void build(const dtNavMesh& mesh, dtNavMeshQuery& query, const dtQueryFilter& filter);
  void clear();
  // False when searches go to the query (no mesh, or one with off-mesh links).
  bool covers() const { return covered_; }
  // A polygon's place in the mesh's order (tiles in slot order, then their
  // polygons), after build(); the mesh keeps its own per-polygon data by it.
  int index_of(dtPolyRef ref) const {
    unsigned int salt = 0, it = 0, ip = 0;
    mesh_->decodePolyId(ref, salt, it, ip);
    return tile_base_[it] + static_cast<int>(ip);
  }

  // The three sliced calls in one: initSlicedFindPath(start, end, start_pos,
  // end_pos, filter), updateSlicedFindPath(max_iter), then
  // finalizeSlicedFindPath(path, count, max_path) unless a call failed.
  // Returns the status of the last call made; count is 0 on failure.
  dtStatus find_path(dtPolyRef start, dtPolyRef end, const float* start_pos, const float* end_pos,
                     const dtQueryFilter* filter, int max_iter, dtPolyRef* path, int* count, int max_path);

  // The query's own three calls, for the cases above and for comparison.
  static dtStatus query_find_path(dtNavMeshQuery& query, dtPolyRef start, dtPolyRef end, const float* start_pos,
                                  const float* end_pos, const dtQueryFilter* filter, int max_iter, dtPolyRef* path,
                                  int* count, int max_path);

  // Where a search entering polygon `to` from `from` places its node (the
  // midpoint of their shared edge, clamped to the tile seam's portal); false
  // when they are not linked. For tests.
  bool edge_midpoint(dtPolyRef from, dtPolyRef to, float* mid) const;

 private:
  struct Node {
    float pos[3];
    float cost;
    float total;
    float tail;  // heuristic, or the end polygon's cost to the end point
    int parent;  // polygon index, -1 for none
    uint32_t stamp;
    uint8_t flags;
  };
  struct Open {
    float total;
    int node;
  };

  void bubble_up(int i, Open entry);
  void trickle_down(int i, Open entry);

  const dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  const dtQueryFilter* filter_ = nullptr;
  bool covered_ = false;
  int max_nodes_ = 0;

  // Per tile: its first polygon's index.
  std::vector<int> tile_base_;
  // Per polygon: its ref, the area cost the filter gives it, and its
  // neighbours (those the filter passes, in the mesh's link order) at
  // links_[first_[p] .. first_[p + 1]).
  std::vector<dtPolyRef> refs_;
  std::vector<float> area_cost_;
  std::vector<int> first_;
  struct Link {
    int to;
    float mid[3];
  };
  std::vector<Link> links_;

  // Search state, reused.
  std::vector<Node> nodes_;
  std::vector<Open> open_;
  std::vector<int> chain_;
  int open_size_ = 0;
  uint32_t stamp_ = 0;
};

}  // namespace platform
