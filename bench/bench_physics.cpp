// One physics step over scenes of 100, 1,000 and 5,000 colliders laid out
// along a path: mostly static and apart, some triggers, some dynamic bodies
// resting on tiles, some kinematic movers sweeping through triggers. The
// time per collider should stay about flat as the count grows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

using namespace platform;

namespace {

struct Scene {
  World world;
  PhysicsSystem& physics = world.system<PhysicsSystem>();
  std::vector<Rigidbody*> movers;

  explicit Scene(int count) {
    int made = 0;
    for (int i = 0; made < count; ++i) {
      // Cells 3 units apart on a 7-wide strip running along z.
      Vec3 at{float(i % 7) * 3 - 9, 0.5f, float(i / 7) * 3};
      GameObject* o = world.create_object("c" + std::to_string(i));
      o->transform().set_position(at);
      int kind = i % 20;
      if (kind == 0 && made + 2 <= count) {
        // A dynamic body resting on its own tile.
        GameObject* tile = world.create_object("tile");
        tile->transform().set_position(at - Vec3{0, 1, 0});
        tile->add_component<BoxCollider>();
        o->add_component<BoxCollider>()->size = {0.8f, 0.99f, 0.8f};
        o->add_component<Rigidbody>();
        made += 2;
        continue;
      }
      if (kind == 1) {
        // A kinematic mover; it sweeps into the trigger next to it.
        o->add_component<SphereCollider>()->radius = 0.4f;
        auto* rb = o->add_component<Rigidbody>();
        rb->is_kinematic = true;
        movers.push_back(rb);
      } else if (kind == 2 || kind == 9) {
        o->add_component<BoxCollider>()->is_trigger = true;
      } else if (kind % 3 == 0) {
        o->add_component<SphereCollider>();
      } else if (kind % 3 == 1) {
        o->add_component<CapsuleCollider>()->height = 1.5f;
      } else {
        o->add_component<BoxCollider>();
      }
      ++made;
    }
    for (int s = 0; s < 20; ++s) step(s);  // warm: buffers sized, contacts settled
  }

  void step(int s) {
    float dx = (s % 40 < 20 ? 0.1f : -0.1f);
    for (Rigidbody* rb : movers) rb->move_position(rb->position() + Vec3{dx, 0, 0});
    physics.physics_step(world, 0.02f);
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  int s = 0;
  for (auto _ : state) scene.step(s++);
  state.SetComplexityN(state.range(0));
  state.counters["colliders"] = double(scene.physics.collider_count());
  state.counters["touching"] = double(scene.physics.touching_pairs());
  state.counters["per_collider"] =
      benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(1000)->Arg(5000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
