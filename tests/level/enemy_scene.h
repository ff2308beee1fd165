#pragma once
// A level cut down to what enemies need: the pool, the character with its
// LevelsInfo (target points, catalogue) and fail panel, spawners, and, for
// enemies that navigate, a surface over a floor with its mesh built.
#include <memory>
#include <string>
#include <vector>

#include "level/enemy_spawner.h"
#include "level/game_starter.h"
#include "level/levels_info.h"
#include "level/mob_enemy_controller.h"
#include "level/mob_player_movement.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/navigation/navigation_agent.h"
#include "platform/navigation/navigation_surface.h"
#include "platform/physics/box_collider.h"
#include "pool_scene.h"
#include "state/game_manager.h"

namespace test {

inline std::shared_ptr<platform::AudioClip> enemy_clip(const char* name) {
  auto c = std::make_shared<platform::AudioClip>();
  c->name = name;
  c->samples.assign(441, 0.1f);
  return c;
}

// The enemy with its interstitial requests counted.
class CountingEnemy : public MobEnemyController {
  DM_COMPONENT(CountingEnemy)
  static inline int requests = 0;
  static inline int last_type = -1;
  void show_ad_without_date_checker(int Pr_InitType) override {
    ++requests;
    last_type = Pr_InitType;
    MobEnemyController::show_ad_without_date_checker(Pr_InitType);
  }
};

struct EnemySceneOptions {
  bool navigating = false;                      // the template carries a (disabled) agent and runs on a mesh
  float straight_speed = 10;                    // Speed of straight movers
  int enemies = 4;                              // pool 1 size
  std::vector<float> catalogue = {3.5f, 3.5f};  // MyEnemySpeed of each entry
  int level = 1;
  platform::Vec3 player_at{0, 0, 20};
  std::vector<platform::Vec3> points{{0, 0, 20}};  // the character's target points, world places
};

struct EnemyScene : GameFixture {
  EnemySceneOptions opt;
  platform::GameObject* levels_obj = nullptr;
  LevelsInfo* levels = nullptr;
  platform::NavigationSurface* surface = nullptr;
  platform::GameObject* player = nullptr;
  MobPlayerMovement* movement = nullptr;
  platform::GameObject* fail_panel = nullptr;
  std::vector<platform::GameObject*> points;
  platform::GameObject* enemy_tpl = nullptr;
  QuarnObjectPool* pool = nullptr;
  std::shared_ptr<platform::AudioClip> spawn_clip = enemy_clip("spawn");
  std::vector<std::shared_ptr<platform::AudioClip>> death_clips{enemy_clip("death_a"), enemy_clip("death_b")};

  explicit EnemyScene(EnemySceneOptions o = {}) : opt(std::move(o)) {
    MobEnemyController::reset_statics();
    CountingEnemy::requests = 0;
    CountingEnemy::last_type = -1;
    GameManager::level_no = opt.level;

    levels_obj = object("Levels");
    levels = levels_obj->add_component<LevelsInfo>();
    for (float speed : opt.catalogue) {
      MyLevelInfo e;
      e.NumberOfMiddlePathsToSpawn.push_back({});
      e.MyEnemySpeed = speed;
      levels->MyLevels.push_back(e);
    }
    for (size_t i = 0; i < opt.points.size(); ++i) {
      platform::GameObject* p = object(("Point" + std::to_string(i)).c_str());
      p->transform().set_position(opt.points[i]);
      points.push_back(p);
      levels->MyPlayerPoints.push_back(p);
    }
    if (opt.navigating) {
      surface = levels_obj->add_component<platform::NavigationSurface>();
      platform::GameObject* floor = object("Floor", levels_obj);
      floor->transform().set_position({0, -0.5f, 20});
      floor->add_component<platform::BoxCollider>()->size = {30, 1, 70};  // top at y = 0
      surface->build_mesh();
    }

    // No rigid body: the character stands where it is put.
    player = object("Character");
    player->set_tag("Player");
    player->transform().set_position(opt.player_at);
    movement = player->add_component<MobPlayerMovement>();
    movement->LevelScript = levels;
    fail_panel = object("LevelFailPanel");
    fail_panel->set_active(false);
    movement->LevelfailPanel = fail_panel;

    enemy_tpl = tpl("Enemy");
    enemy_tpl->set_tag("Flesh");
    auto* mob = enemy_tpl->add_component<CountingEnemy>();
    mob->isMoveToWords = !opt.navigating;
    mob->Speed = opt.straight_speed;
    mob->MyDeathClip = death_clips;
    if (opt.navigating) enemy_tpl->add_component<platform::NavigationAgent>()->set_enabled(false);

    platform::GameObject* emitter = tpl("Emitter");
    emitter->add_component<platform::AudioSource>();
    pool = make_pool(
        *this,
        {{tpl("Bullet"), 1}, {enemy_tpl, opt.enemies}, {tpl("DeathEffect"), 2}, {tpl("Muzzle"), 1}, {emitter, 8}});
  }
  ~EnemyScene() { MobEnemyController::reset_statics(); }

  // A spawner at `at` whose enemies appear at its own place, facing `facing` (degrees about y).
  EnemySpawner* add_spawner(platform::Vec3 at, float rate, float facing = 0) {
    platform::GameObject* obj = object("Spawner");
    obj->transform().set_position(at);
    platform::GameObject* pose = object("SpawnPose", obj);
    pose->transform().set_local_euler_angles({0, facing, 0});
    auto* s = obj->add_component<EnemySpawner>();
    s->SpawnPose = pose;
    s->SpawnRate = rate;
    s->MySpawnClip = spawn_clip;
    return s;
  }

  void start_level() { game_starter::CanStartGame = true; }

  int plays_of(std::string_view clip) {
    int n = 0;
    for (const auto& r : world.system<platform::AudioSystem>().backend_as<platform::NullAudioBackend>()->records())
      n += r.clip_name() == clip ? 1 : 0;
    return n;
  }
  int releases() { return plays_of("spawn"); }

  std::vector<platform::GameObject*> enemies() { return pooled(*pool, kPoolEnemy); }
  // Enemies out of the pool, in hand-out order.
  std::vector<MobEnemyController*> running() {
    std::vector<MobEnemyController*> out;
    for (platform::GameObject* e : enemies())
      if (e->active_self()) out.push_back(e->get_component<MobEnemyController>());
    return out;
  }
};

}  // namespace test
