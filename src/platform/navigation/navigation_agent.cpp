#include "platform/navigation/navigation_agent.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/navigation/navigation_surface.h"
#include "platform/navigation/navigation_system.h"

namespace platform {

namespace {

// How far from the mesh an agent or a destination may be and still be placed on it.
constexpr Vec3 kSnapExtents{3, 3, 3};
// Within this much of the stopping distance counts as arrived.
constexpr float kArriveSlack = 0.05f;
// Destination changes smaller than this are not passed on.
constexpr float kDestinationEpsilon = 1e-3f;
// A goal that moves every frame (a point beside the running squad) is handed
// to the crowd again once it has moved this far, or a tenth of the agent's
// distance to it when that is less: moving the crowd's target costs a walk
// over the mesh, and a few frames' lag bends a far agent's course very little.
constexpr float kTargetMoveRange = 0.25f;
constexpr float kTargetMoveShare = 0.1f;
// The transform moved by someone else by more than this: take it as a warp.
constexpr float kMovedEpsilon = 0.01f;
constexpr float kMinTurnSpeed = 0.1f;
// Rounding room when the straight distance stands in for the path's length.
constexpr float kBoundSlack = 1e-3f;

std::string where(Vec3 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return buf;
}

std::string within() {
  char buf[32];
  std::snprintf(buf, sizeof buf, "within %g units", kSnapExtents.x);
  return buf;
}

}  // namespace

CrowdAgentSettings NavigationAgent::crowd_settings() const {
  return CrowdAgentSettings{radius, height, speed, acceleration, avoidance};
}

NavigationCrowd* NavigationAgent::held_crowd() const {
  if (link_->index < 0) return nullptr;
  NavigationSystem* sys = world().find_system<NavigationSystem>();
  NavigationSurface* surface = sys ? sys->surface() : nullptr;
  if (!surface) return nullptr;
  NavigationCrowd& crowd = surface->crowd();
  if (crowd.serial() != link_->serial || !(crowd.owner(link_->index) == ref().handle())) return nullptr;
  return &crowd;
}

bool NavigationAgent::on_mesh() const { return held_crowd() != nullptr; }

Vec3 NavigationAgent::velocity() const {
  NavigationCrowd* crowd = held_crowd();
  return crowd ? crowd->velocity(link_->index) : Vec3{};
}

void NavigationAgent::set_destination(Vec3 point) {
  destination_ = point;
  has_destination_ = true;
}

bool NavigationAgent::has_path() const {
  return has_destination_ && on_mesh() && link_->path == NavigationCrowd::PathState::Valid;
}

float NavigationAgent::remaining_distance() const {
  if (!has_destination_) return 0;
  if (!has_path()) return std::numeric_limits<float>::infinity();
  // Nothing moves the crowd's agent between its frames, so the length now is
  // the one its last frame would have taken.
  if (!link_->remaining_known) return held_crowd()->remaining_distance(link_->index);
  return link_->remaining;
}

bool NavigationAgent::join(NavigationSurface& surface, NavigationCrowd& crowd) {
  const std::string& name = game_object().name();
  Vec3 pos = transform().position();
  if (link_->failed_here && distance(pos, link_->failed_at) < kMovedEpsilon) return false;
  Vec3 on_mesh;
  dtPolyRef poly = 0;
  if (!surface.mesh().nearest_point(pos, kSnapExtents, on_mesh, &poly)) {
    log_warning("NavigationAgent on '" + name + "': no navigation mesh " + within() + " of " + where(pos) +
                "; it waits until moved");
    link_->failed_here = true;
    link_->failed_at = pos;
    return false;
  }
  link_->failed_here = false;
  if (crowd.full()) {
    if (!link_->full_logged)
      log_error("NavigationAgent on '" + name + "': the navigation crowd is full (" +
                std::to_string(crowd.capacity()) + " agents); it stays put until a slot frees");
    link_->full_logged = true;
    return false;
  }
  link_->settings = crowd_settings();
  int index = crowd.add(ref().handle(), on_mesh, link_->settings, poly);
  if (index < 0) {
    log_error("NavigationAgent on '" + name + "': the crowd refused the agent at " + where(on_mesh));
    link_->full_logged = true;
    return false;
  }
  Link fresh;
  fresh.index = index;
  fresh.serial = crowd.serial();
  fresh.written = on_mesh;
  fresh.settings = link_->settings;
  link_.value = fresh;
  transform().set_position(on_mesh);
  return true;
}

void NavigationAgent::leave() {
  if (NavigationCrowd* crowd = held_crowd()) crowd->remove(link_->index);
  link_.value = Link{};
}

bool NavigationAgent::warp(Vec3 position) {
  leave();
  NavigationSystem* sys = world().find_system<NavigationSystem>();
  NavigationSurface* surface = sys ? sys->surface() : nullptr;
  Vec3 at = position;
  bool near = surface && surface->has_mesh() && surface->mesh().nearest_point(position, kSnapExtents, at);
  transform().set_position(at);
  if (near && is_active_and_enabled()) join(*surface, surface->crowd());
  return near;
}

bool NavigationAgent::holds(const NavigationCrowd& crowd) const {
  return link_->index >= 0 && crowd.serial() == link_->serial && crowd.owner(link_->index) == ref().handle();
}

bool NavigationAgent::goal_moved() const {
  const float moved = distance(destination_, link_->requested_at);
  if (moved <= kDestinationEpsilon) return false;
  if (moved > kTargetMoveRange) return true;
  // Closer in, the goal is followed more finely: never off by more than a
  // tenth of the way still to go.
  return moved > kTargetMoveShare * distance(link_->written, destination_);
}

void NavigationAgent::sync(NavigationSurface& surface, NavigationCrowd& crowd) {
  if (!holds(crowd)) {
    if (link_->index >= 0) link_.value = Link{};  // the crowd went away under us
    if (!join(surface, crowd)) return;
  } else if (distance(transform().position(), link_->written) > kMovedEpsilon) {
    // Someone placed the object directly (a pool handing it out, a script).
    warp(transform().position());
    if (!holds(crowd)) return;
  }
  const int index = link_->index;

  CrowdAgentSettings wanted = crowd_settings();
  if (!(wanted == link_->settings)) {
    crowd.set_settings(index, wanted);
    link_->settings = wanted;
    link_->limited = false;
  }

  bool handed_on = false;
  if (has_destination_ && (!link_->requested || goal_moved())) {
    handed_on = true;
    link_->requested = true;
    link_->requested_at = destination_;
    link_->arrived = false;
    if (crowd.request_target(index, destination_, kSnapExtents)) {
      link_->destination_logged = false;
    } else {
      if (!link_->destination_logged)
        log_warning("NavigationAgent on '" + game_object().name() + "': destination " + where(destination_) +
                    " is not " + within() + " of the navigation mesh");
      link_->destination_logged = true;
      crowd.stop(index);
    }
  }

  // Brake so the agent comes to rest at the stopping distance rather than past it.
  if (link_->arrived || !(acceleration > 0)) return;
  // Unless a goal was handed on just now, the crowd's agent is as the last
  // frame left it.
  const bool as_left = link_->seen && !handed_on;
  if ((as_left ? link_->path : crowd.path_state(index)) == NavigationCrowd::PathState::Valid) {
    const float braking = speed * speed / (2 * acceleration);
    // The path is never shorter than the straight line: far from the end,
    // an agent running at full speed need not walk its corners to know.
    const float straight = as_left ? link_->straight : crowd.straight_distance(index);
    if (!link_->limited && straight - stopping_distance > braking + kBoundSlack) return;
    float left = crowd.remaining_distance(index) - stopping_distance;
    if (left < braking) {
      crowd.set_speed_limit(index, std::sqrt(2 * acceleration * std::max(left, 0.0f)));
      link_->limited = true;
    } else if (link_->limited) {
      crowd.set_settings(index, link_->settings);
      link_->limited = false;
    }
  }
}

void NavigationAgent::follow(NavigationCrowd& crowd, int index) {
  const NavigationCrowd::Readout r = crowd.read(index);
  transform().set_position(r.position);
  link_->written = r.position;
  const Vec3 v = r.velocity;
  if (update_rotation && v.x * v.x + v.z * v.z > kMinTurnSpeed * kMinTurnSpeed)
    transform().set_rotation(Quat::look_rotation(Vec3{v.x, 0, v.z}));

  if (link_->arrived) return;
  link_->path = r.path;
  link_->straight = r.straight;
  link_->seen = true;
  link_->remaining_known = true;
  if (link_->path != NavigationCrowd::PathState::Valid) return;
  // Far from the end the exact length waits until someone asks for it.
  if (r.straight > stopping_distance + kArriveSlack + kBoundSlack) {
    link_->remaining_known = false;
    return;
  }
  link_->remaining = crowd.remaining_distance(index);
  if (link_->remaining <= stopping_distance + kArriveSlack) {
    crowd.stop(index);
    if (link_->limited) crowd.set_settings(index, link_->settings);
    link_->limited = false;
    link_->arrived = true;
  }
}

void NavigationAgent::on_enable() { world().system<NavigationSystem>().agent_enabled(*this); }

void NavigationAgent::on_disable() {
  leave();
  if (auto* sys = world().find_system<NavigationSystem>()) sys->agent_disabled(*this);
}

void NavigationAgent::reflect(Fields& f) {
  f("speed", speed, FieldRange{0, 1000});
  f("acceleration", acceleration, FieldRange{0, 1e5});
  f("radius", radius, FieldRange{0, 100});
  f("height", height, FieldRange{0, 1000});
  f("stopping_distance", stopping_distance, FieldRange{0, 1e4});
  f("update_rotation", update_rotation);
  f("avoidance", avoidance);
}

}  // namespace platform
