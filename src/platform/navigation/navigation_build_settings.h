#pragma once
// How a navigation mesh is built. Lengths are world units; the defaults suit
// characters one to two units tall.
namespace platform {

struct NavigationBuildSettings {
  float agent_radius = 0.5f;  // walkable area keeps this far from walls and edges
  float agent_height = 2.0f;  // clearance needed under anything overhead
  float max_climb = 0.4f;     // steps up to this height are walked over; taller boxes block
  float max_slope = 45.0f;    // degrees, steeper surfaces are not walkable
  // Horizontal voxel size: build time grows with the inverse square. Keep
  // agent_radius a whole number of cells, or the walls are kept further off.
  float cell_size = 0.5f;
  // Vertical voxel size; heights on the mesh may sit up to this much above
  // the floor. Finer costs nothing but shrinks the height range (8191 cells).
  float cell_height = 0.05f;
  int tile_size = 64;         // cells along a tile side; the mesh is built tile by tile
};

}  // namespace platform
