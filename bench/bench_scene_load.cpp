// Scene load from data: the file read, parsed, checked and built, the scene
// woken, and the frames until it is ready to play.
//
// BM_SceneLoadLevel: scene "1" for a level whose catalogue entry has 20
// middle pieces, up to the frame whose start has generated the path and
// built the navigation mesh over it. BM_SceneLoadInterface: a generated
// scene of 300 interface objects (panels, buttons, texts, nested rows,
// columns and grids) and its first frame, which lays them out. Each
// iteration starts from an empty scene, so tearing the last one down is not
// timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/rig/level_rig.h"
#include "platform/core/log.h"
#include "platform/core/scene_file.h"
#include "platform/core/world.h"
#include "platform/navigation/navigation_surface.h"
#include "scenes/game_scenes.h"

namespace {

using nlohmann::json;

// Takes the start point and reads the clock itself when called, so the call has to come right
// after the last step being timed.
double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Each iteration times one reload plus as many frames as the level needs to get its mesh. The wait
// is capped, so a scene that stays without one ends in an error instead of a hang.
void BM_SceneLoadLevel(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  platform::ScopedLogCapture log;
  bench::LevelRun run(bench::LevelSetup{.level = 1, .middle_pieces = pieces});
  if (!run.ok()) {
    state.SkipWithError(run.error().c_str());
    return;
  }
  platform::World& w = run.world();
  w.register_scene("bench_empty", [](platform::World&) {});
  double build_s = 0;
  int frames = 0, loads = 0;
  for (auto _ : state) {
    // Unloading the previous level happens before the clock starts; without this, the reload below
    // would be charged for it.
    w.load_scene_now("bench_empty");
    auto t0 = std::chrono::steady_clock::now();
    run.reload();
    int n = 0;
    platform::NavigationSurface* surface = nullptr;
    // The surface is looked up again after each step, because the reload replaced the scene's
    // objects and an older pointer would be stale. The break skips the increment, so a mesh ready
    // after the first step leaves n at 0.
    for (; n < 30; ++n) {
      run.step();
      surface = w.find_object_of_type<platform::NavigationSurface>();
      if (surface && surface->has_mesh()) break;
    }
    state.SetIterationTime(seconds_since(t0));
    if (!surface || !surface->has_mesh() || run.middle_pieces() != pieces) {
      state.SkipWithError("the level has no path or no navigation mesh after 30 frames");
      return;
    }
    build_s += run.scene_build_seconds();
    // The step that broke out of the loop is not in n, hence the 1: n of 0 means one frame. The
    // check above has already returned if all 30 steps went by without a mesh.
    frames += n + 1;
    ++loads;
  }
  state.counters["middle_pieces"] = pieces;
  state.counters["build_ms"] = 1e3 * build_s / loads;  // load_scene_now alone: read, check, build, wake
  state.counters["frames"] = static_cast<double>(frames) / loads;
}
BENCHMARK(BM_SceneLoadLevel)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- 300 interface objects -------------------------------------------------

struct UiScene {
  json objects = json::array();
  // Goes up by one for each object generated and is compared with what the world holds after
  // loading. It is not reset, so document() may run once per UiScene.
  int count = 0;

