#pragma once
// The level scene as the headless game runs it (app::Runtime with its real
// services, a throw-away save directory, the bot and the watch), plus the
// stress set-up of the level-frame measurement: a long path, a crowd of
// enemies kept topped up ahead of the squad, every turret firing.
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/level_watch.h"
#include "app/runtime.h"
#include "level/quarn_object_pool.h"
#include "platform/core/world.h"

class MobPlayerMovement;
class LevelsInfo;

namespace bench {

// A fresh directory under /tmp, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct LevelSetup {
  int level = 1;               // written to "levels_unlocked" before the scene loads
  int middle_pieces = 0;       // > 0: the level plays an entry of this many pieces instead of the catalogue's
  float hurdle_percent = 60;   // of that entry
  float enemy_speed = 5;       // of that entry
  int enemy_pool = 0;          // > 0: the pool's enemy kind holds this many
  int projectile_pool = 0;     // > 0: and its projectile kind this many
  unsigned long long seed = 1;
};

// One level scene, driven frame by frame the way app::Session drives it.
class LevelRun {
 public:
  explicit LevelRun(const LevelSetup& setup);
  ~LevelRun();
  LevelRun(const LevelRun&) = delete;
  LevelRun& operator=(const LevelRun&) = delete;

  // The scene built again from scratch, with the same set-up.
  void reload();

  // False (with error()) when the runtime did not start.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  platform::World& world() { return runtime_->world(); }

  // The bot's touch, the World's frame, the watch.
  void bot_act() { bot_.act(world(), watch_); }
  void step(float dt = kFrame) { world().step(dt); }
  void observe();
  void frame(float dt = kFrame) {
    bot_act();
    step(dt);
    observe();
  }
  // Plays until the start button has been pressed and the level runs.
  bool play_until_started(int max_frames = 900);

  const app::LevelWatch& watch() const { return watch_; }
  const std::vector<app::LevelEvent>& last_events() const { return events_; }
  MobPlayerMovement* player() { return watch_.player(world()); }
  LevelsInfo* levels();
  QuarnObjectPool* pool() { return QuarnObjectPool::instance.get(); }
  // Objects of a pool kind out in the scene.
  int live(PoolKind kind);
  int middle_pieces();
  // Wall seconds load_scene_now took (the scene built, not yet its path).
  double scene_build_seconds() const { return scene_build_seconds_; }

  static constexpr float kFrame = 1 / 60.f;

 private:
  TempDir dir_;
  std::unique_ptr<app::Runtime> runtime_;
  app::AutoplayBot bot_;
  app::LevelWatch watch_;
  std::vector<app::LevelEvent> events_;
  void load_scene();
  LevelSetup setup_;
  std::string error_;
  double scene_build_seconds_ = 0;
};

// The busiest moment of a long level: `enemies` live enemies navigating
// toward points beside the squad that they can never reach (so the level is
// not lost), topped up ahead of the squad as they die; `projectiles` in
// flight; the squad fully upgraded, every turret firing; spawners releasing
// as the squad passes them.
struct BusySetup {
  int middle_pieces = 24;
  int enemies = 100;
  int enemy_pool = 128;
  int warm_frames = 600;  // after the start, before measuring: the crowd fills, shots fly
  // The squad's own shots die on the next gate row or hurdle within a few
  // units (about 16 in flight at most); extra pooled projectiles are handed
  // out along its muzzle line to keep this many in flight.
  int projectiles = 56;  // about 50 are still in flight after each step
  int projectile_pool = 128;
  // An enemy that comes this close to the squad (on the ground) has met it:
  // it dies as a shot one does and is handed out again ahead, so the crowd
  // stays a stream running at the squad. 0: they pile up around it instead.
  float meet_distance = 3;
  unsigned long long seed = 1;
};

class BusyLevel {
 public:
  explicit BusyLevel(const BusySetup& setup = {});
  bool ok() const { return run_.ok() && error_.empty(); }
  const std::string& error() const { return error_.empty() ? run_.error() : error_; }
  LevelRun& run() { return run_; }
  platform::World& world() { return run_.world(); }

  // What the bench drives between frames: full upgrade, top-up, the bot.
  void prepare_frame();
  // prepare_frame, World::step, watch.
  void frame() {
    prepare_frame();
    run_.step();
    run_.observe();
  }
  bool level_running() const { return run_.watch().level_running(); }
  int live_enemies() { return run_.live(kPoolEnemy); }
  int projectiles() { return run_.live(kPoolProjectile); }
  // Squad position along the path, and where the finish is.
  float squad_z();
  float finish_z() const { return finish_z_; }

 private:
  void top_up();
  // Hands out objects of a kind the way the game does, skipping those still
  // out (the pool would otherwise take a live one back), until `wanted` are out.
  template <class Place>
  void hand_out(PoolKind kind, int wanted, Place place);
  float next_unit();
  BusySetup setup_;
  LevelRun run_;
  std::string error_;
  float finish_z_ = 0;
  uint32_t lcg_ = 12345;  // spread of the top-ups, deterministic
};

}  // namespace bench
