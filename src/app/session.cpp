#include "app/session.h"

#include "app/scene_dump.h"
#include "platform/render/screen.h"
#include "platform/services/application.h"
#include "platform/services/preference_store.h"
#include "scenes/game_scenes.h"

namespace app {

using namespace platform;

Session::Session(Runtime& runtime, std::FILE* out, bool until_quit, long frames)
    : runtime_(runtime),
      transcript_(out),
      ad_screen_(runtime.ads()),
      ad_watch_(runtime.ads(), runtime.analytics_tap(), &runtime.application()) {
  const Options& o = runtime.options();
  replay_ = runtime.replay();
  recorder_ = runtime.recorder();
  if (replay_) {
    // As the recorded front end began, so the transcript starts the same.
    until_quit = replay_->header.front == "window";
    frames = replay_->header.front == "screenshot" ? 1 : 0;
  }
  events_.reserve(64);
  frame_limit_ = frames > 0 ? frames : o.frames;
  if (frame_limit_ == 0 && !o.autoplay && !until_quit) {
    frame_limit_ = kDefaultHeadlessFrames;
    // Nobody presses anything: a first launch sits on the consent dialog, a
    // later one on the level's start panel.
    transcript_.line("no --autoplay: nothing is pressed; stopping after " + std::to_string(frame_limit_) + " frames");
  }
  bot_.set_open_links(!runtime.application().launches_browser());
  level_limit_ = o.levels > 0 ? o.levels : (o.autoplay && !until_quit ? 1 : 0);
  // A replay lasts as long as its recording, whatever stopped the recorded run.
  if (replay_) frame_limit_ = level_limit_ = 0;
  late_ads_.reserve(8);
}

Session::~Session() {
  if (tap_) {
    Touches::of(runtime_.world()).set_observer(nullptr);
    ad_screen_.set_press_observer(nullptr);
  }
}

bool Session::begin() {
  World& world = runtime_.world();
  scenes::register_game_scenes(world, assets_dir());
  wall_start_ = std::chrono::steady_clock::now();
  ad_screen_.build(world);
  if (recorder_) {
    tap_ = std::make_unique<SessionTap>(*recorder_);
    Touches::of(world).set_observer(tap_.get());
    ad_screen_.set_press_observer(tap_.get());
  }
  return world.load_scene_now(runtime_.options().start_scene.empty() ? std::string(scenes::kFirstScene)
                                                                     : runtime_.options().start_scene);
}

bool Session::frame(float dt) {
  if (frame_limit_ > 0 && frames_ >= frame_limit_) return false;
  if (runtime_.application().quit_requested()) return false;
  World& world = runtime_.world();
  if (replay_ && !replay_inputs(dt)) return false;
  if (recorder_ && (Screen::width() != screen_w_ || Screen::height() != screen_h_)) {
    screen_w_ = Screen::width();
    screen_h_ = Screen::height();
    recorder_->screen(screen_w_, screen_h_);
  }
  // A video over the game pauses it, as a phone app behind one: no game or
  // real time passes and nothing of it runs until the video is gone.
  world.set_paused(ad_screen_.covering());
  if (tap_) tap_->late = true;
  if (replay_) {
    for (Vec2 p : late_ads_) ad_screen_.press(p);
  } else if (runtime_.options().autoplay) {
    if (world.paused())
      bot_.act_ad(world, ad_screen_);
    else
      bot_.act(world, watch_);
  }
  if (recorder_) recorder_->frame(dt);
  world.step(dt);
  if (tap_) tap_->late = false;
  ++frames_;
  events_.clear();
  if (!world.paused()) watch_.observe(world, events_);
  ad_watch_.observe(world, events_);
  for (const LevelEvent& e : events_) transcript_.write(e);
  ad_screen_.update(world);
  if (recorder_) record_web_answers();
  if (replay_ && !replay_web_answers()) return false;
  if (level_limit_ > 0 && transcript_.totals().played >= level_limit_) {
    // Show the last result as long as the bot would (its reward video and
    // the notice after it, a house interstitial until it is closed, included), then stop.
    double now = world.time().realtime_since_startup();
    if (finished_at_ < 0) finished_at_ = now;
    if (now - finished_at_ >= 2.0 && !bot_.busy() && !ad_screen_.covering() && !ad_watch_.house_up())
      return false;
  }
  return !(frame_limit_ > 0 && frames_ >= frame_limit_);
}

bool Session::replay_inputs(float& dt) {
  const std::vector<RecordedEvent>& ev = replay_->events;
  late_ads_.clear();
  while (replay_pos_ < ev.size()) {
    const RecordedEvent& e = ev[replay_pos_++];
    switch (e.kind) {
      case RecordedEvent::Screen:
        Screen::set_size(static_cast<int>(e.p.x), static_cast<int>(e.p.y));
        break;
      case RecordedEvent::Touch:
        Touches::of(runtime_.world()).queue(static_cast<Touches::Kind>(e.touch_kind), e.id, e.p);
        break;
      case RecordedEvent::Ad:
        if (e.late)
          late_ads_.push_back(e.p);
        else
          ad_screen_.press(e.p);
        break;
      case RecordedEvent::Frame:
        dt = e.dt;
        return true;
      case RecordedEvent::Web:
        // An answer is handed over right after a frame; here it comes before one.
        std::fprintf(stderr, "drovenmark: replay: a web answer out of place at frame %ld\n", frames_);
        return false;
    }
  }
  return false;  // the recording's frames are all played
}

bool Session::replay_web_answers() {
  const std::vector<RecordedEvent>& ev = replay_->events;
  SequencedWebRequests* web = runtime_.sequenced_web();
  while (replay_pos_ < ev.size() && ev[replay_pos_].kind == RecordedEvent::Web) {
    int n = ev[replay_pos_++].id;
    // A request the run did not make, or one that never answers, means the
    // replay went another way (or the site answers differently now).
    if (!web || !web->settle(n, 30.0)) {
      std::fprintf(stderr,
                   "drovenmark: replay: web request %d was answered after frame %ld in the recording, but %s\n", n,
                   frames_, web && static_cast<size_t>(n) < web->count() ? "it did not finish here" : "was not made here");
      return false;
    }
  }
  return true;
}

void Session::record_web_answers() {
  if (SequencedWebRequests* web = runtime_.sequenced_web()) web->settle_ready([this](int n) { recorder_->web(n); });
}

bool Session::finish() {
  World& world = runtime_.world();
  if (recorder_) recorder_->end(frames_);
  if (replay_) {
    if (replay_pos_ < replay_->events.size())
      std::fprintf(stderr, "drovenmark: replay stopped at frame %ld of the recording's %ld: it went another way\n",
                   frames_, replay_->frames);
    else if (!replay_->complete)
      std::fprintf(stderr,
                   "drovenmark: the recording has no end line (the recorded run was stopped); replayed its %ld "
                   "frames\n",
                   frames_);
  }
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
