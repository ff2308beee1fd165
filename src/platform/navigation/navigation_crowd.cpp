#include "platform/navigation/navigation_crowd.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <DetourCommon.h>

#include "platform/navigation/crowd_agent.h"
#include "platform/navigation/crowd_grid.h"

namespace platform {

namespace {

// A target that moves less than this is slid along the current path
// instead of being planned again, so agents can chase a moving point.
constexpr float kSlideRange = 1.0f;
// Polygons a corridor holds.
constexpr int kMaxPath = 256;
// Plans per update, the rest waiting a frame on their old corridor, and the
// polygons each plan's search may visit.
constexpr int kMaxPlansPerUpdate = 8;
constexpr int kPlanIterations = 256;
// A path that ends short of its target is planned again this often while
// its end is near, in case the way opened.
constexpr float kReplanDelay = 1.0f;
constexpr int kNearEndPolys = 10;
// Every agent's corridor is straightened by a local search this often, one
// agent an update.
constexpr float kTopologyInterval = 0.5f;
// Within this of the next corner (not the path's end) the agent has passed
// it and the corners are found again.
constexpr float kCornerReach = 0.2f;
// Corners are also found again after this long, for an agent pushed off its
// line by the crowd without crossing into another polygon.
constexpr float kCornerMaxAge = 0.5f;
// The walls near an agent are found again once it has moved this share of
// its query range.
constexpr float kBoundaryMove = 0.25f;
constexpr int kMaxBoundarySegments = 8;
// Overlapping agents are pushed apart in this many passes, each taking this
// share of half the overlap.
constexpr int kPushPasses = 4;
constexpr float kPushShare = 0.7f;

uint32_t next_serial() {
  static uint32_t serial = 0;
  return ++serial;
}

void put(Vec3 v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
Vec3 get(const float* p) { return {p[0], p[1], p[2]}; }

float flat_sqr(const float* a, const float* b) {
  const float dx = a[0] - b[0], dz = a[2] - b[2];
  return dx * dx + dz * dz;
}

// Toward the first corner, bent so the agent comes wide into the turn to the
// second rather than cutting it.
void steer_direction(const CrowdAgent& ag, bool anticipate, float* dir) {
  const float* p0 = ag.corners;
  float d0[3] = {p0[0] - ag.npos[0], 0, p0[2] - ag.npos[2]};
  if (anticipate) {
    const float* p1 = &ag.corners[std::min(1, ag.ncorners - 1) * 3];
    float d1[3] = {p1[0] - ag.npos[0], 0, p1[2] - ag.npos[2]};
    const float len0 = dtVlen(d0), len1 = dtVlen(d1);
    if (len1 > 0.001f) dtVscale(d1, d1, 1.0f / len1);
    d0[0] -= d1[0] * len0 * 0.5f;
    d0[2] -= d1[2] * len0 * 0.5f;
  }
  const float len = dtVlen(d0);
  if (len > 1e-6f)
    dtVscale(dir, d0, 1.0f / len);
  else
    dtVset(dir, 0, 0, 0);
}

}  // namespace

dtCrowdAgentParams detour_agent_params(const CrowdAgentSettings& s) {
  dtCrowdAgentParams p{};
  const float r = std::max(s.radius, 0.05f);
  p.radius = r;
  p.height = std::max(s.height, 0.1f);
  p.maxAcceleration = std::max(s.acceleration, 0.0f);
  p.maxSpeed = std::max(s.speed, 0.0f);
  // Neighbours and walls within two body widths: enough to steer and keep
  // apart a running crowd. Each extra width costs a crowd of a hundred
  // about a twentieth of its update.
  p.collisionQueryRange = r * 4;
  p.pathOptimizationRange = r * 30;
  p.separationWeight = 2;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
  // The visibility shortcut is a ray cast whenever the corners are found
  // again; without it the corridor is straightened by the periodic topology
  // pass only.
  if (s.avoidance) p.updateFlags |= DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OBSTACLE_AVOIDANCE;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  return p;
}

namespace {
// The library's low-quality sampling, 11 velocities in one pass: plenty for
// enemies running along a path. Avoidance is the largest part of a crowd
// update, and a second, finer pass made it a quarter slower.
void coarse_sampling(dtObstacleAvoidanceParams& avoid) {
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 1;
}
}  // namespace

dtObstacleAvoidanceParams detour_avoidance_params(const dtCrowd& crowd) {
  dtObstacleAvoidanceParams avoid = *crowd.getObstacleAvoidanceParams(0);
  coarse_sampling(avoid);
  return avoid;
}

dtObstacleAvoidanceParams crowd_avoidance_params() {
  // The weights a fresh dtCrowd starts with (a test holds the two equal).
  dtObstacleAvoidanceParams avoid{};
  avoid.velBias = 0.4f;
  avoid.weightDesVel = 2.0f;
  avoid.weightCurVel = 0.75f;
  avoid.weightSide = 0.75f;
  avoid.weightToi = 2.5f;
  avoid.horizTime = 2.5f;
  avoid.gridSize = 33;
  coarse_sampling(avoid);
  return avoid;
}

NavigationCrowd::NavigationCrowd() = default;
NavigationCrowd::~NavigationCrowd() { shutdown(); }

bool NavigationCrowd::init(const NavigationMesh& mesh, int capacity, float max_agent_radius) {
  shutdown();
  if (!mesh.ready() || capacity < 1) return false;
  auto agents = std::make_unique<CrowdAgent[]>(static_cast<size_t>(capacity));
  for (int i = 0; i < capacity; ++i)
    if (!agents[static_cast<size_t>(i)].corridor.init(kMaxPath)) return false;
  std::unique_ptr<dtObstacleAvoidanceQuery, AvoidanceDeleter> avoidance(dtAllocObstacleAvoidanceQuery());
  if (!avoidance || !avoidance->init(CrowdAgent::kMaxNeighbours, kMaxBoundarySegments)) return false;
  agents_ = std::move(agents);
  boundaries_ = std::make_unique<dtLocalBoundary[]>(static_cast<size_t>(capacity));
  avoidance_ = std::move(avoidance);
  avoidance_params_ = crowd_avoidance_params();
  grid_ = std::make_unique<CrowdGrid>();
  grid_->init(capacity);
  push_.resize(capacity);
  plan_path_.assign(kMaxPath, 0);
  plan_cursor_ = 0;
  const float r = std::max(max_agent_radius, 0.1f);
  dtVset(placement_, r * 2, r * 1.5f, r * 2);
  mesh_ = &mesh;
  owners_.assign(static_cast<size_t>(capacity), Handle{});
  size_ = 0;
  slot_end_ = 0;
  serial_ = next_serial();
  return true;
}

void NavigationCrowd::shutdown() {
  agents_.reset();
  boundaries_.reset();
  avoidance_.reset();
  grid_.reset();
  push_.resize(0);
  plan_path_.clear();
  mesh_ = nullptr;
  owners_.clear();
  size_ = 0;
  slot_end_ = 0;
  serial_ = next_serial();
}

dtLocalBoundary& NavigationCrowd::boundary_of(const CrowdAgent& ag) {
  return boundaries_[static_cast<size_t>(&ag - agents_.get())];
}

int NavigationCrowd::add(Handle owner, Vec3 position, const CrowdAgentSettings& settings, dtPolyRef on_poly) {
  if (!agents_ || full() || owner.empty()) return -1;
  int index = 0;
  while (index < capacity() && !owners_[static_cast<size_t>(index)].empty()) ++index;
  if (index >= capacity()) return -1;
  CrowdAgent& ag = agents_[static_cast<size_t>(index)];
  float p[3], nearest[3];
  put(position, p);
  dtPolyRef ref = on_poly;
  if (ref) {
    dtVcopy(nearest, p);
  } else if (dtStatusFailed(mesh_->query()->findNearestPoly(p, placement_, &mesh_->filter(), &ref, nearest)) ||
             !ref) {
    dtVcopy(nearest, p);
    ref = 0;
  }
  ag.active = true;
  ag.walking = ref != 0;
  ag.params = detour_agent_params(settings);
  reset_corridor(ag, ref, nearest);
  ag.footing.ref = ag.end_footing.ref = 0;
  boundary_of(ag).reset();
  dtVcopy(ag.npos, nearest);
  dtVset(ag.vel, 0, 0, 0);
  dtVset(ag.dvel, 0, 0, 0);
  dtVset(ag.nvel, 0, 0, 0);
  ag.target = CrowdAgent::Target::None;
  ag.target_ref = 0;
  dtVset(ag.target_pos, 0, 0, 0);
  ag.partial = false;
  ag.replan_time = ag.topology_time = ag.corner_age = 0;
  ag.ncorners = 0;
  ag.corners_stale = true;
  ag.nneighbours = ag.last_nneighbours = 0;
  owners_[static_cast<size_t>(index)] = owner;
  ++size_;
  slot_end_ = std::max(slot_end_, index + 1);
  return index;
}

void NavigationCrowd::remove(int index) {
  if (!live(index)) return;
  agents_[static_cast<size_t>(index)].active = false;
  owners_[static_cast<size_t>(index)] = {};
  --size_;
  while (slot_end_ > 0 && owners_[static_cast<size_t>(slot_end_ - 1)].empty()) --slot_end_;
}

void NavigationCrowd::remove_all() {
  for (int i = slot_end_ - 1; i >= 0; --i) remove(i);
  serial_ = next_serial();
}

void NavigationCrowd::set_settings(int index, const CrowdAgentSettings& settings) {
  if (!live(index)) return;
  agents_[static_cast<size_t>(index)].params = detour_agent_params(settings);
}

void NavigationCrowd::set_speed_limit(int index, float speed) {
  if (!live(index)) return;
  agents_[static_cast<size_t>(index)].params.maxSpeed = std::max(speed, 0.0f);
}

namespace {
// The polygon's outline, and whether every point of its detail mesh lies at
// one height: there the height lookup can only answer that height.
void load_footing(const dtNavMesh& nav, dtPolyRef ref, CrowdAgent::Footing& f) {
  f.ref = ref;
  f.usable = f.flat = false;
  f.count = 0;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusFailed(nav.getTileAndPolyByRef(ref, &tile, &poly))) return;
  if (poly->getType() != DT_POLYTYPE_GROUND || !tile->detailMeshes) return;
  f.count = poly->vertCount;
  for (int i = 0; i < f.count; ++i) dtVcopy(&f.verts[i * 3], &tile->verts[poly->verts[i] * 3]);
  const dtPolyDetail& detail = tile->detailMeshes[poly - tile->polys];
  const float y = f.verts[1];
  bool flat = detail.triCount > 0;
  for (int i = 1; i < f.count; ++i) flat = flat && f.verts[i * 3 + 1] == y;
  for (unsigned j = 0; j < detail.vertCount; ++j) flat = flat && tile->detailVerts[(detail.vertBase + j) * 3 + 1] == y;
  // The lookup adds a zero to the height, which turns a negative zero positive.
  f.flat = flat && !(y == 0 && std::signbit(y));
  f.height = y;
  f.usable = true;
}

// The corridor's end is the agent's target now.
void take_slid_target(CrowdAgent& ag, dtPolyRef last_before) {
  const float* t = ag.goal;
  dtVcopy(ag.target_pos, t);
  ag.target_ref = ag.corridor.getLastPoly();
  // A goal slid within its polygon moves only the corner at the path's end;
  // one beyond the corners in sight changes none of them (they are found
  // again as the agent passes them).
  const bool end_in_sight = ag.ncorners > 0 && (ag.corner_flags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
  if (end_in_sight && ag.target_ref == last_before)
    dtVcopy(&ag.corners[(ag.ncorners - 1) * 3], t);
  else if (end_in_sight || ag.ncorners == 0)
    ag.corners_stale = true;
}
}  // namespace

bool NavigationCrowd::request_target(int index, Vec3 target, Vec3 half_extents) {
  if (!live(index)) return false;
  float p[3];
  put(target, p);
  CrowdAgent& ag = agents_[static_cast<size_t>(index)];
  // Compared on the ground plane: a destination above the floor (a point at
  // a character's chest) still slides.
  const Vec3 current = get(ag.goal);
  const float flat = std::hypot(current.x - target.x, current.z - target.z);
  const dtPolyRef last = ag.corridor.getLastPoly();
  constexpr float kReached = 0.01f;
  bool slid = false;
  if (ag.target == CrowdAgent::Target::Valid && !ag.partial && flat < kSlideRange &&
      std::fabs(current.y - target.y) <= half_extents.y) {
    // Within the corridor's last polygon the slide would end on the point
    // itself and leave the path as it is: the corridor hears of it later.
    CrowdAgent::Footing& f = ag.end_footing;
    if (f.ref != last) load_footing(*mesh_->detour_mesh(), last, f);
    if (f.usable && dtPointInPolygon(p, f.verts, f.count)) {
      dtVcopy(ag.goal, p);
      ag.goal_behind = true;
      take_slid_target(ag, last);
      return true;
    }
    catch_up_goal(ag);
    if (ag.corridor.moveTargetPosition(p, mesh_->query(), &mesh_->filter())) {
      dtVcopy(ag.goal, ag.corridor.getTarget());
      if (flat_sqr(ag.goal, p) < kReached * kReached) {
        take_slid_target(ag, last);
        return true;
      }
      slid = true;
    }
  }
  Vec3 on_mesh;
  dtPolyRef ref = 0;
  if (!mesh_->nearest_point(target, half_extents, on_mesh, &ref)) {
    if (slid) ag.corners_stale = true;
    return false;
  }
  put(on_mesh, ag.target_pos);
  // A goal off the mesh (past its edge, inside a box) stops every slide
  // short of it: one that stopped on the goal's nearest point of the mesh
  // got there all the same.
  if (slid && ag.corridor.getLastPoly() == ref && flat_sqr(ag.goal, ag.target_pos) < kReached * kReached) {
    take_slid_target(ag, last);
    return true;
  }
  // Blocked on the way: a proper plan.
  if (slid) ag.corners_stale = true;
  ag.target_ref = ref;
  ag.target = CrowdAgent::Target::Requesting;
  return true;
}

void NavigationCrowd::stop(int index) {
  if (!live(index)) return;
  CrowdAgent& ag = agents_[static_cast<size_t>(index)];
  ag.target = CrowdAgent::Target::None;
  ag.target_ref = 0;
  ag.partial = false;
  ag.ncorners = 0;
  reset_corridor(ag, ag.corridor.getFirstPoly(), ag.npos);
  dtVset(ag.vel, 0, 0, 0);
  dtVset(ag.nvel, 0, 0, 0);
  dtVset(ag.dvel, 0, 0, 0);
}

void NavigationCrowd::plan(CrowdAgent& ag) {
  dtNavMeshQuery* query = mesh_->query();
  const dtQueryFilter* filter = &mesh_->filter();
  const dtPolyRef start = ag.corridor.getFirstPoly();
  int n = 0;
  // A search of bounded length: a far goal gets the way toward it (the path
  // ends short of it and is planned on when its end comes near). The
  // corridor takes one polygon less than its room.
  const dtStatus st = mesh_->search()->find_path(start, ag.target_ref, ag.npos, ag.target_pos, filter, kPlanIterations,
                                                 plan_path_.data(), &n, kMaxPath - 1);
  ag.replan_time = 0;
  ag.corners_stale = true;
  boundary_of(ag).reset();
  float end[3];
  dtVcopy(end, ag.target_pos);
  ag.partial = n > 0 && plan_path_[static_cast<size_t>(n - 1)] != ag.target_ref;
  // Short of the target (unreachable, or further than the search went): the
  // corridor ends at the nearest point of its last polygon.
  if (dtStatusFailed(st) || n == 0 ||
      (ag.partial &&
       dtStatusFailed(query->closestPointOnPoly(plan_path_[static_cast<size_t>(n - 1)], ag.target_pos, end, nullptr)))) {
    ag.target = CrowdAgent::Target::Failed;
    ag.partial = false;
    reset_corridor(ag, start, ag.npos);
    return;
  }
  ag.corridor.setCorridor(end, plan_path_.data(), n);
  dtVcopy(ag.goal, end);
  ag.goal_behind = false;
  ag.target = CrowdAgent::Target::Valid;
}

void NavigationCrowd::optimize_topology() {
  // The agent that waited longest, once it waited the interval.
  CrowdAgent* best = nullptr;
  for (int i = 0; i < slot_end_; ++i) {
    CrowdAgent& ag = agents_[static_cast<size_t>(i)];
    if (!ag.active || !ag.walking || ag.target != CrowdAgent::Target::Valid ||
        !(ag.params.updateFlags & DT_CROWD_OPTIMIZE_TOPO) || ag.topology_time < kTopologyInterval)
      continue;
    if (!best || ag.topology_time > best->topology_time) best = &ag;
  }
  if (!best) return;
  catch_up(*best);
  if (best->corridor.optimizePathTopology(mesh_->query(), &mesh_->filter())) best->corners_stale = true;
  best->topology_time = 0;
}

namespace {
// Into a list kept nearest first, the farthest falling off a full one.
void add_neighbour(CrowdAgent& ag, int index, float dist_sqr) {
  constexpr int kMax = CrowdAgent::kMaxNeighbours;
  CrowdAgent::Neighbour* nei = ag.neighbours;
  int at = ag.nneighbours;
  if (at == kMax) {
    if (dist_sqr >= nei[kMax - 1].dist_sqr) return;
    --at;
  } else {
    ++ag.nneighbours;
  }
  for (; at > 0 && dist_sqr < nei[at - 1].dist_sqr; --at) nei[at] = nei[at - 1];
  nei[at] = {index, dist_sqr};
}

// Each of a pair within the other's query range and overlapping in height
// takes the other as a neighbour.
[[gnu::always_inline]] inline void weigh_pair(CrowdAgent* agents, const CrowdGrid::Item& a, const CrowdGrid::Item& b) {
  if (std::fabs(a.y - b.y) >= a.half_height + b.half_height) return;
  const float dx = a.x - b.x, dz = a.z - b.z;
  const float d = dx * dx + dz * dz;
  if (d <= a.range_sqr) add_neighbour(agents[a.agent], b.agent, d);
  if (d <= b.range_sqr) add_neighbour(agents[b.agent], a.agent, d);
}
}  // namespace

void NavigationCrowd::find_neighbours(float cell_size) {
  // Two walkers or fewer (most of a level's frames) make one pair at most:
  // it is weighed as the grid would weigh it, without filling the grid.
  int walkers[3];
  int nwalkers = 0;
  for (int i = 0; i < slot_end_ && nwalkers < 3; ++i) {
    const CrowdAgent& ag = agents_[static_cast<size_t>(i)];
    if (ag.active && ag.walking) walkers[nwalkers++] = i;
  }
  if (nwalkers < 3) {
    for (int i = 0; i < slot_end_; ++i) agents_[static_cast<size_t>(i)].nneighbours = 0;
    if (nwalkers == 2) {
      CrowdGrid::Item a, b;
      grid_->place(a, walkers[0], agents_[static_cast<size_t>(walkers[0])].npos, cell_size,
                   agents_[static_cast<size_t>(walkers[0])].params.height,
                   agents_[static_cast<size_t>(walkers[0])].params.collisionQueryRange);
      grid_->place(b, walkers[1], agents_[static_cast<size_t>(walkers[1])].npos, cell_size,
                   agents_[static_cast<size_t>(walkers[1])].params.height,
                   agents_[static_cast<size_t>(walkers[1])].params.collisionQueryRange);
      if (std::abs(a.cx - b.cx) <= 1 && std::abs(a.cz - b.cz) <= 1) weigh_pair(agents_.get(), a, b);
    }
    return;
  }
  grid_->begin(cell_size);
  for (int i = 0; i < slot_end_; ++i) {
    CrowdAgent& ag = agents_[static_cast<size_t>(i)];
    ag.nneighbours = 0;
    if (ag.active && ag.walking) grid_->insert(i, ag.npos, ag.params.height, ag.params.collisionQueryRange);
  }
  grid_->finish();
  // Each pair once, for both sides.
  CrowdAgent* agents = agents_.get();
  grid_->visit_pairs([agents](const CrowdGrid::Item& a, const CrowdGrid::Item& b) { weigh_pair(agents, a, b); });
}

void NavigationCrowd::refresh_corners(CrowdAgent& ag) {
  dtNavMeshQuery* query = mesh_->query();
  const dtQueryFilter* filter = &mesh_->filter();
  catch_up(ag);
  ag.ncorners = ag.corridor.findCorners(ag.corners, ag.corner_flags, ag.corner_polys, CrowdAgent::kMaxCorners,
                                        query, filter);
  ag.corners_stale = false;
  ag.corner_age = 0;
  if (!(ag.params.updateFlags & DT_CROWD_OPTIMIZE_VIS) || ag.ncorners == 0) return;
  // A shortcut toward the second corner when the way there is open; the
  // corners change only if the corridor did.
  constexpr int kCompared = 32;
  dtPolyRef before[kCompared];
  const int count = ag.corridor.getPathCount();
  const int compared = std::min(count, kCompared);
  std::copy_n(ag.corridor.getPath(), compared, before);
  ag.corridor.optimizePathVisibility(&ag.corners[std::min(1, ag.ncorners - 1) * 3], ag.params.pathOptimizationRange,
                                     query, filter);
  if (ag.corridor.getPathCount() == count && std::equal(before, before + compared, ag.corridor.getPath())) return;
  ag.ncorners = ag.corridor.findCorners(ag.corners, ag.corner_flags, ag.corner_polys, CrowdAgent::kMaxCorners,
                                        query, filter);
}

void NavigationCrowd::steer(CrowdAgent& ag) {
  dtVset(ag.dvel, 0, 0, 0);
  if (!ag.has_target()) return;
  const dtCrowdAgentParams& pa = ag.params;
  if (ag.ncorners > 0) {
    float dir[3];
    steer_direction(ag, pa.updateFlags & DT_CROWD_ANTICIPATE_TURNS, dir);
    // Slow down over the last two radii to the path's end.
    const float slow = pa.radius * 2;
    float left = slow;
    if (ag.corner_flags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)
      left = std::min(std::sqrt(flat_sqr(ag.npos, &ag.corners[(ag.ncorners - 1) * 3])), slow);
    dtVscale(ag.dvel, dir, pa.maxSpeed * left / slow);
  }
  if (!(pa.updateFlags & DT_CROWD_SEPARATION)) return;
  // Away from every neighbour (all within the query range), more the nearer
  // it is. Nobody moved since the neighbours were found: their distances hold.
  const float inv_range_sqr = 1.0f / dtSqr(pa.collisionQueryRange);
  float disp[3] = {0, 0, 0};
  float w = 0;
  for (int k = 0; k < ag.nneighbours; ++k) {
    const CrowdAgent::Neighbour& nei = ag.neighbours[k];
    if (nei.dist_sqr < 1e-5f) continue;
    const CrowdAgent& other = agents_[static_cast<size_t>(nei.index)];
    const float d = std::sqrt(nei.dist_sqr);
    const float weight = pa.separationWeight * (1 - nei.dist_sqr * inv_range_sqr);
    const float share = weight / d;
    disp[0] += (ag.npos[0] - other.npos[0]) * share;
    disp[2] += (ag.npos[2] - other.npos[2]) * share;
    w += 1;
  }
  if (w <= 0.0001f) return;
  dtVmad(ag.dvel, ag.dvel, disp, 1.0f / w);
  const float speed_sqr = dtVlenSqr(ag.dvel);
  const float wanted_sqr = dtSqr(pa.maxSpeed);
  if (speed_sqr > wanted_sqr) dtVscale(ag.dvel, ag.dvel, wanted_sqr / speed_sqr);
}

void NavigationCrowd::avoid(CrowdAgent& ag) {
  // An agent that had nobody near it at the last update walks its path as
  // planned: the coarse velocity sampling would only bend its course, enough
  // to leave a lone agent short of its destination.
  if (!ag.avoids() || ag.last_nneighbours == 0 || !ag.has_target()) {
    dtVcopy(ag.nvel, ag.dvel);
    return;
  }
  const dtCrowdAgentParams& pa = ag.params;
  const float move = pa.collisionQueryRange * kBoundaryMove;
  dtLocalBoundary& boundary = boundary_of(ag);
  if (flat_sqr(ag.npos, boundary.getCenter()) > move * move)
    boundary.update(ag.corridor.getFirstPoly(), ag.npos, pa.collisionQueryRange, mesh_->query(),
                       &mesh_->filter());
  avoidance_->reset();
  for (int k = 0; k < ag.nneighbours; ++k) {
    const CrowdAgent& other = agents_[static_cast<size_t>(ag.neighbours[k].index)];
    avoidance_->addCircle(other.npos, other.params.radius, other.vel, other.dvel);
  }
  for (int k = 0; k < boundary.getSegmentCount(); ++k) {
    const float* s = boundary.getSegment(k);
    if (dtTriArea2D(ag.npos, s, s + 3) < 0) continue;  // behind the wall
    avoidance_->addSegment(s, s + 3);
  }
  avoidance_->sampleVelocityAdaptive(ag.npos, pa.radius, pa.maxSpeed, ag.vel, ag.dvel, ag.nvel, &avoidance_params_);
}

void NavigationCrowd::Push::resize(int capacity) {
  const size_t n = static_cast<size_t>(std::max(capacity, 0));
  for (auto* v : {&at, &slot, &nneighbours}) v->assign(n, 0);
  for (auto* v : {&x, &z, &radius, &dx, &dz}) v->assign(n, 0.0f);
  neighbours.assign(n * CrowdAgent::kMaxNeighbours, 0);
  reach.assign(n * CrowdAgent::kMaxNeighbours, 0.0f);
  count = 0;
}

void NavigationCrowd::push_apart() {
  // Nobody with a neighbour: no pass would move anyone.
  bool any = false;
  for (int i = 0; i < slot_end_ && !any; ++i) {
    const CrowdAgent& ag = agents_[static_cast<size_t>(i)];
    any = ag.active && ag.walking && ag.nneighbours > 0;
  }
  if (!any) return;
  // The passes read and write only positions on the ground plane and radii:
  // copied out into tight arrays and back.
  Push& p = push_;
  p.count = 0;
  for (int i = 0; i < slot_end_; ++i) {
    CrowdAgent& ag = agents_[static_cast<size_t>(i)];
    p.at[static_cast<size_t>(i)] = -1;
    if (!ag.active || !ag.walking) continue;
    const size_t k = static_cast<size_t>(p.count++);
    p.at[static_cast<size_t>(i)] = static_cast<int>(k);
    p.slot[k] = i;
    p.x[k] = ag.npos[0];
    p.z[k] = ag.npos[2];
    p.radius[k] = ag.params.radius;
  }
  for (int k = 0; k < p.count; ++k) {
    const CrowdAgent& ag = agents_[static_cast<size_t>(p.slot[static_cast<size_t>(k)])];
    const size_t base = static_cast<size_t>(k) * CrowdAgent::kMaxNeighbours;
    for (int n = 0; n < ag.nneighbours; ++n) {
      const int j = p.at[static_cast<size_t>(ag.neighbours[n].index)];
      p.neighbours[base + static_cast<size_t>(n)] = j;
      p.reach[base + static_cast<size_t>(n)] = p.radius[static_cast<size_t>(k)] + p.radius[static_cast<size_t>(j)];
    }
    p.nneighbours[static_cast<size_t>(k)] = ag.nneighbours;
  }
  for (int pass = 0; pass < kPushPasses; ++pass) {
    bool pushed = false;
    for (int k = 0; k < p.count; ++k) {
      const size_t sk = static_cast<size_t>(k);
      const int* nei = &p.neighbours[sk * CrowdAgent::kMaxNeighbours];
      const float* reaches = &p.reach[sk * CrowdAgent::kMaxNeighbours];
      float dx = 0, dz = 0, w = 0;
      for (int n = 0; n < p.nneighbours[sk]; ++n) {
        const size_t j = static_cast<size_t>(nei[n]);
        float ex = p.x[sk] - p.x[j], ez = p.z[sk] - p.z[j];
        const float d_sqr = ex * ex + ez * ez;
        const float reach = reaches[n];
        if (d_sqr > reach * reach) continue;
        const float d = std::sqrt(d_sqr);
        float share;
        if (d < 0.0001f) {
          // On top of each other: sideways off the desired course, the two
          // agents to opposite sides.
          const float* dvel = agents_[static_cast<size_t>(p.slot[sk])].dvel;
          const bool first = p.slot[sk] > p.slot[j];
          ex = first ? -dvel[2] : dvel[2];
          ez = first ? dvel[0] : -dvel[0];
          share = 0.01f;
        } else {
          share = (1.0f / d) * (reach - d) * 0.5f * kPushShare;
        }
        dx += ex * share;
        dz += ez * share;
        w += 1;
      }
      if (w > 0.0001f) {
        dx /= w;
        dz /= w;
        pushed = true;
      }
      p.dx[sk] = dx;
      p.dz[sk] = dz;
    }
    // Nobody overlapped: the passes left would find the same.
    if (!pushed) break;
    for (size_t k = 0; k < static_cast<size_t>(p.count); ++k) {
      p.x[k] += p.dx[k];
      p.z[k] += p.dz[k];
    }
  }
  for (size_t k = 0; k < static_cast<size_t>(p.count); ++k) {
    CrowdAgent& ag = agents_[static_cast<size_t>(p.slot[k])];
    ag.npos[0] = p.x[k];
    ag.npos[2] = p.z[k];
  }
}

void NavigationCrowd::update(float dt) {
  if (!agents_ || size_ == 0 || !(dt > 0)) return;
  dtNavMeshQuery* query = mesh_->query();
  const dtQueryFilter* filter = &mesh_->filter();
  auto each = [&](auto&& f) {
    for (int i = 0; i < slot_end_; ++i) {
      CrowdAgent& ag = agents_[static_cast<size_t>(i)];
      if (ag.active && ag.walking) f(ag);
    }
  };

  float cell = 0;
  for (int i = 0; i < slot_end_; ++i) {
    CrowdAgent& ag = agents_[static_cast<size_t>(i)];
    if (!ag.active) continue;
    ag.last_nneighbours = ag.nneighbours;
    if (!ag.walking) continue;
    cell = std::max(cell, ag.params.collisionQueryRange);
    ag.corner_age += dt;
    if (ag.target != CrowdAgent::Target::Valid) continue;
    ag.replan_time += dt;
    ag.topology_time += dt;
    if (ag.replan_time > kReplanDelay && ag.corridor.getPathCount() < kNearEndPolys &&
        ag.corridor.getLastPoly() != ag.target_ref)
      ag.target = CrowdAgent::Target::Requesting;
  }

  // Plans, a few an update, taking turns from where the last update stopped.
  for (int k = 0, planned = 0; k < slot_end_ && planned < kMaxPlansPerUpdate; ++k) {
    const int i = (plan_cursor_ + k) % slot_end_;
    CrowdAgent& ag = agents_[static_cast<size_t>(i)];
    if (!ag.active || !ag.walking || ag.target != CrowdAgent::Target::Requesting) continue;
    plan(ag);
    if (++planned == kMaxPlansPerUpdate) plan_cursor_ = i + 1;
  }

  optimize_topology();
  find_neighbours(cell);

  each([&](CrowdAgent& ag) {
    if (!ag.has_target()) return;
    const bool passed = ag.ncorners > 0 && !(ag.corner_flags[0] & DT_STRAIGHTPATH_END) &&
                        flat_sqr(ag.npos, ag.corners) < kCornerReach * kCornerReach;
    if (ag.corners_stale || passed || ag.corner_age > kCornerMaxAge) refresh_corners(ag);
  });
  each([&](CrowdAgent& ag) { steer(ag); });
  each([&](CrowdAgent& ag) { avoid(ag); });

  // Toward the chosen velocity within the acceleration.
  each([&](CrowdAgent& ag) {
    const float max_delta = ag.params.maxAcceleration * dt;
    float dv[3];
    dtVsub(dv, ag.nvel, ag.vel);
    const float ds = dtVlen(dv);
    if (ds > max_delta) dtVscale(dv, dv, max_delta / ds);
    dtVadd(ag.vel, ag.vel, dv);
    if (dtVlen(ag.vel) > 0.0001f)
      dtVmad(ag.npos, ag.npos, ag.vel, dt);
    else
      dtVset(ag.vel, 0, 0, 0);
  });

  push_apart();

  // Along the surface, at its height.
  each([&](CrowdAgent& ag) {
    // Standing still (no push either): the corridor is where it was.
    if (ag.npos[0] == ag.at[0] && ag.npos[1] == ag.at[1] && ag.npos[2] == ag.at[2]) return;
    if (step_within(ag)) {
      dtVcopy(ag.at, ag.npos);
      ag.corridor_behind = true;
      if (!ag.has_target()) reset_corridor(ag, ag.corridor.getFirstPoly(), ag.npos);
      return;
    }
    catch_up_position(ag);
    const dtPolyRef first = ag.corridor.getFirstPoly();
    const int count = ag.corridor.getPathCount();
    const dtPolyRef second = count > 1 ? ag.corridor.getPath()[1] : 0;
    ag.corridor.movePosition(ag.npos, query, filter);
    dtVcopy(ag.npos, ag.corridor.getPos());
    dtVcopy(ag.at, ag.npos);
    if (!ag.has_target()) {
      reset_corridor(ag, ag.corridor.getFirstPoly(), ag.npos);
      return;
    }
    // Into the corridor's next polygon, the way ahead is the same; anywhere
    // else (back, or aside out of the corridor) it is not.
    const dtPolyRef now = ag.corridor.getFirstPoly();
    if (now != first && !(now == second && ag.corridor.getPathCount() == count - 1)) ag.corners_stale = true;
  });
}


// A step that ends inside the corridor's first polygon: the walk over the
// mesh would stop at once on the point asked for and leave the path as it
// is, so only the height is looked up (on a flat polygon, not even that).
bool NavigationCrowd::step_within(CrowdAgent& ag) {
  const dtPolyRef first = ag.corridor.getFirstPoly();
  CrowdAgent::Footing& f = ag.footing;
  if (f.ref != first) load_footing(*mesh_->detour_mesh(), first, f);
  if (!f.usable || !dtPointInPolygon(ag.npos, f.verts, f.count)) return false;
  float h = f.height;
  if (!f.flat && dtStatusFailed(mesh_->query()->getPolyHeight(first, ag.npos, &h))) return false;
  ag.npos[1] = h;
  return true;
}

// Brings the corridor up to where the agent settled and to its goal: a step
// within its first polygon and a slide within its last, which leave its path
// as it is.
void NavigationCrowd::catch_up_position(CrowdAgent& ag) {
  if (!ag.corridor_behind) return;
  ag.corridor_behind = false;
  ag.corridor.movePosition(ag.at, mesh_->query(), &mesh_->filter());
  assert(std::equal(ag.at, ag.at + 3, ag.corridor.getPos()));
}

void NavigationCrowd::catch_up_goal(CrowdAgent& ag) {
  if (!ag.goal_behind) return;
  ag.goal_behind = false;
  ag.corridor.moveTargetPosition(ag.goal, mesh_->query(), &mesh_->filter());
  assert(std::equal(ag.goal, ag.goal + 3, ag.corridor.getTarget()));
}

void NavigationCrowd::catch_up(CrowdAgent& ag) {
  catch_up_position(ag);
  catch_up_goal(ag);
}

void NavigationCrowd::reset_corridor(CrowdAgent& ag, dtPolyRef ref, const float* pos) {
  ag.corridor.reset(ref, pos);
  dtVcopy(ag.at, pos);
  dtVcopy(ag.goal, pos);
  ag.corridor_behind = ag.goal_behind = false;
}

Vec3 NavigationCrowd::position(int index) const {
  return live(index) ? get(agents_[static_cast<size_t>(index)].npos) : Vec3{};
}

Vec3 NavigationCrowd::velocity(int index) const {
  return live(index) ? get(agents_[static_cast<size_t>(index)].vel) : Vec3{};
}

namespace {
NavigationCrowd::PathState path_of(const CrowdAgent& ag) {
  using PathState = NavigationCrowd::PathState;
  switch (ag.target) {
    case CrowdAgent::Target::Valid:
      return PathState::Valid;
    case CrowdAgent::Target::Failed:
      return PathState::Failed;
    case CrowdAgent::Target::Requesting:
      return PathState::Pending;
    default:
      return PathState::None;
  }
}
}  // namespace

NavigationCrowd::PathState NavigationCrowd::path_state(int index) const {
  return live(index) ? path_of(agents_[static_cast<size_t>(index)]) : PathState::None;
}

NavigationCrowd::Readout NavigationCrowd::read(int index) const {
  Readout r;
  if (!live(index)) return r;
  const CrowdAgent& ag = agents_[static_cast<size_t>(index)];
  r.position = get(ag.npos);
  r.velocity = get(ag.vel);
  r.path = path_of(ag);
  if (r.path == PathState::Valid) r.straight = distance(r.position, get(ag.goal));
  return r;
}

float NavigationCrowd::straight_distance(int index) const {
  if (path_state(index) != PathState::Valid) return 0;
  const CrowdAgent& ag = agents_[static_cast<size_t>(index)];
  return distance(get(ag.npos), get(ag.goal));
}

float NavigationCrowd::remaining_distance(int index) const {
  if (path_state(index) != PathState::Valid) return 0;
  const CrowdAgent& ag = agents_[static_cast<size_t>(index)];
  Vec3 at = get(ag.npos);
  float d = 0;
  for (int k = 0; k < ag.ncorners; ++k) {
    Vec3 c = get(&ag.corners[k * 3]);
    d += distance(at, c);
    at = c;
  }
  // The corners look a few turns ahead only; past them, count the straight line.
  if (ag.ncorners == 0 || !(ag.corner_flags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
    d += distance(at, get(ag.goal));
  return d;
}

}  // namespace platform
