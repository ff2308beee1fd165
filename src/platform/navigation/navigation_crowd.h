#pragma once
// The crowd that moves agents over a navigation mesh: a fixed pool of slots
// sized at init. Slot indices carry no generation, so every slot records the
// handle of the agent that holds it; callers check it before trusting a slot.
// The update is our own loop over Detour's corridor, boundary and avoidance
// pieces: corners are found again only when an agent passes one or its
// corridor changes, and neighbours come from a grid of our own.
#include <cstdint>
#include <memory>
#include <vector>

#include <DetourCrowd.h>
#include <DetourLocalBoundary.h>
#include <DetourObstacleAvoidance.h>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/navigation/navigation_mesh.h"

namespace platform {

struct CrowdAgentSettings {
  float radius = 0.5f;
  float height = 2.0f;
  float speed = 3.5f;         // units per second
  float acceleration = 8.0f;  // units per second squared
  // Velocity sampling around neighbours and per-frame path shortcuts; off,
  // the agent keeps apart from others by separation and pushing only.
  bool avoidance = true;
  bool operator==(const CrowdAgentSettings&) const = default;
};

// Detour's parameters for an agent with these settings, and the crowd's
// avoidance sampling: what every crowd of ours runs with (the benchmarks set
// up a plain dtCrowd with the same). crowd_avoidance_params() is the same
// sampling without a dtCrowd to start from.
dtCrowdAgentParams detour_agent_params(const CrowdAgentSettings& settings);
dtObstacleAvoidanceParams detour_avoidance_params(const dtCrowd& crowd);
dtObstacleAvoidanceParams crowd_avoidance_params();

struct CrowdAgent;
class CrowdGrid;

class NavigationCrowd {
 public:
  enum class PathState { None, Pending, Valid, Failed };
  static constexpr int kDefaultCapacity = 256;

  NavigationCrowd();
  ~NavigationCrowd();
  NavigationCrowd(const NavigationCrowd&) = delete;
  NavigationCrowd& operator=(const NavigationCrowd&) = delete;

  // The mesh must outlive the crowd (or the next init / shutdown) and stay as
  // it is meanwhile: paths are not checked against a changed mesh.
  bool init(const NavigationMesh& mesh, int capacity, float max_agent_radius);
  void shutdown();
  bool ready() const { return agents_ != nullptr; }
  // Changes with every init, shutdown and remove_all: a slot remembered
  // under an older serial is gone.
  uint32_t serial() const { return serial_; }
  int capacity() const { return static_cast<int>(owners_.size()); }
  int size() const { return size_; }
  bool full() const { return size_ >= capacity(); }

  // Adds an agent standing at position (already on the mesh; on_poly is its
  // polygon when the caller knows it, else it is looked up). -1 when full.
  int add(Handle owner, Vec3 position, const CrowdAgentSettings& settings, dtPolyRef on_poly = 0);
  void remove(int index);
  void remove_all();
  // The holder of a slot; empty for a free slot or a bad index.
  Handle owner(int index) const { return live(index) ? owners_[static_cast<size_t>(index)] : Handle{}; }
  // One past the highest slot held: slots are handed out lowest first, so a
  // walk over the held ones can stop here instead of at the capacity.
  int slot_end() const { return slot_end_; }

  void set_settings(int index, const CrowdAgentSettings& settings);
  // Speed limit for this frame only (braking); the settings keep the full speed.
  void set_speed_limit(int index, float speed);
  // Heads for the point on the mesh nearest target. False when nothing of
  // the mesh lies within half_extents of it.
  bool request_target(int index, Vec3 target, Vec3 half_extents);
  // Drops the target and halts at once.
  void stop(int index);
  void update(float dt);

  Vec3 position(int index) const;
  Vec3 velocity(int index) const;
  PathState path_state(int index) const;
  // Along the path to the (reachable end of the) target; 0 without a path.
  float remaining_distance(int index) const;
  // Straight from the agent to that end: never more than remaining_distance,
  // and a fraction of its cost. 0 without a path.
  float straight_distance(int index) const;
  // All of the above but the remaining distance, in one look at the slot.
  struct Readout {
    Vec3 position, velocity;
    PathState path = PathState::None;
    float straight = 0;
  };
  Readout read(int index) const;

 private:
  bool live(int index) const {
    return agents_ && index >= 0 && index < capacity() && !owners_[static_cast<size_t>(index)].empty();
  }
  dtLocalBoundary& boundary_of(const CrowdAgent& ag);
  void plan(CrowdAgent& ag);
  void optimize_topology();
  void find_neighbours(float cell_size);
  void refresh_corners(CrowdAgent& ag);
  void steer(CrowdAgent& ag);
  void avoid(CrowdAgent& ag);
  void push_apart();
  bool step_within(CrowdAgent& ag);
  void catch_up_position(CrowdAgent& ag);
  void catch_up_goal(CrowdAgent& ag);
  void catch_up(CrowdAgent& ag);
  void reset_corridor(CrowdAgent& ag, dtPolyRef ref, const float* pos);

  struct AvoidanceDeleter {
    void operator()(dtObstacleAvoidanceQuery* q) const { dtFreeObstacleAvoidanceQuery(q); }
  };
  std::unique_ptr<CrowdAgent[]> agents_;
  std::unique_ptr<dtLocalBoundary[]> boundaries_;  // by slot
  std::unique_ptr<dtObstacleAvoidanceQuery, AvoidanceDeleter> avoidance_;
  dtObstacleAvoidanceParams avoidance_params_{};
  std::unique_ptr<CrowdGrid> grid_;
  // The push-apart's working copy of the agents.
  struct Push {
    int count = 0;
    std::vector<int> at, slot;  // slot to entry, entry to slot
    std::vector<float> x, z, radius, dx, dz;
    std::vector<int> neighbours, nneighbours;  // entries, not slots
    std::vector<float> reach;                  // by neighbour: the two radii
    void resize(int capacity);
  };
  Push push_;
  std::vector<dtPolyRef> plan_path_;  // scratch for the plans of one update
  int plan_cursor_ = 0;               // where the next update's plans start
  float placement_[3] = {};           // how far add() looks for the mesh
  const NavigationMesh* mesh_ = nullptr;
  std::vector<Handle> owners_;
  int size_ = 0;
  int slot_end_ = 0;
  uint32_t serial_ = 0;
};

}  // namespace platform
