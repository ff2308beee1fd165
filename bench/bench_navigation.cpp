// Navigation costs at level scale: the crowd's frame for 25, 100 and 250
// enemies chasing a moving point, the mesh build over a long path, and our
// crowd against a plain dtCrowd doing the same work on the same mesh.
#include <benchmark/benchmark.h>

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/navigation/navigation_agent.h"
#include "platform/navigation/navigation_surface.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/box_collider.h"

namespace {

using namespace platform;

constexpr float kPieceLength = 100;
constexpr float kPieceWidth = 16;
constexpr float kFrame = 1 / 60.f;

void add_box(World& w, GameObject* parent, Vec3 center, Vec3 size) {
  GameObject* o = w.create_object("box", parent);
  o->transform().set_position(center);
  o->add_component<BoxCollider>()->size = size;
}

// Pieces laid along +z: a floor, two side walls and staggered hurdles each.
NavigationSurface* make_path(World& w, int pieces) {
  GameObject* level = w.create_object("Level");
  auto* surface = level->add_component<NavigationSurface>();
  for (int i = 0; i < pieces; ++i) {
    const float z = kPieceLength * i;
    add_box(w, level, {0, -0.5f, z + kPieceLength / 2}, {kPieceWidth, 1, kPieceLength});
    add_box(w, level, {-kPieceWidth / 2 - 0.5f, 1, z + kPieceLength / 2}, {1, 2, kPieceLength});
    add_box(w, level, {kPieceWidth / 2 + 0.5f, 1, z + kPieceLength / 2}, {1, 2, kPieceLength});
    for (int h = 0; h < 6; ++h)
      add_box(w, level, {-4.0f + (h % 3) * 4.0f, 0.75f, z + 12 + h * 15}, {2.5f, 1.5f, 1});
  }
  return surface;
}

void BM_CrowdFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  ScopedLogCapture quiet;
  World world;
  NavigationSurface* surface = make_path(world, 20);
  surface->build_mesh();
  std::vector<NavigationAgent*> agents;
  for (int i = 0; i < count; ++i) {
    GameObject* o = world.create_object("enemy");
    o->transform().set_position({-6.0f + (i % 10) * 1.3f, 0, 30.0f + (i / 10) * 1.3f});
    auto* a = o->add_component<NavigationAgent>();
    a->speed = 5;
    agents.push_back(a);
  }
  auto& system = world.system<NavigationSystem>();
  Vec3 target{0, 0, 5};
  world.step(kFrame);
  for (auto _ : state) {
    // The point they chase runs ahead like the player, then starts over.
    target.z += 5 * kFrame;
    if (target.z > 1900) target.z = 5;
    for (NavigationAgent* a : agents) a->set_destination(target);
    system.after_update(world);
  }
  state.counters["on_mesh"] = surface->crowd().size();
}
BENCHMARK(BM_CrowdFrame)->Arg(25)->Arg(100)->Arg(250)->Unit(benchmark::kMicrosecond);

void BM_BuildMesh(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  ScopedLogCapture quiet;
  World world;
  NavigationSurface* surface = make_path(world, pieces);
  for (auto _ : state) {
    surface->build_mesh();
    quiet.clear();
  }
  state.counters["polygons"] = surface->mesh().polygon_count();
}
BENCHMARK(BM_BuildMesh)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

// ---- our crowd against plain DetourCrowd -------------------------------------
//
// Both sides get the same mesh (the same dtNavMesh), the same agent and
// avoidance parameters (detour_agent_params, detour_avoidance_params), the same
// start and the same goal every frame. Ours is the game's path: the agents'
// set_destination every frame and the navigation system's frame (targets
// handed on, the crowd update, positions and facing written back, braking and
// arrival). The peer is what a program using dtCrowd directly does: slide each
// agent's target along its corridor every frame (a fresh request when the
// slide fails or the goal jumped), dtCrowd::update, read back positions and
// velocities. An agent that comes within kMeet of the goal is put back ahead
// on both sides, so the crowd is a stream running at the goal, as in a level.
// The two run interleaved, a round of frames each, in one process.

