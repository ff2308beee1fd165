#pragma once
// The polygon step of the mesh build: each contour is cut into triangles,
// the triangles joined into convex polygons, the vertices on the tile's
// border removed where their polygons allow, and the polygons linked to
// their neighbours. The result is exactly what rcBuildPolyMesh gives for the
// same contours (same vertices, polygons, order, regions and areas); the
// difference is the join: Recast weighs every pair of a contour's polygons
// again after each join, this weighs only the pairs that share an edge and
// keeps their weights until one of the two changes.
#include <vector>

#include <Recast.h>

namespace platform {

struct PolygonMesh {
  std::vector<unsigned short> verts;  // x, y, z in cells
  std::vector<unsigned short> polys;  // per polygon nvp corners, then nvp neighbours
  std::vector<unsigned short> regs;
  std::vector<unsigned char> areas;
  int nverts = 0;
  int npolys = 0;
  int nvp = 0;
};

class PolygonBuilder {
 public:
  // False, with a warning or error through ctx, where rcBuildPolyMesh fails
  // (too many vertices or polygons). Memory is kept for the next build.
  bool build(rcContext& ctx, const rcContourSet& cset, int nvp, PolygonMesh& mesh);

 private:
  struct Link {
    int other;
    int value;  // what joining the pair is worth; below 1 not at all
    int ea, eb;  // the shared edge in the lower-numbered polygon, then in the other
  };

  int triangulate(int n, const int* verts, int* indices, int* tris);
  // Joins polys_' first npolys polygons (nvp corners each) while a join is
  // worth anything; regs and areas follow the polygons when given.
  int merge(int npolys, const unsigned short* verts, unsigned short* regs, unsigned char* areas);
  void relink(int a, const unsigned short* verts);
  bool can_remove_vertex(const PolygonMesh& mesh, unsigned short rem);
  bool remove_vertex(rcContext& ctx, PolygonMesh& mesh, unsigned short rem, int max_tris);
  void link_neighbours(PolygonMesh& mesh);

  int nvp_ = 0;
  std::vector<int> indices_, tris_, first_vert_, next_vert_;
  std::vector<unsigned char> vflags_;
  std::vector<unsigned short> polys_;  // the contour's polygons while they are joined
  std::vector<std::vector<Link>> links_;
  std::vector<int> candidates_;
  std::vector<unsigned long long> edge_keys_;
  std::vector<int> edges_, hole_, hreg_, harea_, tverts_, thole_, htris_;
  std::vector<unsigned short> hregs_;
  std::vector<unsigned char> hareas_;
  std::vector<int> first_edge_, next_edge_, adjacency_;
};

}  // namespace platform
