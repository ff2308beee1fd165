#pragma once
// One agent of the crowd, as the crowd's update keeps it: its corridor over
// the mesh, the corners ahead cached until passed or the corridor changes,
// its neighbours of the last update and its velocities. The walls near it
// are the crowd's, beside (only agents with avoidance use them).
#include <cstdint>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourPathCorridor.h>

namespace platform {

struct CrowdAgent {
  static constexpr int kMaxCorners = DT_CROWDAGENT_MAX_CORNERS;
  static constexpr int kMaxNeighbours = DT_CROWDAGENT_MAX_NEIGHBOURS;

  enum class Target : uint8_t { None, Requesting, Valid, Failed };

  struct Neighbour {
    int index;
    float dist_sqr;
  };

  bool active = false;
  bool walking = false;  // standing on a polygon of the mesh
  dtCrowdAgentParams params{};

  dtPathCorridor corridor;
  // Where the agent settled at its last step. A step that stays inside the
  // corridor's first polygon moves only this: the corridor's own position
  // then lags behind (both in that polygon) until something needs it.
  float at[3] = {};
  bool corridor_behind = false;
  // The corridor's end, the same way: a goal slid within the corridor's last
  // polygon is kept here until the corridor needs it.
  float goal[3] = {};
  bool goal_behind = false;
  // A polygon's outline, and its height when it is flat: the corridor's
  // first polygon (for steps) and its last (for goals).
  struct Footing {
    dtPolyRef ref = 0;
    int count = 0;
    bool usable = false;  // an ordinary polygon with a height lookup
    bool flat = false;
    float height = 0;
    float verts[DT_VERTS_PER_POLYGON * 3] = {};
  };
  Footing footing, end_footing;

  float npos[3] = {};
  float vel[3] = {};   // actual
  float dvel[3] = {};  // desired, from steering
  float nvel[3] = {};  // after avoidance, what the agent accelerates toward

  Target target = Target::None;
  dtPolyRef target_ref = 0;
  float target_pos[3] = {};
  bool partial = false;      // the path stops short of the target
  float replan_time = 0;     // since the last plan
  float topology_time = 0;   // since the last topology pass

  float corners[kMaxCorners * 3] = {};
  unsigned char corner_flags[kMaxCorners] = {};
  dtPolyRef corner_polys[kMaxCorners] = {};
  int ncorners = 0;
  bool corners_stale = true;  // the corridor changed since the corners were found
  float corner_age = 0;

  Neighbour neighbours[kMaxNeighbours] = {};
  int nneighbours = 0;
  int last_nneighbours = 0;  // at the update before this one

  bool avoids() const { return params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE; }
  bool has_target() const { return target == Target::Valid || target == Target::Requesting; }
};

}  // namespace platform
