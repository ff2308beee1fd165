#include "app/session.h"

#include "app/scene_dump.h"
#include "platform/services/application.h"
#include "platform/services/preference_store.h"
#include "scenes/game_scenes.h"

namespace app {

using namespace platform;

Session::Session(Runtime& runtime, std::FILE* out, bool until_quit, long frames)
    : runtime_(runtime),
      transcript_(out),
      ad_screen_(runtime.ads()),
      ad_watch_(runtime.ads(), runtime.analytics_tap()) {
  const Options& o = runtime.options();
  events_.reserve(64);
  frame_limit_ = frames > 0 ? frames : o.frames;
  if (frame_limit_ == 0 && !o.autoplay && !until_quit) {
    frame_limit_ = kDefaultHeadlessFrames;
    // Nobody presses anything: a first launch sits on the consent dialog, a
    // later one on the level's start panel.
    transcript_.line("no --autoplay: nothing is pressed; stopping after " + std::to_string(frame_limit_) + " frames");
  }
  level_limit_ = o.levels > 0 ? o.levels : (o.autoplay && !until_quit ? 1 : 0);
}

bool Session::begin() {
  World& world = runtime_.world();
  scenes::register_game_scenes(world, assets_dir());
  wall_start_ = std::chrono::steady_clock::now();
  ad_screen_.build(world);
  return world.load_scene_now(runtime_.options().start_scene.empty() ? std::string(scenes::kFirstScene)
                                                                     : runtime_.options().start_scene);
}

bool Session::frame(float dt) {
  if (frame_limit_ > 0 && frames_ >= frame_limit_) return false;
  if (runtime_.application().quit_requested()) return false;
  World& world = runtime_.world();
  // A video over the game pauses it, as a phone app behind one: no game or
  // real time passes and nothing of it runs until the video is gone.
  world.set_paused(ad_screen_.covering());
  if (runtime_.options().autoplay) {
    if (world.paused())
      bot_.act_ad(world, ad_screen_);
    else
      bot_.act(world, watch_);
  }
  world.step(dt);
  ++frames_;
  events_.clear();
  if (!world.paused()) watch_.observe(world, events_);
  ad_watch_.observe(world, events_);
  for (const LevelEvent& e : events_) transcript_.write(e);
  ad_screen_.update(world);
  if (level_limit_ > 0 && transcript_.totals().played >= level_limit_) {
    // Show the last result as long as the bot would (its reward video and
    // the notice after it included), then stop.
    double now = world.time().realtime_since_startup();
    if (finished_at_ < 0) finished_at_ = now;
    if (now - finished_at_ >= 2.0 && !bot_.busy() && !ad_screen_.covering()) return false;
  }
  return !(frame_limit_ > 0 && frames_ >= frame_limit_);
}

bool Session::finish() {
  World& world = runtime_.world();
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start_).count();
  const Options& o = runtime_.options();
  bool ok = o.dump_scene.empty() || write_scene_dump(world, o.dump_scene);
  const RunTotals& t = transcript_.totals();
  char summary[256];
  std::snprintf(summary, sizeof summary,
                "summary: levels played %d, won %d, lost %d, coins %d, levels_unlocked %d, frames %ld, wall time %.2f s",
                t.played, t.won, t.lost, t.coins, runtime_.prefs().get_int("levels_unlocked"), frames_, wall);
  transcript_.line(summary);
  if (!ok) std::fprintf(stderr, "drovenmark: cannot write the scene dump to %s\n", o.dump_scene.c_str());
  return ok;
}

}  // namespace app
