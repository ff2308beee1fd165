#pragma once
// Builds a tiled navigation mesh over solid boxes with Recast. Tiles are
// built one after another; tiles with no geometry are skipped, so a long
// thin path costs no more than its own area.
//
// Boxes go into the heightfield as solid columns, not as hollow shells of
// triangles: a thick floor or a tall wall must not have walkable room
// inside it. Steep faces are also rasterized as triangles, which covers
// every cell they touch, so walls thinner than a cell still block.
#include <span>
#include <string>
#include <vector>

#include "platform/navigation/navigation_box.h"
#include "platform/navigation/navigation_build_settings.h"
#include "platform/navigation/navigation_mesh.h"

namespace platform {

class NavigationMeshBuilder {
 public:
  // On success out holds the new mesh. On failure out is left empty and
  // error says why.
  bool build(const NavigationBuildSettings& settings, std::span<const NavigationBox> boxes, NavigationMesh& out,
             std::string& error);

  // Checks the settings before any work; empty when they are usable.
  static std::string check_settings(const NavigationBuildSettings& s);

  // Recast's own steps (the walls' rasterizing, the contours, the polygons)
  // instead of ours, which give the same mesh: the reference the tests
  // compare against.
  bool recast_steps = false;

 private:
  void prepare(std::span<const NavigationBox> boxes, float max_slope);

  // Scratch kept between builds so a rebuild reuses the memory.
  std::vector<float> verts_;       // 8 corners per box
  std::vector<int> tris_;          // the steep faces' triangles, box after box
  std::vector<int> box_tris_;      // per box: first triangle, one past the last
  std::vector<float> box_bounds_;  // per box, xz: min x, min z, max x, max z
};

}  // namespace platform
