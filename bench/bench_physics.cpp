// One physics step over scenes of 100, 1,000 and 5,000 colliders laid out
// along a path (bench/rig/physics_layout.h): mostly static and apart, some
// triggers, some dynamic bodies resting on tiles, some kinematic movers
// sweeping through triggers. The time per collider should stay about flat as
// the count grows.
#include <benchmark/benchmark.h>

#include "bench/rig/physics_layout.h"
#include "platform/physics/physics_system.h"

namespace {

void BM_PhysicsStep(benchmark::State& state) {
  bench::OurPhysicsScene scene(bench::physics_layout(static_cast<int>(state.range(0))));
  // From 0 again after the warm-up: the movers then swing between 2 and 4
  // units out, through the trigger beside them.
  int s = 0;
  for (auto _ : state) scene.step(s++);
  state.SetComplexityN(state.range(0));
  state.counters["colliders"] = double(scene.physics().collider_count());
  state.counters["touching"] = double(scene.physics().touching_pairs());
  state.counters["per_collider"] =
      benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(1000)->Arg(5000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
