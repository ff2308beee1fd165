// Navigation costs at level scale: the crowd's frame for 25, 100 and 250
// enemies chasing a moving point, and the mesh build over a long path.
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
