// The level frame at the busiest moment of a long level: 24 middle pieces,
// 100 live enemies running at the squad over the navigation mesh (topped up
// ahead of it as they die), about 50 projectiles in flight, every turret of
// a fully upgraded squad firing, spawners releasing as the squad passes
// (set-up in rig/level_rig.h). One iteration is one frame; its time is
// World::step alone (the bot's touch and the top-ups are left out).
// Counters: median and 95th percentile, the split by phase, heap
// allocations per whole frame, and what was live.
#include <benchmark/benchmark.h>

#include "bench/rig/frame_measure.h"

namespace {

constexpr int kFrames = 1500;  // 25 s of play: the squad covers 75 of the path's 470 units

void BM_LevelFrame(benchmark::State& state) {
  bench::BusyLevel level;
  if (!level.ok()) {
    state.SkipWithError(level.error().c_str());
    return;
  }
  bench::FrameRecorder rec(level, kFrames);
  for (auto _ : state) state.SetIterationTime(rec.frame());
  bench::FrameStats s = rec.finish();
  if (!s.level_ran_throughout) state.SkipWithError("the level ended during the measured frames");
  state.counters["median_us"] = s.median_us;
  state.counters["p95_us"] = s.p95_us;
  state.counters["max_us"] = s.max_us;
  state.counters["physics_us"] = s.physics_us;
  state.counters["updates_us"] = s.updates_us;
  state.counters["navigation_us"] = s.navigation_us;
  state.counters["other_us"] = s.other_us;
  state.counters["steps_per_frame"] = s.physics_steps_per_frame;
  state.counters["allocs_per_frame"] = s.allocations_per_frame;
  state.counters["bytes_per_frame"] = s.bytes_per_frame;
  state.counters["enemies"] = s.enemies;
  state.counters["min_enemies"] = s.min_enemies;
  state.counters["projectiles"] = s.projectiles;
  state.counters["min_projectiles"] = s.min_projectiles;
  state.counters["to_finish"] = s.left_to_finish;
}
BENCHMARK(BM_LevelFrame)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
