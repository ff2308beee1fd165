/*
 * Builds a level's navigation mesh and the crowd that walks on it, and tells the navigation system
 * when the surface comes into and goes out of use. build_mesh() gathers the boxes, passes them
 * with a copy of the settings to a builder, then sets up the crowd on the finished mesh. Both live
 * in state_, and the crowd is taken down before the mesh it was set up on.
 */
#include "platform/navigation/navigation_surface.h"

#include <chrono>
#include <cstdio>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/navigation/navigation_geometry.h"
#include "platform/navigation/navigation_mesh_builder.h"
#include "platform/navigation/navigation_system.h"

namespace platform {

namespace {
// Agents larger than this still move, but avoid each other less precisely.
constexpr float kCrowdMaxAgentRadius = 2.0f;
}  // namespace

NavigationBuildSettings NavigationSurface::settings() const {
  NavigationBuildSettings s;
  s.agent_radius = agent_radius;
  s.agent_height = agent_height;
  s.max_climb = max_climb;
  s.max_slope = max_slope;
  s.cell_size = cell_size;
  s.cell_height = cell_height;
  s.tile_size = tile_size;
  return s;
}

void NavigationSurface::collect_boxes(std::vector<NavigationBox>& out) const {
  out.clear();
  collect_navigation_boxes(game_object(), out);
}

void NavigationSurface::build_mesh() {
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  // Runs before the checks, so the early return for a bad max_agents leaves no old mesh behind.
  clear();
  const std::string& name = game_object().name();
  if (max_agents < 1) {
    log_error("NavigationSurface '" + name + "': max_agents must be at least 1 (got " + std::to_string(max_agents) +
              "); no navigation mesh");
    return;
  }

  std::vector<NavigationBox> boxes;
  collect_boxes(boxes);
  NavigationMeshBuilder builder;
  std::string error;
  if (!builder.build(settings(), boxes, state_->mesh, error)) {
    log_error("NavigationSurface '" + name + "': navigation mesh build failed: " + error);
    return;
  }
  // The radius passed is at least kCrowdMaxAgentRadius: an agent_radius of 0.5 gives 2, one of 3
  // gives 3.
  if (!state_->crowd.init(state_->mesh, max_agents, std::max(kCrowdMaxAgentRadius, agent_radius))) {
    state_->mesh.clear();
    log_error("NavigationSurface '" + name + "': could not set up a crowd of " + std::to_string(max_agents) +
              " agents; no navigation mesh");
    return;
  }
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  // snprintf cuts a line too long for the buffer, so a very long object name costs the counts at
  // the end and nothing is written past it.
  char line[200];
  std::snprintf(line, sizeof line, "NavigationSurface '%s': navigation mesh built, %d polygons in %d tiles, %.1f ms",
                name.c_str(), state_->mesh.polygon_count(), state_->mesh.tile_count(), ms);
  log_info(line);
}

void NavigationSurface::clear() {
  state_->crowd.shutdown();
  state_->mesh.clear();
}

void NavigationSurface::on_enable() { world().system<NavigationSystem>().surface_enabled(*this); }

// The mesh stays, so enabling the surface again needs no new build.
void NavigationSurface::on_disable() {
  // Agents hold slots in this crowd only while the surface is in use.
  state_->crowd.remove_all();
  if (auto* sys = world().find_system<NavigationSystem>()) sys->surface_disabled(*this);
}

void NavigationSurface::on_destroy() { clear(); }

// max_agents starts at 1 here as in build_mesh(), which tests it again because code can write the
// public field directly.
void NavigationSurface::reflect(Fields& f) {
  f("agent_radius", agent_radius, FieldRange{0, 100});
  f("agent_height", agent_height, FieldRange{0.01, 1000});
  f("max_climb", max_climb, FieldRange{0, 1000});
  f("max_slope", max_slope, FieldRange{0, 90});
  f("cell_size", cell_size, FieldRange{0.01, 100});
  f("cell_height", cell_height, FieldRange{0.01, 100});
  f("tile_size", tile_size, FieldRange{4, 4096});
  f("max_agents", max_agents, FieldRange{1, 10000});
}

void NavigationSurface::bind(Methods& m) {
  m("build_mesh", &NavigationSurface::build_mesh);
  m("clear", &NavigationSurface::clear);
}

}  // namespace platform