struct PeerCase {
  const char* name;
  CrowdAgentSettings agent;
  float spacing;     // of the start grid, ten agents a row
  float ahead;       // the grid starts this far ahead of the goal
  float goal_speed;  // along +z, units per second
};

// The default agent, and the level's enemies as the shipped scene sets them
// (avoidance off, radius 0.4, height 1.5, the speed of level 25), released
// in a tight block the way a spawner's stream bunches up.
const PeerCase kPeerCases[] = {
    {"default_agent", CrowdAgentSettings{0.5f, 2.0f, 5.0f, 8.0f, true}, 1.3f, 25, 5},
    {"enemy", CrowdAgentSettings{0.4f, 1.5f, 5.4f, 8.0f, false}, 0.85f, 25, 5},
};
constexpr int kPeerAgents = 100;
constexpr int kPeerCapacity = 128;  // as the level rig sizes the crowd
constexpr float kMeet = 2.0f;
constexpr float kMaxAgentRadius = 2.0f;  // what a surface gives its crowd
constexpr Vec3 kExtents{3, 3, 3};

Vec3 start_point(const PeerCase& c, int i, float goal_z) {
  return {-0.45f * 9 * c.spacing + (i % 10) * c.spacing, 0, goal_z + c.ahead + (i / 10) * c.spacing};
}

// Where an agent that met the goal comes back: a spread over the block ahead.
struct Respawn {
  uint32_t lcg = 777;
  Vec3 next(const PeerCase& c, float goal_z) {
    lcg = lcg * 1664525u + 1013904223u;
    const int slot = static_cast<int>(lcg >> 24) % kPeerAgents;
    return start_point(c, slot, goal_z);
  }
};

bool met(Vec3 at, Vec3 goal) { return std::hypot(at.x - goal.x, at.z - goal.z) < kMeet; }

struct OurSide {
  World world;
  NavigationSurface* surface = nullptr;
  std::vector<NavigationAgent*> agents;
  Respawn respawn;
  long respawns = 0;

  OurSide(const PeerCase& c, float goal_z) {
    surface = make_path(world, 20);
    surface->max_agents = kPeerCapacity;
    surface->build_mesh();
    for (int i = 0; i < kPeerAgents; ++i) {
      GameObject* o = world.create_object("enemy");
      o->transform().set_position(start_point(c, i, goal_z));
      auto* a = o->add_component<NavigationAgent>();
      a->speed = c.agent.speed;
      a->acceleration = c.agent.acceleration;
      a->radius = c.agent.radius;
      a->height = c.agent.height;
      a->avoidance = c.agent.avoidance;
      agents.push_back(a);
    }
    world.step(kFrame);
  }
  void frame(const PeerCase& c, Vec3 goal) {
    for (NavigationAgent* a : agents) {
      if (met(a->transform().position(), goal)) {
        a->warp(respawn.next(c, goal.z));
        ++respawns;
      }
      a->set_destination(goal);
    }
    world.system<NavigationSystem>().after_update(world);
  }
};

