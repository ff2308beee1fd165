// Level build: what the level start does before the start panel shows,
// path generation (the pieces cloned and laid out, hurdles switched on) and
// the navigation mesh built over it, for paths of 5, 10, 20 and 40 middle
// pieces. Each iteration builds on a freshly loaded scene; the scene load
// itself is not timed. The mesh share comes from the surface's own report.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/rig/level_rig.h"
#include "level/levels_info.h"
#include "platform/core/log.h"
#include "platform/navigation/navigation_surface.h"
#include "state/game_manager.h"

namespace {

// "... navigation mesh built, N polygons in T tiles, X ms"
double reported_mesh_ms(const platform::CaptureSink& log) {
  for (const auto& line : log.lines()) {
    if (line.text.find("navigation mesh built") == std::string::npos) continue;
    size_t comma = line.text.rfind(", ");
    if (comma != std::string::npos) return std::atof(line.text.c_str() + comma + 2);
  }
  return 0;
}

void BM_LevelBuild(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  platform::ScopedLogCapture log;
  bench::LevelRun run(bench::LevelSetup{1, pieces});
  if (!run.ok()) {
    state.SkipWithError(run.error().c_str());
    return;
  }
  double mesh_ms = 0;
  int polygons = 0, built = 0;
  for (auto _ : state) {
    run.reload();
    LevelsInfo* info = run.levels();
    GameManager::level_no = 1;
    log.clear();
    auto t0 = std::chrono::steady_clock::now();
    info->CreatePath();
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    mesh_ms += reported_mesh_ms(log);
    if (auto* surface = info->game_object().get_component<platform::NavigationSurface>())
      polygons = surface->mesh().polygon_count();
    ++built;
  }
  if (run.middle_pieces() != pieces) state.SkipWithError("the path has another number of middle pieces");
  state.counters["middle_pieces"] = pieces;
  state.counters["polygons"] = polygons;
  state.counters["mesh_ms"] = mesh_ms / built;
}
BENCHMARK(BM_LevelBuild)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
