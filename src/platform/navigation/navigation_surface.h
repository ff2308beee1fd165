#pragma once
// The walkable ground of a level. build_mesh() turns every enabled solid box
// collider under this object into a navigation mesh; agents then move over
// it in the surface's crowd. A level has one active surface.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/navigation/navigation_box.h"
#include "platform/navigation/navigation_build_settings.h"
#include "platform/navigation/navigation_crowd.h"
#include "platform/navigation/navigation_mesh.h"
#include "platform/navigation/per_instance.h"

namespace platform {

class NavigationSurface : public Component {
  DM_COMPONENT(NavigationSurface)
 public:
  // Build settings, world units (see NavigationBuildSettings).
  float agent_radius = 0.5f;
  float agent_height = 2.0f;
  float max_climb = 0.4f;
  float max_slope = 45.0f;
  float cell_size = 0.5f;
  float cell_height = 0.05f;
  int tile_size = 64;
  // Crowd slots, fixed when the mesh is built; agents past it wait.
  int max_agents = NavigationCrowd::kDefaultCapacity;

  // Replaces the mesh with one built from the geometry under this object.
  // On failure there is no mesh afterwards (has_mesh() is false) and agents
  // stay where they are. Logs the outcome either way.
  void build_mesh();
  // Drops the mesh and the crowd; agents stop and wait for a new build.
  void clear();

  bool has_mesh() const { return state_->mesh.ready(); }
  const NavigationMesh& mesh() const { return state_->mesh; }
  NavigationCrowd& crowd() { return state_->crowd; }
  NavigationBuildSettings settings() const;
  // The world-space boxes a build would use (active objects, enabled, not triggers).
  void collect_boxes(std::vector<NavigationBox>& out) const;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  void reflect(Fields& f) override;
  static void bind(Methods& m);

 private:
  struct State {
    NavigationMesh mesh;
    NavigationCrowd crowd;  // declared after the mesh: goes first
  };
  PerInstance<State> state_;
};

}  // namespace platform
