// Headless speed: a whole level played by the bot, from the scene load to
// the frame its result shows, against the time a player would spend on it
// (frames at 1/60 s). Levels of 2, 5 and 9 middle pieces from the catalogue.
// The runtime's start (save directory, services) and the synthesis of the
// sound clips, which the first scene load of a process does once, are left
// out; the scene build and the path with its mesh are in.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/rig/level_rig.h"
#include "platform/audio/clip_library.h"

namespace {

constexpr long kFrameLimit = 60L * 600;  // a level the bot cannot finish stops here

void BM_HeadlessLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  platform::ClipLibrary::shared().preload();
  double sim = 0, wall = 0, load = 0;
  long frames = 0;
  int pieces = 0, won = 0, played = 0;
  for (auto _ : state) {
    bench::LevelRun run(bench::LevelSetup{level});
    if (!run.ok()) {
      state.SkipWithError(run.error().c_str());
      return;
    }
    long n = 0;
    auto t0 = std::chrono::steady_clock::now();
    while (!run.watch().ended() && n < kFrameLimit) {
      run.frame();
      ++n;
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() +
               run.scene_build_seconds();
    state.SetIterationTime(s);
    wall += s;
    load += run.scene_build_seconds();
    sim += n * bench::LevelRun::kFrame;
    frames += n;
    pieces = run.middle_pieces();
    won += run.watch().won() ? 1 : 0;
    ++played;
  }
  state.counters["middle_pieces"] = pieces;
  state.counters["game_s"] = sim / played;
  state.counters["frames"] = static_cast<double>(frames) / played;
  state.counters["x_realtime"] = sim / wall;
  state.counters["us_per_frame"] = wall / static_cast<double>(frames) * 1e6;
  state.counters["load_ms"] = load / played * 1e3;  // of the wall time: the scene's load and build
  state.counters["won"] = static_cast<double>(won) / played;
}
BENCHMARK(BM_HeadlessLevel)->Arg(1)->Arg(10)->Arg(25)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
