#include "platform/navigation/navigation_mesh_builder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "platform/core/log.h"
#include "platform/navigation/navigation_contours.h"
#include "platform/navigation/navigation_field.h"
#include "platform/navigation/navigation_polygons.h"
#include "platform/navigation/navigation_walls.h"
#include "platform/navigation/recast_owners.h"

namespace platform {

namespace {

// Polygon shaping: the usual Recast values scaled to our cell size.
constexpr float kMaxEdgeLength = 24.0f;         // world units along mesh borders
// Contours may cut corners by this much (world units): well inside an agent's radius.
constexpr float kMaxSimplificationError = 0.25f;
constexpr float kMinRegionArea = 4.0f;          // square units; smaller islands (hurdle tops) are dropped
constexpr float kMergeRegionArea = 25.0f;       // square units; smaller regions join a neighbour
constexpr int kVertsPerPoly = DT_VERTS_PER_POLYGON;
constexpr unsigned short kWalkFlag = 1;  // the default query filter needs a non-zero flag
// Detour's 32-bit polygon references keep at least 10 bits for the salt.
constexpr int kRefBits = 22;
// Tiles are independent: a few threads build them, joined before build() returns.
constexpr unsigned kMaxBuildThreads = 4;
constexpr size_t kTilesPerThread = 8;


// Keeps Recast's own complaints for the calling thread to log; timers stay off.
class BuildContext : public rcContext {
 public:
  BuildContext() : rcContext(true) { enableTimer(false); }
  std::vector<std::pair<bool, std::string>> lines;  // error?, text
  // Each thread's contour and polygon steps and their output, kept from
  // tile to tile.
  ContourBuilder contours;
  PolygonBuilder polygons;
  PolygonMesh pmesh;
  std::vector<unsigned short> flags;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_PROGRESS) return;
    lines.emplace_back(category == RC_LOG_ERROR, "Recast: " + std::string(msg, static_cast<size_t>(len)));
  }
};

int ilog2_ceil(unsigned v) {
  int bits = 0;
  while ((1u << bits) < v) ++bits;
  return bits;
}

}  // namespace

std::string NavigationMeshBuilder::check_settings(const NavigationBuildSettings& s) {
  auto bad = [](const char* name, float v, const char* rule) {
    return std::string(name) + " must be " + rule + " (got " + std::to_string(v) + ")";
  };
  if (!(s.cell_size > 0.01f)) return bad("cell_size", s.cell_size, "> 0.01");
  if (!(s.cell_height > 0.01f)) return bad("cell_height", s.cell_height, "> 0.01");
  if (!(s.agent_height > 0)) return bad("agent_height", s.agent_height, "> 0");
  if (!(s.agent_radius >= 0)) return bad("agent_radius", s.agent_radius, ">= 0");
  if (!(s.max_climb >= 0)) return bad("max_climb", s.max_climb, ">= 0");
  if (!(s.max_slope >= 0 && s.max_slope < 90)) return bad("max_slope", s.max_slope, "in [0, 90)");
  if (s.tile_size < 16 || s.tile_size > 1024) return bad("tile_size", float(s.tile_size), "in [16, 1024]");
  if (s.agent_height / s.cell_height > RC_SPAN_MAX_HEIGHT / 4)
    return bad("cell_height", s.cell_height, "larger for this agent_height");
  return {};
}

