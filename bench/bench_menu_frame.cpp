// Menu frames: the main menu scene through app::Runtime as the game runs it
// (a throw-away save directory), with one panel up: the language list a
// first start opens, the main panel, the weapon screen with its seven cards. Warm-up 300 frames, then one
// iteration per frame; its time is World::step alone. Counters: median and
// 95th percentile, heap allocations per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "bench/rig/alloc_counter.h"
#include "bench/rig/level_rig.h"
#include "platform/core/object.h"
#include "scenes/game_scenes.h"

namespace {

using namespace platform;

constexpr int kWarm = 300, kFrames = 1500;
constexpr float kFrame = 1 / 60.f;
const char* const kPanels[] = {"LanguagesPanel", "MainPanel", "WeaponSelection"};

void BM_MenuFrame(benchmark::State& state) {
  const char* panel = kPanels[state.range(0)];
  state.SetLabel(panel);
  bench::TempDir dir;
  app::Options options;
  options.headless = true;
  options.save_dir = dir.path();
  app::Runtime runtime(options);
  std::string error;
  if (!runtime.start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  World& world = runtime.world();
  scenes::register_game_scenes(world, app::assets_dir());
  world.load_scene_now("main_menu");
  for (int i = 0; i < kWarm / 2; ++i) world.step(kFrame);
  // A first start opens the language list; the panel measured replaces
  // whatever is open over the backdrop.
  GameObject* canvas = world.find("Canvas");
  GameObject* wanted = canvas ? canvas->find_child(panel) : nullptr;
  if (!wanted) {
    state.SkipWithError("the menu scene has no such panel");
    return;
  }
  for (GameObject* c : canvas->children())
    if (c != wanted && c->name() != "Background" && !c->name().starts_with("Glow")) c->set_active(false);
  wanted->set_active(true);
  for (int i = 0; i < kWarm / 2; ++i) world.step(kFrame);
  if (!wanted->active_in_hierarchy()) {
    state.SkipWithError("the panel closed during the warm-up");
    return;
  }

  std::vector<double> us;
  us.reserve(kFrames);
  bench::AllocCounts allocs;
  for (auto _ : state) {
    bench::reset_alloc_counts();
    bench::set_alloc_counting(true);
    auto t0 = std::chrono::steady_clock::now();
    world.step(kFrame);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    bench::set_alloc_counting(false);
    const bench::AllocCounts a = bench::alloc_counts();
    allocs.count += a.count;
    allocs.bytes += a.bytes;
    state.SetIterationTime(s);
    us.push_back(s * 1e6);
  }
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p95_us"] = us[us.size() * 95 / 100];
  state.counters["allocs_per_frame"] = static_cast<double>(allocs.count) / static_cast<double>(us.size());
  state.counters["still_open"] = wanted->active_in_hierarchy() ? 1 : 0;
}
BENCHMARK(BM_MenuFrame)->DenseRange(0, 2)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