  // Objects made here are counted here; one written as a literal, like the canvas, has to raise
  // count itself.
  json node(const std::string& name, json rect, json components) {
    ++count;
    return {{"name", name}, {"rect", std::move(rect)}, {"components", std::move(components)}};
  }
  // Anchors at both corners with a size of zero stretch the text over its parent.
  json text(const std::string& name, const std::string& says, float size) {
    return node(name, {{"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"size", {0, 0}}},
                {{{"type", "Text"}, {"text", says}, {"font_size", size}}});
  }
  // Adds two to the count, the button and its label. The panel argument is the target's path from
  // the root object.
  json button(const std::string& name, const std::string& panel) {
    json b = node(name, {{"size", {140, 48}}},
                  {{{"type", "Image"}, {"sprite", "disc"}},
                   {{"type", "Button"},
                    {"on_click", {{{"target", panel}, {"method", "play"}, {"argument", "pulse"}}}}}});
    b["children"] = {text("Label", name, 22)};
    return b;
  }
  // A panel: a title, a row of 4 buttons, a grid of 8 cells with labels.
  json panel(int i) {
    // The path must match the nesting built in document(): panel 3 is Canvas/Menu/Panel3. Renaming
    // an object there breaks the button targets.
    const std::string name = "Panel" + std::to_string(i), path = "Canvas/Menu/" + name;
    json p = node(name, {{"size", {900, 260}}},
                  {{{"type", "Image"}, {"color", {0, 0, 0, 0.4}}},
                   {{"type", "VerticalLayout"}, {"spacing", 8}, {"padding", {{"left", 12}, {"top", 12}}}},
                   {{"type", "Animator"}}});
    json row = node("Row", {{"size", {880, 56}}}, {{{"type", "HorizontalLayout"}, {"spacing", 10}}});
    // The "children" key does not exist yet: indexing creates it as null, and the first push_back
    // turns null into an array.
    for (int b = 0; b < 4; ++b) row["children"].push_back(button("Button" + std::to_string(b), path));
    json grid = node("Grid", {{"size", {880, 160}}},
                     {{{"type", "GridLayout"}, {"cell_size", {100, 70}}, {"spacing", {6, 6}}, {"constraint_count", 8}}});
    for (int c = 0; c < 8; ++c) {
      json cell = node("Cell" + std::to_string(c), {{"size", {100, 70}}}, {{{"type", "Image"}, {"sprite", "ring"}}});
      cell["children"] = {text("Value", std::to_string(c * 10), 18)};
      grid["children"].push_back(std::move(cell));
    }
    // A panel comes to 28 objects: itself, the title, the row with 4 buttons of 2, and the grid
    // with 8 cells of 2. Row and grid are moved from here and must not be used afterwards.
    p["children"] = {text("Title", "Panel " + std::to_string(i), 32), std::move(row), std::move(grid)};
    return p;
  }

  json document() {
    json canvas = {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}};
    // The canvas has no rect and so bypasses node(); it is counted by hand.
    ++count;
    json menu = node("Menu", {{"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"size", {0, 0}}},
                     {{{"type", "VerticalLayout"}, {"spacing", 12}}});
    for (int i = 0; i < 10; ++i) menu["children"].push_back(panel(i));
    json footer = node("Footer", {{"anchor_min", {0, 0}}, {"anchor_max", {1, 0}}, {"size", {0, 80}}},
                       {{{"type", "HorizontalLayout"}, {"spacing", 10}}});
    for (int b = 0; b < 8; ++b) footer["children"].push_back(button("Button" + std::to_string(b), "Canvas/Menu/Panel0"));
    json backdrop = node("Backdrop", {{"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"size", {0, 0}}},
                         {{{"type", "Image"}, {"color", {0.1, 0.1, 0.15, 1}}}});
    canvas["children"] = {std::move(backdrop), std::move(menu), std::move(footer)};
    return {{"scene", "interface"}, {"objects", {std::move(canvas)}}};
  }
};

// Counts the object itself and everything below it, so a button with its label gives 2.
int built_objects(platform::GameObject* o) {
  int n = 1;
  for (platform::GameObject* c : o->children()) n += built_objects(c);
  return n;
}

void BM_SceneLoadInterface(benchmark::State& state) {
  platform::ScopedLogCapture log;
  bench::TempDir dir;
  UiScene ui;
  const std::string path = dir.path() + "/interface.json";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a load reads it.
  std::ofstream(path) << platform::scene_text(ui.document());

  platform::World w;
  w.make_current();
  std::string error;
  w.register_scene("bench_empty", [](platform::World&) {});
  // Runs on every load of the scene and overwrites error, so the check after the timed part sees
  // the result of that iteration's load. Both error and path are captured by reference.
  w.register_scene("interface", [&](platform::World& world) { error = platform::build_scene_file(world, path); });
  int objects = 0;
  for (auto _ : state) {
    w.load_scene_now("bench_empty");
    auto t0 = std::chrono::steady_clock::now();
    w.load_scene_now("interface");
    w.step(1 / 60.f);
    state.SetIterationTime(seconds_since(t0));
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    std::vector<platform::GameObject*> roots;
    w.roots(roots);
    objects = 0;
    for (platform::GameObject* r : roots) objects += built_objects(r);
  }
  // The first test catches objects lost or added by the load, the second a change in the
  // generator. The sum is 10 panels of 28, 8 footer buttons of 2, and the canvas, backdrop, menu
  // and footer: 280 + 16 + 4 = 300.
  if (objects != ui.count || objects != 300) state.SkipWithError("the scene does not hold 300 objects");
  state.counters["objects"] = objects;
}
BENCHMARK(BM_SceneLoadInterface)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