void NavigationMeshBuilder::prepare(std::span<const NavigationBox> boxes, float max_slope) {
  verts_.clear();
  tris_.clear();
  box_tris_.clear();
  box_bounds_.clear();
  verts_.reserve(boxes.size() * 8 * 3);
  box_tris_.reserve(boxes.size() * 2);
  box_bounds_.reserve(boxes.size() * 4);
  const float cos_slope = std::cos(max_slope * kDegToRad);

  for (const NavigationBox& b : boxes) {
    const int base = static_cast<int>(verts_.size() / 3);
    Vec3 corner[8];
    float minx = INFINITY, minz = INFINITY, maxx = -INFINITY, maxz = -INFINITY;
    for (int i = 0; i < 8; ++i) {
      Vec3 local{(i & 1) ? b.half_size.x : -b.half_size.x, (i & 2) ? b.half_size.y : -b.half_size.y,
                 (i & 4) ? b.half_size.z : -b.half_size.z};
      corner[i] = b.center + b.rotation * local;
      verts_.insert(verts_.end(), {corner[i].x, corner[i].y, corner[i].z});
      minx = std::min(minx, corner[i].x);
      maxx = std::max(maxx, corner[i].x);
      minz = std::min(minz, corner[i].z);
      maxz = std::max(maxz, corner[i].z);
    }
    box_bounds_.insert(box_bounds_.end(), {minx, minz, maxx, maxz});
    box_tris_.push_back(static_cast<int>(tris_.size() / 3));

    // Faces facing up or down are covered by the solid columns; the rest
    // are walls and go in as triangles that are never walkable.
    for (int axis = 0; axis < 3; ++axis) {
      Vec3 axis_dir{axis == 0 ? 1.f : 0.f, axis == 1 ? 1.f : 0.f, axis == 2 ? 1.f : 0.f};
      if (std::fabs((b.rotation * axis_dir).y) >= cos_slope) continue;
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      for (int side = 0; side < 2; ++side) {
        const int loop[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        int q[4];
        for (int k = 0; k < 4; ++k) q[k] = base + ((side << axis) | (loop[k][0] << u) | (loop[k][1] << v));
        tris_.insert(tris_.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
      }
    }
    box_tris_.push_back(static_cast<int>(tris_.size() / 3));
  }
}

namespace {

// Fills every column of the heightfield whose centre line passes through the
// box, from where the line enters the box to where it leaves. The span is
// walkable when the face it leaves through is flat enough.
bool fill_box(rcContext* ctx, const NavigationBox& b, const float* bounds, rcHeightfield& hf, float cos_slope,
              int merge_climb) {
  const float cs = hf.cs, ich = 1.0f / hf.ch;
  const int x0 = std::max(0, static_cast<int>(std::ceil((bounds[0] - hf.bmin[0]) / cs - 0.5f)));
  const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((bounds[2] - hf.bmin[0]) / cs - 0.5f)));
  const int z0 = std::max(0, static_cast<int>(std::ceil((bounds[1] - hf.bmin[2]) / cs - 0.5f)));
  const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((bounds[3] - hf.bmin[2]) / cs - 0.5f)));
  if (x0 > x1 || z0 > z1) return true;

  Vec3 axes[3] = {b.rotation * Vec3{1, 0, 0}, b.rotation * Vec3{0, 1, 0}, b.rotation * Vec3{0, 0, 1}};
  const float half[3] = {b.half_size.x, b.half_size.y, b.half_size.z};
  // Along the vertical line y = t, the box's own coordinate k is o[k] + t * d[k].
  float d[3];
  for (int k = 0; k < 3; ++k) d[k] = axes[k].y;

  for (int z = z0; z <= z1; ++z) {
    const float cz = hf.bmin[2] + (z + 0.5f) * cs;
    for (int x = x0; x <= x1; ++x) {
      const float cx = hf.bmin[0] + (x + 0.5f) * cs;
      const Vec3 rel{cx - b.center.x, -b.center.y, cz - b.center.z};
      float tmin = -INFINITY, tmax = INFINITY;
      int exit_axis = 1;
      float exit_sign = 1;
      bool hit = true;
      for (int k = 0; k < 3 && hit; ++k) {
        const float o = dot(axes[k], rel);
        if (std::fabs(d[k]) < 1e-6f) {
          hit = std::fabs(o) <= half[k];
          continue;
        }
        float ta = (-half[k] - o) / d[k], tb = (half[k] - o) / d[k];
        const float sign = d[k] > 0 ? 1.f : -1.f;
        if (ta > tb) std::swap(ta, tb);
        tmin = std::max(tmin, ta);
        if (tb < tmax) {
          tmax = tb;
          exit_axis = k;
          exit_sign = sign;
        }
        hit = tmin <= tmax;
      }
      if (!hit) continue;
      const bool walkable = axes[exit_axis].y * exit_sign >= cos_slope;
      const float lo = (tmin - hf.bmin[1]) * ich, hi = (tmax - hf.bmin[1]) * ich;
      const int smin = std::clamp(static_cast<int>(std::floor(lo)), 0, RC_SPAN_MAX_HEIGHT - 1);
      const int smax = std::clamp(static_cast<int>(std::ceil(hi)), smin + 1, RC_SPAN_MAX_HEIGHT);
      if (!rcAddSpan(ctx, hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax),
                     walkable ? RC_WALKABLE_AREA : RC_NULL_AREA, merge_climb))
        return false;
    }
  }
  return true;
}

}  // namespace

