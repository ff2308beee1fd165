#include "platform/navigation/navigation_crowd.h"

#include <algorithm>
#include <cmath>

#include <DetourCommon.h>

namespace platform {

namespace {

// A target that moves less than this is slid along the current path
// instead of being planned again, so agents can chase a moving point.
constexpr float kSlideRange = 1.0f;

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
  // The visibility shortcut is a ray cast per agent and frame; without it
  // the corridor is straightened by the periodic topology pass only.
  if (s.avoidance) p.updateFlags |= DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OBSTACLE_AVOIDANCE;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  return p;
}

dtObstacleAvoidanceParams detour_avoidance_params(const dtCrowd& crowd) {
  // The library's low-quality sampling, 11 velocities in one pass: plenty
  // for enemies running along a path. Avoidance is the largest part of a
  // crowd update, and a second, finer pass made it a quarter slower.
  dtObstacleAvoidanceParams avoid = *crowd.getObstacleAvoidanceParams(0);
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 1;
  return avoid;
}

NavigationCrowd::NavigationCrowd() = default;
NavigationCrowd::~NavigationCrowd() { shutdown(); }

bool NavigationCrowd::init(const NavigationMesh& mesh, int capacity, float max_agent_radius) {
  shutdown();
  if (!mesh.ready() || capacity < 1) return false;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
  if (!crowd || !crowd->init(capacity, std::max(max_agent_radius, 0.1f), mesh.detour_mesh())) return false;
  const dtObstacleAvoidanceParams avoid = detour_avoidance_params(*crowd);
  crowd->setObstacleAvoidanceParams(0, &avoid);
  crowd_ = std::move(crowd);
  mesh_ = &mesh;
  owners_.assign(static_cast<size_t>(capacity), Handle{});
  avoids_.assign(static_cast<size_t>(capacity), 0);
  size_ = 0;
  slot_end_ = 0;
  serial_ = next_serial();
  return true;
}

void NavigationCrowd::shutdown() {
  crowd_.reset();
  mesh_ = nullptr;
  owners_.clear();
  avoids_.clear();
  size_ = 0;
  slot_end_ = 0;
  serial_ = next_serial();
}

bool NavigationCrowd::live(int index) const {
  return crowd_ && index >= 0 && index < capacity() && !owners_[static_cast<size_t>(index)].empty();
}

Handle NavigationCrowd::owner(int index) const {
  return live(index) ? owners_[static_cast<size_t>(index)] : Handle{};
}

int NavigationCrowd::add(Handle owner, Vec3 position, const CrowdAgentSettings& settings) {
  if (!crowd_ || full() || owner.empty()) return -1;
  float p[3];
  put(position, p);
  dtCrowdAgentParams params = detour_agent_params(settings);
  int index = crowd_->addAgent(p, &params);
  if (index < 0) return -1;
  owners_[static_cast<size_t>(index)] = owner;
  avoids_[static_cast<size_t>(index)] = settings.avoidance;
  ++size_;
  slot_end_ = std::max(slot_end_, index + 1);
  return index;
}

void NavigationCrowd::remove(int index) {
  if (!live(index)) return;
  crowd_->removeAgent(index);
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
  dtCrowdAgentParams params = detour_agent_params(settings);
  crowd_->updateAgentParameters(index, &params);
  avoids_[static_cast<size_t>(index)] = settings.avoidance;
}

void NavigationCrowd::set_speed_limit(int index, float speed) {
  if (!live(index)) return;
  dtCrowdAgentParams params = crowd_->getAgent(index)->params;
  params.maxSpeed = std::max(speed, 0.0f);
  crowd_->updateAgentParameters(index, &params);
}

bool NavigationCrowd::request_target(int index, Vec3 target, Vec3 half_extents) {
  if (!live(index)) return false;
  float p[3];
  put(target, p);
  dtCrowdAgent* ag = crowd_->getEditableAgent(index);
  // Compared on the ground plane: a destination above the floor (a point at
  // a character's chest) still slides.
  const Vec3 current = get(ag->corridor.getTarget());
  const float flat = std::hypot(current.x - target.x, current.z - target.z);
  if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial && flat < kSlideRange &&
      std::fabs(current.y - target.y) <= half_extents.y &&
      ag->corridor.moveTargetPosition(p, mesh_->query(), crowd_->getFilter(ag->params.queryFilterType))) {
    const float* t = ag->corridor.getTarget();
    const float dx = t[0] - p[0], dz = t[2] - p[2];
    if (dx * dx + dz * dz < 0.01f * 0.01f) {
      dtVcopy(ag->targetPos, t);
      ag->targetRef = ag->corridor.getLastPoly();
      return true;
    }
    // Blocked on the way: plan properly below.
  }
  Vec3 on_mesh;
  dtPolyRef ref = 0;
  if (!mesh_->nearest_point(target, half_extents, on_mesh, &ref)) return false;
  put(on_mesh, p);
  return crowd_->requestMoveTarget(index, ref, p);
}

