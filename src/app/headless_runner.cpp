#include "app/headless_runner.h"

#include <chrono>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/level_watch.h"
#include "app/scene_dump.h"
#include "app/transcript.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/services/application.h"
#include "platform/services/preference_store.h"
#include "scenes/level_scene.h"

namespace app {

using namespace platform;

int run_headless(Runtime& runtime, std::FILE* out) {
  const Options& o = runtime.options();
  World& world = runtime.world();
  scenes::register_game_scenes(world, assets_dir());

  Transcript transcript(out);
  LevelWatch watch;
  AutoplayBot bot;
  std::vector<LevelEvent> events;
  events.reserve(64);

  long frame_limit = o.frames;
  if (frame_limit == 0 && !o.autoplay) {
    frame_limit = kDefaultHeadlessFrames;
    transcript.line("no --autoplay: the level waits on its start panel; stopping after " +
                    std::to_string(frame_limit) + " frames");
  }
  const int level_limit = o.levels > 0 ? o.levels : (o.autoplay ? 1 : 0);
  const float dt = 1.0f / static_cast<float>(o.fps > 0 ? o.fps : 60);

  auto wall_start = std::chrono::steady_clock::now();
  world.load_scene_now(scenes::kLevelScene);
  long frames = 0;
  double finished_at = -1;  // real time at which the last counted level ended
  while (true) {
    if (frame_limit > 0 && frames >= frame_limit) break;
    if (runtime.application().quit_requested()) break;
    if (o.autoplay) bot.act(world, watch);
    world.step(dt);
    ++frames;
    events.clear();
    watch.observe(world, events);
    for (const LevelEvent& e : events) transcript.write(e);
    if (level_limit > 0 && transcript.totals().played >= level_limit) {
      // Show the result for as long as the bot would, then stop.
      if (finished_at < 0) finished_at = world.time().realtime_since_startup();
      if (world.time().realtime_since_startup() - finished_at >= 2.0) break;
    }
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();

  if (!o.dump_scene.empty()) write_scene_dump(world, o.dump_scene);
  const RunTotals& t = transcript.totals();
  char summary[256];
  std::snprintf(summary, sizeof summary,
                "summary: levels played %d, won %d, lost %d, coins %d, levels_unlocked %d, frames %ld, wall time %.2f s",
                t.played, t.won, t.lost, t.coins, runtime.prefs().get_int("levels_unlocked"), frames, wall);
  transcript.line(summary);
  return 0;
}

}  // namespace app