namespace {

// What every tile build reads; nothing in it changes while tiles are built.
struct TileInputs {
  std::span<const NavigationBox> boxes;
  const float* verts;
  int nverts;
  const int* tris;
  const int* box_tris;
  const float* box_bounds;
  rcConfig base;  // bounds filled per tile
  float bmin[3], bmax[3];
  float tile_w, tile_h;
  float cos_slope;
  int max_polys;
  const NavigationBuildSettings* settings;
  bool recast_steps;
};

struct TileOutput {
  int tx = 0, ty = 0;
  unsigned char* data = nullptr;  // Detour tile, owned until added to the mesh
  int size = 0;
  int polys = 0;
  std::string error;
};

rcConfig tile_config(const TileInputs& in, int tx, int ty) {
  rcConfig cfg = in.base;
  const float border = cfg.borderSize * cfg.cs;
  cfg.bmin[0] = in.bmin[0] + tx * in.tile_w - border;
  cfg.bmin[1] = in.bmin[1];
  cfg.bmin[2] = in.bmin[2] + ty * in.tile_h - border;
  cfg.bmax[0] = in.bmin[0] + (tx + 1) * in.tile_w + border;
  cfg.bmax[1] = in.bmax[1];
  cfg.bmax[2] = in.bmin[2] + (ty + 1) * in.tile_h + border;
  return cfg;
}

bool overlaps(const float* bb, const rcConfig& cfg) {
  return !(bb[0] > cfg.bmax[0] || bb[2] < cfg.bmin[0] || bb[1] > cfg.bmax[2] || bb[3] < cfg.bmin[2]);
}

// One tile through the Recast pipeline. The tile sees a border of its
// neighbours' geometry so walls near its edge erode it too.
void build_tile(const TileInputs& in, BuildContext& ctx, TileOutput& out) {
  static const unsigned char kWallAreas[12] = {};  // RC_NULL_AREA
  const rcConfig cfg = tile_config(in, out.tx, out.ty);

  std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    out.error = "out of memory for the heightfield";
    return;
  }
  for (size_t b = 0; b < in.boxes.size(); ++b) {
    const float* bb = in.box_bounds + b * 4;
    if (!overlaps(bb, cfg)) continue;
    const int first = in.box_tris[b * 2], last = in.box_tris[b * 2 + 1];
    if (!fill_box(&ctx, in.boxes[b], bb, *solid, in.cos_slope, cfg.walkableClimb) ||
        (last > first &&
         !(in.recast_steps
               ? rcRasterizeTriangles(&ctx, in.verts, in.nverts, in.tris + first * 3, kWallAreas, last - first,
                                      *solid, cfg.walkableClimb)
               : rasterize_triangles(ctx, in.verts, in.tris + first * 3, last - first, RC_NULL_AREA, *solid,
                                     cfg.walkableClimb)))) {
      out.error = "could not rasterize the boxes";
      return;
    }
  }
  // No ledge filter: erosion already keeps agents off drops, at a fraction of the cost.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
  SpanNeighbours neighbours;
  if (!chf || !build_compact_heightfield(ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf, neighbours)) {
    out.error = "could not build the compact heightfield";
    return;
  }
  solid.reset();
  // Watershed regions: a floor with hurdles on it splits into hole-free
  // pieces whose contours stay short. Layer regions keep the floor whole
  // around its holes, and turning such contours into polygons cost twice as
  // much as this whole build.
  std::vector<int> border;
  std::vector<unsigned short> raw;
  bool eroded = true;
  if (cfg.walkableRadius == 1)
    erode_one_cell(*chf, neighbours, border);
  else
    eroded = rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
  if (!eroded || !build_distance_field(*chf, neighbours, raw) ||
      !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
    out.error = "could not partition the walkable area";
    return;
  }
  std::unique_ptr<rcContourSet, ContourFree> cset(rcAllocContourSet());
  // Ours unless a region has a hole: Recast joins those to their outlines.
  const ContourBuilder::Result traced =
      !cset || in.recast_steps ? ContourBuilder::Result::holes
                               : ctx.contours.build(*chf, neighbours, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
  if (!cset || traced == ContourBuilder::Result::out_of_memory ||
      (traced == ContourBuilder::Result::holes &&
       !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))) {
    out.error = "could not trace the contours";
    return;
  }
  if (cset->nconts == 0) return;
  // Recast's own polygon step stays for comparison.
  std::unique_ptr<rcPolyMesh, PolyMeshFree> recast_mesh;
  PolygonMesh& pm = ctx.pmesh;
  if (in.recast_steps) {
    recast_mesh.reset(rcAllocPolyMesh());
    if (!recast_mesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *recast_mesh)) {
      out.error = "could not build the polygons";
      return;
    }
    const rcPolyMesh& r = *recast_mesh;
    pm.nverts = r.nverts;
    pm.npolys = r.npolys;
    pm.nvp = r.nvp;
    pm.verts.assign(r.verts, r.verts + r.nverts * 3);
    pm.polys.assign(r.polys, r.polys + r.npolys * r.nvp * 2);
    pm.areas.assign(r.areas, r.areas + r.npolys);
  } else if (!ctx.polygons.build(ctx, *cset, cfg.maxVertsPerPoly, pm)) {
    out.error = "could not build the polygons";
    return;
  }
  if (pm.npolys == 0) return;
  if (pm.npolys > in.max_polys) {
    out.error = "a tile holds " + std::to_string(pm.npolys) + " polygons, more than " +
                std::to_string(in.max_polys) + "; lower tile_size";
    return;
  }
  ctx.flags.resize(static_cast<size_t>(pm.npolys));
  for (int i = 0; i < pm.npolys; ++i) ctx.flags[i] = pm.areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  const NavigationBuildSettings& s = *in.settings;
  dtNavMeshCreateParams p{};
  p.verts = pm.verts.data();
  p.vertCount = pm.nverts;
  p.polys = pm.polys.data();
  p.polyAreas = pm.areas.data();
  p.polyFlags = ctx.flags.data();
  p.polyCount = pm.npolys;
  p.nvp = pm.nvp;
  // No height detail: box tops are flat, so the polygons themselves carry the height.
  p.tileX = out.tx;
  p.tileY = out.ty;
  rcVcopy(p.bmin, cset->bmin);
  rcVcopy(p.bmax, cset->bmax);
  p.walkableHeight = s.agent_height;
  p.walkableRadius = s.agent_radius;
  p.walkableClimb = s.max_climb;
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  if (!dtCreateNavMeshData(&p, &out.data, &out.size)) {
    out.error = "could not pack tile " + std::to_string(out.tx) + "," + std::to_string(out.ty);
    return;
  }
  out.polys = pm.npolys;
}

}  // namespace

