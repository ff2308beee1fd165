#include "bench/rig/level_rig.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "level/levels_info.h"
#include "level/middle_path_info.h"
#include "level/mob_enemy_controller.h"
#include "platform/audio/clip_library.h"
#include "platform/navigation/navigation_surface.h"
#include "level/mob_player_movement.h"
#include "level/path_generator.h"
#include "platform/navigation/navigation_agent.h"
#include "platform/services/preference_store.h"
#include "scenes/game_scenes.h"

namespace bench {

using namespace platform;

TempDir::TempDir() {
  char name[] = "/tmp/drovenmark-bench-XXXXXX";
  if (mkdtemp(name)) path_ = name;
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

LevelRun::LevelRun(const LevelSetup& setup) : setup_(setup) {
  if (dir_.path().empty()) {
    error_ = "no temporary save directory";
    return;
  }
  app::Options options;
  options.headless = true;
  options.autoplay = true;
  options.seed = setup.seed;
  options.save_dir = dir_.path();
  runtime_ = std::make_unique<app::Runtime>(options);
  if (!runtime_->start(error_)) {
    if (error_.empty()) error_ = "the runtime did not start";
    return;
  }
  // A fresh save directory has no clip cache: written here, as the first
  // start of an install does once, not inside the timed scene load.
  platform::ClipLibrary::shared().preload();
  runtime_->prefs().set_int("levels_unlocked", setup.level);
  // Written by the in-level interface on its first play of an install; a
  // player past level 1 has it, so it is no first-frame write here.
  runtime_->prefs().set_int("video_watched", 0);
  // The store's counts, which the level writes on its first load of an
  // install: a player past level 1 has them (the values it would write).
  runtime_->prefs()
      .batch()
      .set_int("air_strike_count", 1)
      .set_int("medic_pack_count", 1)
      .set_int("shield_count", 0)
      .commit();
  bot_.set_panel_visits(false);  // play only: no pauses in the measured frames
  scenes::register_game_scenes(world(), app::assets_dir());
  load_scene();
  events_.reserve(64);
}

void LevelRun::reload() {
  if (runtime_) load_scene();
}

void LevelRun::load_scene() {
  auto t0 = std::chrono::steady_clock::now();
  world().load_scene_now(scenes::kLevelScene);
  scene_build_seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  // The path is generated in the first frame: the catalogue and the pool can
  // still be changed here.
  if (setup_.middle_pieces > 0) {
    if (LevelsInfo* info = levels()) {
      MyLevelInfo entry;
      entry.NumberOfMiddlePathsToSpawn.assign(static_cast<size_t>(setup_.middle_pieces),
                                              MiddlePathHurdleinfo{setup_.hurdle_percent});
      entry.MyEnemySpeed = setup_.enemy_speed;
      info->MyLevels.assign(static_cast<size_t>(std::max(setup_.level, 0)) + 1, entry);
    } else {
      error_ = "the level scene has no LevelsInfo";
    }
  }
  auto* p = world().find_object_of_type<QuarnObjectPool>();
  for (auto [kind, size] : {std::pair{kPoolEnemy, setup_.enemy_pool}, std::pair{kPoolProjectile, setup_.projectile_pool}}) {
    if (size <= 0) continue;
    if (p && static_cast<int>(p->objRegistry.size()) > kind)
      p->objRegistry[kind].poolSize = size;
    else
      error_ = "the level scene has no pool kind " + std::to_string(kind);
  }
  // The crowd holds as many agents as the pool has enemies, as in the scene.
  if (setup_.enemy_pool > 0) {
    if (auto* surface = world().find_object_of_type<platform::NavigationSurface>())
      surface->max_agents = setup_.enemy_pool;
    else
      error_ = "the level scene has no navigation surface";
  }
}

LevelRun::~LevelRun() = default;

void LevelRun::observe() {
  events_.clear();
  watch_.observe(world(), events_);
}

bool LevelRun::play_until_started(int max_frames) {
  for (int i = 0; i < max_frames && !watch_.level_running(); ++i) frame();
  return watch_.level_running();
}

LevelsInfo* LevelRun::levels() { return world().find_object_of_type<LevelsInfo>(); }

int LevelRun::live(PoolKind kind) {
  QuarnObjectPool* p = pool();
  if (!p || static_cast<int>(p->objRegistry.size()) <= kind) return 0;
  int n = 0;
  for (const auto& ref : p->objRegistry[kind].pooledObjs)
    if (GameObject* o = ref.get(); o && o->active_in_hierarchy()) ++n;
  return n;
}

int LevelRun::middle_pieces() {
  auto* gen = world().find_object_of_type<PathGenerator>();
  GameObject* root = gen ? gen->MyPath.get() : nullptr;
  int n = 0;
  if (root)
    for (GameObject* c : root->children())
      if (c->get_component<MiddlePathInfo>()) ++n;
  return n;
}

// ---------------------------------------------------------------- busiest moment

namespace {
// The enemies chase points this far above the path: close enough for their
// destinations to snap onto the mesh, too far for any enemy to come within
// its reach distance, so the level is never lost while they crowd the squad.
constexpr float kTargetLift = 2.5f;
// Where top-ups appear: enemies ahead of the squad, projectiles in front of
// it at muzzle height, over the width of the path.
constexpr float kAheadMin = 12, kAheadSpan = 26, kHalfWidth = 4;
constexpr float kMuzzleHeight = 0.8f, kMuzzleForward = 0.75f, kShotSpan = 4;
constexpr float kEnemySpeed = 5;
}  // namespace

BusyLevel::BusyLevel(const BusySetup& setup)
    : setup_(setup),
      run_(LevelSetup{.level = 1,
                      .middle_pieces = setup.middle_pieces,
                      .hurdle_percent = 60,  // as the catalogue's late levels
                      .enemy_speed = kEnemySpeed,
                      .enemy_pool = setup.enemy_pool,
                      .projectile_pool = setup.projectile_pool,
                      .seed = setup.seed}) {
  if (!run_.ok()) return;
  GameObject* points = world().find("PlayerPoints");
  if (!points) {
    error_ = "the level scene has no PlayerPoints";
    return;
  }
  points->transform().set_position({0, kTargetLift, 0});
  if (!run_.play_until_started()) {
    error_ = "the bot did not start the level";
    return;
  }
  if (GameObject* finish = world().find_with_tag("Victory")) finish_z_ = finish->transform().position().z;
  if (run_.middle_pieces() != setup.middle_pieces) {
    error_ = "the path has " + std::to_string(run_.middle_pieces()) + " middle pieces, not " +
             std::to_string(setup.middle_pieces);
    return;
  }
  for (int i = 0; i < setup.warm_frames && level_running(); ++i) frame();
  if (!level_running()) error_ = "the level ended while warming up";
}

float BusyLevel::squad_z() {
  MobPlayerMovement* m = run_.player();
  return m ? m->transform().position().z : 0;
}

void BusyLevel::prepare_frame() {
  if (MobPlayerMovement* m = run_.player())
    while (m->UpgradeNumber < 2) m->UpgradeMe();  // a downgrade gate passed: every turret fires again
  top_up();
  run_.bot_act();
}

float BusyLevel::next_unit() {
  lcg_ = lcg_ * 1664525u + 1013904223u;
  return static_cast<float>(lcg_ >> 8) / static_cast<float>(1u << 24);
}

template <class Place>
void BusyLevel::hand_out(PoolKind kind, int wanted, Place place) {
  QuarnObjectPool* pool = run_.pool();
  if (!pool) return;
  MultiDimensionalPool& k = pool->objRegistry[kind];
  const int size = static_cast<int>(k.pooledObjs.size());
  int missing = wanted - run_.live(kind);
  for (int tries = 0; missing > 0 && tries < size; ++tries) {
    if (k.nextActive < 0 || k.nextActive >= size) k.nextActive = 0;
    GameObject* next = k.pooledObjs[k.nextActive].get();
    if (!next || next->active_in_hierarchy()) {
      k.nextActive = (k.nextActive + 1) % size;
      continue;
    }
    Vec3 p;
    Quat r;
    place(p, r);
    if (GameObject* o = pool->SpawnPooledObj(kind, p, r)) {
      place.after(*o);
      --missing;
    }
  }
}

void BusyLevel::top_up() {
  MobPlayerMovement* squad = run_.player();
  LevelsInfo* info = run_.levels();
  if (!squad || !info || info->MyPlayerPoints.empty()) return;
  const Vec3 at = squad->transform().position();

  if (setup_.meet_distance > 0)
    for (const auto& ref : run_.pool()->objRegistry[kPoolEnemy].pooledObjs) {
      GameObject* e = ref.get();
      if (!e || !e->active_in_hierarchy()) continue;
      const Vec3 p = e->transform().position();
      const float dx = p.x - at.x, dz = p.z - at.z;
      if (dx * dx + dz * dz < setup_.meet_distance * setup_.meet_distance)
        if (auto* mob = e->get_component<MobEnemyController>()) mob->OffMe();
    }

  // As a spawner releases them, toward one of the points beside the squad.
  struct Enemy {
    BusyLevel& self;
    Vec3 at;
    MobPlayerMovement* squad;
    LevelsInfo* info;
    void operator()(Vec3& p, Quat& r) {
      p = {(self.next_unit() * 2 - 1) * kHalfWidth, 0, at.z + kAheadMin + self.next_unit() * kAheadSpan};
      r = Quat::euler(0, 180, 0);
    }
    void after(GameObject& o) {
      auto* mob = o.get_component<MobEnemyController>();
      if (!mob) return;
      mob->TargetPlayer = &squad->game_object();
      const auto& points = info->MyPlayerPoints;
      mob->MovementTarget = points[static_cast<size_t>(self.next_unit() * points.size()) % points.size()];
      if (NavigationAgent* agent = mob->MyAgent.get()) {
        agent->speed = kEnemySpeed;
        agent->set_enabled(true);
      }
    }
  };
  hand_out(kPoolEnemy, setup_.enemies, Enemy{*this, at, squad, info});

  // Flying straight ahead, as the turrets' shots do.
  struct Shot {
    BusyLevel& self;
    Vec3 at;
    void operator()(Vec3& p, Quat& r) {
      p = {(self.next_unit() * 2 - 1) * kHalfWidth, at.y + kMuzzleHeight,
           at.z + kMuzzleForward + self.next_unit() * kShotSpan};
      r = Quat{};
    }
    void after(GameObject&) {}
  };
  hand_out(kPoolProjectile, setup_.projectiles, Shot{*this, at});
}

}  // namespace bench