struct PeerSide {
  struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
  };
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd{dtAllocCrowd()};
  const NavigationMesh& mesh;
  dtCrowdAgentParams params;
  std::vector<int> slots;
  std::vector<Vec3> positions, velocities;  // read back every frame, as a game would
  Respawn respawn;
  long respawns = 0;

  PeerSide(const PeerCase& c, const NavigationMesh& m, float goal_z) : mesh(m), params(detour_agent_params(c.agent)) {
    crowd->init(kPeerCapacity, kMaxAgentRadius, mesh.detour_mesh());
    const dtObstacleAvoidanceParams avoid = detour_avoidance_params(*crowd);
    crowd->setObstacleAvoidanceParams(0, &avoid);
    for (int i = 0; i < kPeerAgents; ++i) slots.push_back(add(start_point(c, i, goal_z)));
    positions.resize(slots.size());
    velocities.resize(slots.size());
  }
  int add(Vec3 at) {
    Vec3 on;
    mesh.nearest_point(at, kExtents, on);
    const float p[3] = {on.x, on.y, on.z};
    return crowd->addAgent(p, &params);
  }
  void frame(const PeerCase& c, Vec3 goal) {
    const float g[3] = {goal.x, goal.y, goal.z};
    const dtQueryFilter* filter = crowd->getFilter(0);
    for (size_t i = 0; i < slots.size(); ++i) {
      if (met(positions[i], goal)) {
        crowd->removeAgent(slots[i]);
        slots[i] = add(respawn.next(c, goal.z));
        ++respawns;
      }
      dtCrowdAgent* ag = crowd->getEditableAgent(slots[i]);
      const float* t = ag->corridor.getTarget();
      if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && dtVdist2D(t, g) < 1 &&
          ag->corridor.moveTargetPosition(g, mesh.query(), filter) && dtVdist2D(ag->corridor.getTarget(), g) < 0.01f) {
        dtVcopy(ag->targetPos, ag->corridor.getTarget());
        ag->targetRef = ag->corridor.getLastPoly();
        continue;
      }
      Vec3 on;
      dtPolyRef ref = 0;
      if (!mesh.nearest_point(goal, kExtents, on, &ref)) continue;
      const float p[3] = {on.x, on.y, on.z};
      crowd->requestMoveTarget(slots[i], ref, p);
    }
    crowd->update(kFrame, nullptr);
    for (size_t i = 0; i < slots.size(); ++i) {
      const dtCrowdAgent* ag = crowd->getAgent(slots[i]);
      positions[i] = {ag->npos[0], ag->npos[1], ag->npos[2]};
      velocities[i] = {ag->vel[0], ag->vel[1], ag->vel[2]};
    }
  }
};

// One iteration is a round: kRoundFrames frames of each side, the same
// frames of the goal's run, each side on its own clock. The counters are per frame, medians
// over the rounds, so a round that another process cut into (the machine is
// shared) does not tip the ratio.
void BM_CrowdPeer(benchmark::State& state) {
  const PeerCase& c = kPeerCases[state.range(0)];
  state.SetLabel(c.name);
  ScopedLogCapture quiet;
  constexpr int kRoundFrames = 30, kWarmFrames = 120;
  Vec3 goal{0, 0, 5};
  OurSide ours(c, goal.z);
  PeerSide peer(c, ours.surface->mesh(), goal.z);
  auto advance = [&] {
    goal.z += c.goal_speed * kFrame;
    if (goal.z > 1850) goal.z = 5;  // both sides start over from the beginning of the path
  };
  for (int i = 0; i < kWarmFrames; ++i) {
    ours.frame(c, goal);
    peer.frame(c, goal);
    advance();
  }
  using clock = std::chrono::steady_clock;
  std::vector<double> ours_s, peer_s, ratios;
  long frames = 0;
  bool ours_first = true;
  for (auto _ : state) {
    const Vec3 round_goal = goal;
    auto run = [&](auto& side) {
      goal = round_goal;
      auto t0 = clock::now();
      for (int i = 0; i < kRoundFrames; ++i) {
        side.frame(c, goal);
        advance();
      }
      return std::chrono::duration<double>(clock::now() - t0).count();
    };
    // Each side goes first every other round: the second finds the caches
    // full of the first's data.
    double a, b;
    if (ours_first) {
      a = run(ours);
      b = run(peer);
    } else {
      b = run(peer);
      a = run(ours);
    }
    ours_first = !ours_first;
    ours_s.push_back(a);
    peer_s.push_back(b);
    ratios.push_back(a / b);
    state.SetIterationTime(a);
    frames += kRoundFrames;
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  state.counters["ours_us"] = median(ours_s) / kRoundFrames * 1e6;
  state.counters["peer_us"] = median(peer_s) / kRoundFrames * 1e6;
  state.counters["ratio"] = median(ratios);
  state.counters["respawns"] = static_cast<double>(ours.respawns) / static_cast<double>(frames);
  state.counters["peer_respawns"] = static_cast<double>(peer.respawns) / static_cast<double>(frames);
}
BENCHMARK(BM_CrowdPeer)->DenseRange(0, 1)->UseManualTime()->Iterations(60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