void NavigationCrowd::stop(int index) {
  if (!live(index)) return;
  crowd_->resetMoveTarget(index);
  dtCrowdAgent* ag = crowd_->getEditableAgent(index);
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
}

void NavigationCrowd::update(float dt) {
  if (!crowd_ || size_ == 0 || !(dt > 0)) return;
  // An agent that had nobody near it at the last update walks its path as
  // planned: the coarse velocity sampling would only bend its course, enough
  // to leave a lone agent short of its destination.
  for (int i = 0; i < slot_end_; ++i) {
    if (owners_[static_cast<size_t>(i)].empty() || !avoids_[static_cast<size_t>(i)]) continue;
    dtCrowdAgent* ag = crowd_->getEditableAgent(i);
    if (ag->nneis > 0)
      ag->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    else
      ag->params.updateFlags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
  }
  crowd_->update(dt, nullptr);
}

Vec3 NavigationCrowd::position(int index) const {
  return live(index) ? get(crowd_->getAgent(index)->npos) : Vec3{};
}

Vec3 NavigationCrowd::velocity(int index) const {
  return live(index) ? get(crowd_->getAgent(index)->vel) : Vec3{};
}

namespace {
NavigationCrowd::PathState path_of(const dtCrowdAgent& ag) {
  using PathState = NavigationCrowd::PathState;
  switch (ag.targetState) {
    case DT_CROWDAGENT_TARGET_VALID:
      return PathState::Valid;
    case DT_CROWDAGENT_TARGET_FAILED:
      return PathState::Failed;
    case DT_CROWDAGENT_TARGET_REQUESTING:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
      return PathState::Pending;
    default:
      return PathState::None;
  }
}
}  // namespace

NavigationCrowd::PathState NavigationCrowd::path_state(int index) const {
  return live(index) ? path_of(*crowd_->getAgent(index)) : PathState::None;
}

NavigationCrowd::Readout NavigationCrowd::read(int index) const {
  Readout r;
  if (!live(index)) return r;
  const dtCrowdAgent* ag = crowd_->getAgent(index);
  r.position = get(ag->npos);
  r.velocity = get(ag->vel);
  r.path = path_of(*ag);
  if (r.path == PathState::Valid) r.straight = distance(r.position, get(ag->corridor.getTarget()));
  return r;
}

float NavigationCrowd::straight_distance(int index) const {
  if (path_state(index) != PathState::Valid) return 0;
  const dtCrowdAgent* ag = crowd_->getAgent(index);
  return distance(get(ag->npos), get(ag->corridor.getTarget()));
}

float NavigationCrowd::remaining_distance(int index) const {
  if (path_state(index) != PathState::Valid) return 0;
  const dtCrowdAgent* ag = crowd_->getAgent(index);
  Vec3 at = get(ag->npos);
  float d = 0;
  for (int k = 0; k < ag->ncorners; ++k) {
    Vec3 c = get(&ag->cornerVerts[k * 3]);
    d += distance(at, c);
    at = c;
  }
  // The corners look a few turns ahead only; past them, count the straight line.
  if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
    d += distance(at, get(ag->corridor.getTarget()));
  return d;
}

}  // namespace platform