bool NavigationMeshBuilder::build(const NavigationBuildSettings& s, std::span<const NavigationBox> boxes,
                                  NavigationMesh& out, std::string& error) {
  out.clear();
  error = check_settings(s);
  if (!error.empty()) return false;
  if (boxes.empty()) {
    error = "no solid boxes to build on";
    return false;
  }
  prepare(boxes, s.max_slope);

  TileInputs in{};
  in.boxes = boxes;
  in.verts = verts_.data();
  in.nverts = static_cast<int>(verts_.size() / 3);
  in.tris = tris_.data();
  in.box_tris = box_tris_.data();
  in.box_bounds = box_bounds_.data();
  in.cos_slope = std::cos(s.max_slope * kDegToRad);
  in.settings = &s;
  in.recast_steps = recast_steps;
  rcCalcBounds(in.verts, in.nverts, in.bmin, in.bmax);
  constexpr float kMaxCells = 1e6f;  // per side, far beyond any level
  if ((in.bmax[0] - in.bmin[0]) / s.cell_size > kMaxCells || (in.bmax[2] - in.bmin[2]) / s.cell_size > kMaxCells) {
    error = "the boxes spread over more than " + std::to_string(int(kMaxCells)) + " cells; raise cell_size";
    return false;
  }
  int grid_w = 0, grid_h = 0;
  rcCalcGridSize(in.bmin, in.bmax, s.cell_size, &grid_w, &grid_h);
  // Tiles of at most tile_size cells, shrunk per axis to share the extent
  // evenly: a path 40 cells wide gets 40-cell-wide tiles, not 64 with 24 empty.
  const int tiles_w = (grid_w + s.tile_size - 1) / s.tile_size;
  const int tiles_h = (grid_h + s.tile_size - 1) / s.tile_size;
  const int cells_w = (grid_w + tiles_w - 1) / tiles_w;
  const int cells_h = (grid_h + tiles_h - 1) / tiles_h;
  in.tile_w = cells_w * s.cell_size;
  in.tile_h = cells_h * s.cell_size;
  const long long tile_slots = static_cast<long long>(tiles_w) * tiles_h;
  const int tile_bits = ilog2_ceil(static_cast<unsigned>(std::min<long long>(tile_slots, 1u << 30)));
  if (tile_bits > kRefBits - 8) {
    error = "the level spans " + std::to_string(tile_slots) + " tiles, too many; raise cell_size or tile_size";
    return false;
  }
  in.max_polys = 1 << std::min(kRefBits - tile_bits, 16);

  std::unique_ptr<dtNavMesh, NavMeshFree> mesh(dtAllocNavMesh());
  dtNavMeshParams mp{};
  rcVcopy(mp.orig, in.bmin);
  mp.tileWidth = in.tile_w;
  mp.tileHeight = in.tile_h;
  mp.maxTiles = 1 << tile_bits;
  mp.maxPolys = in.max_polys;
  if (!mesh || dtStatusFailed(mesh->init(&mp))) {
    error = "could not set up the tile mesh";
    return false;
  }

  rcConfig& cfg = in.base;
  cfg.cs = s.cell_size;
  cfg.ch = s.cell_height;
  cfg.walkableSlopeAngle = s.max_slope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / s.cell_height));
  cfg.walkableClimb = static_cast<int>(std::floor(s.max_climb / s.cell_height));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / s.cell_size));
  cfg.maxEdgeLen = static_cast<int>(kMaxEdgeLength / s.cell_size);
  cfg.maxSimplificationError = kMaxSimplificationError / s.cell_size;
  cfg.minRegionArea = static_cast<int>(kMinRegionArea / (s.cell_size * s.cell_size));
  cfg.mergeRegionArea = static_cast<int>(kMergeRegionArea / (s.cell_size * s.cell_size));
  cfg.maxVertsPerPoly = kVertsPerPoly;
  cfg.tileSize = std::max(cells_w, cells_h);
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cells_w + cfg.borderSize * 2;
  cfg.height = cells_h + cfg.borderSize * 2;

  // Only tiles that some box reaches are built.
  std::vector<TileOutput> tiles;
  for (int ty = 0; ty < tiles_h; ++ty)
    for (int tx = 0; tx < tiles_w; ++tx) {
      const rcConfig tc = tile_config(in, tx, ty);
      for (size_t b = 0; b < boxes.size(); ++b)
        if (overlaps(&box_bounds_[b * 4], tc)) {
          tiles.emplace_back();
          tiles.back().tx = tx;
          tiles.back().ty = ty;
          break;
        }
    }

  const unsigned threads =
      static_cast<unsigned>(std::clamp<size_t>(tiles.size() / kTilesPerThread, 1,
                                               std::min(kMaxBuildThreads, std::max(1u, std::thread::hardware_concurrency()))));
  std::vector<BuildContext> contexts(threads);
  std::atomic<size_t> next{0};
  auto work = [&](BuildContext& ctx) {
    for (size_t i; (i = next.fetch_add(1)) < tiles.size();) build_tile(in, ctx, tiles[i]);
  };
  {
    std::vector<std::thread> helpers;
    try {
      for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work, std::ref(contexts[t]));
    } catch (const std::system_error&) {
      // No helper thread to be had: this thread does the rest.
    }
    work(contexts[0]);
    for (std::thread& h : helpers) h.join();
  }
  for (const BuildContext& ctx : contexts)
    for (const auto& [is_error, line] : ctx.lines) is_error ? log_error(line) : log_warning(line);

  int total_polys = 0, total_tiles = 0;
  for (TileOutput& t : tiles) {
    if (!t.error.empty() && error.empty()) error = t.error;
    if (!error.empty() || !t.data) {
      dtFree(t.data);
      continue;
    }
    if (dtStatusFailed(mesh->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(t.data);
      error = "could not add tile " + std::to_string(t.tx) + "," + std::to_string(t.ty);
      continue;
    }
    total_polys += t.polys;
    ++total_tiles;
  }
  if (!error.empty()) return false;
  if (total_polys == 0) {
    error = "no walkable surface on " + std::to_string(boxes.size()) + " boxes (tops too small or too steep)";
    return false;
  }
  if (!out.adopt(mesh.release(), total_polys, total_tiles)) {
    error = "could not set up the mesh query";
    return false;
  }
  return true;
}

}  // namespace platform
