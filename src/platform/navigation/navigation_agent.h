#pragma once
// A character that walks the level's navigation mesh. While enabled it holds
// a slot in the active surface's crowd; its object's position (and facing)
// follows the crowd every frame. Set the destination as often as you like:
// small moves of it slide the current path instead of planning anew.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/navigation/navigation_crowd.h"
#include "platform/navigation/per_instance.h"

namespace platform {

class NavigationSurface;

class NavigationAgent : public Component {
  DM_COMPONENT(NavigationAgent)
 public:
  float speed = 3.5f;             // units per second
  float acceleration = 8.0f;      // units per second squared
  float radius = 0.5f;            // for keeping clear of other agents
  float height = 2.0f;
  float stopping_distance = 0.0f; // halts this far (along the path) from the destination
  bool update_rotation = true;    // turn the object to face where it runs
  // Steer around other agents (velocity sampling, path shortcuts). Off, it
  // only keeps apart from them by separation: for big crowds running one way.
  bool avoidance = true;

  void set_destination(Vec3 point);
  Vec3 destination() const { return destination_; }
  // A path to the destination is known (also once arrived).
  bool has_path() const;
  // Along the path; 0 with no destination, infinity while no path is known.
  float remaining_distance() const;
  // Puts the agent at the point of the mesh nearest to position (or at
  // position itself when no mesh is near). True when it stands on the mesh.
  bool warp(Vec3 position);
  // Holds a crowd slot and moves with the crowd.
  bool on_mesh() const;
  Vec3 velocity() const;

  void on_enable() override;
  void on_disable() override;
  void reflect(Fields& f) override;

 private:
  friend class NavigationSystem;

  struct Link {
    int index = -1;             // crowd slot
    uint32_t serial = 0;        // of the crowd that gave the slot
    Vec3 written;               // position last written to the transform
    bool requested = false;     // destination handed to the crowd
    Vec3 requested_at;
    bool arrived = false;
    bool limited = false;       // speed held down for braking
    CrowdAgentSettings settings;
    NavigationCrowd::PathState path = NavigationCrowd::PathState::None;
    float remaining = 0;
    bool remaining_known = true;  // false: far from the end, ask the crowd
    float straight = 0;           // to the path's end, after the last crowd update
    bool seen = false;            // path and straight are from the last update
    // Each complaint is logged once until things change.
    bool failed_here = false;   // no mesh near failed_at
    Vec3 failed_at;
    bool full_logged = false;
    bool destination_logged = false;
  };

  CrowdAgentSettings crowd_settings() const;
  NavigationCrowd* held_crowd() const;
  // This agent's slot in crowd is still its own.
  bool holds(const NavigationCrowd& crowd) const;
  // The destination moved far enough from the one handed on to hand it on again.
  bool goal_moved() const;
  bool join(NavigationSurface& surface, NavigationCrowd& crowd);
  void leave();
  // Called by the system: before the crowd update, and after it for the slot held.
  void sync(NavigationSurface& surface, NavigationCrowd& crowd);
  void follow(NavigationCrowd& crowd, int index);

  Vec3 destination_;
  bool has_destination_ = false;
  PerInstance<Link> link_;
};

}  // namespace platform
