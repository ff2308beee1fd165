#include "level/enemy_spawner.h"

#include "level/game_starter.h"
#include "level/levels_info.h"
#include "level/mob_enemy_controller.h"
#include "level/mob_player_movement.h"
#include "level/pooled_sound.h"
#include "level/quarn_object_pool.h"
#include "platform/core/statics.h"
#include "platform/navigation/navigation_agent.h"
#include "state/game_manager.h"

using platform::GameObject;

namespace {

// The catalogue entry whose enemy speed a level uses. A level past the end
// of the catalogue has its path built from a random entry that is not kept
// anywhere; a draw of our own would not match it either, so its enemies run
// at the last entry's speed, the same for every release. Below 0 plays
// entry 0, as the path does.
const MyLevelInfo* speed_entry(const LevelsInfo& levels, int level) {
  const int count = static_cast<int>(levels.MyLevels.size());
  if (count == 0) return nullptr;
  if (level < 0) level = 0;
  if (level >= count) level = count - 1;
  return &levels.MyLevels[level];
}

struct PlayerPlace {
  platform::Handle player{};
  uint64_t mark = 0;
  platform::Vec3 position{};
};
PlayerPlace player_place;

}  // namespace

void EnemySpawner::reset_statics() { player_place = {}; }

void EnemySpawner::on_enable() {
  place_known_ = false;  // a copy starts with its original's place
  if (GameObject* p = world().find_with_tag("Player")) player = p;
}

platform::Vec3 EnemySpawner::place() {
  const uint64_t mark = transform().chain_changes();
  if (!place_known_ || mark != place_mark_) {
    place_ = transform().position();
    place_mark_ = mark;
    place_known_ = true;
  }
  return place_;
}

platform::Vec3 EnemySpawner::player_position(const GameObject& p) {
  const uint64_t mark = p.transform().chain_changes();
  if (player_place.player != p.handle() || player_place.mark != mark || mark == 0)
    player_place = {p.handle(), mark, p.transform().position()};
  return player_place.position;
}

void EnemySpawner::update() {
  if (!game_starter::CanStartGame) return;
  GameObject* p = player.get();
  if (!p) {
    if (GameObject* found = world().find_with_tag("Player")) player = found;
    return;
  }
  const float d = platform::distance(player_position(*p), place());
  if (d > kOffDistance && d < kWakeDistance) {
    const float now = static_cast<float>(world().time().time);
    if (now > NextSpawn) {
      NextSpawn = now + SpawnRate;
      release();
    }
  } else if (d <= kOffDistance) {
    game_object().set_active(false);
  }
}

void EnemySpawner::release() {
  QuarnObjectPool* pool = QuarnObjectPool::instance.get();
  if (!pool) return;
  GameObject* pose = SpawnPose ? SpawnPose.get() : &game_object();
  GameObject* enemy = pool->SpawnPooledObj(kPoolEnemy, pose->transform().position(), pose->transform().rotation());
  if (MobEnemyController* mob = enemy ? enemy->get_component<MobEnemyController>() : nullptr) {
    mob->TargetPlayer = player;
    const MobPlayerMovement* movement = player->get_component<MobPlayerMovement>();
    const LevelsInfo* levels = movement ? movement->LevelScript.get() : nullptr;
    if (levels) {
      const auto& points = levels->MyPlayerPoints;
      if (!points.empty()) mob->MovementTarget = points[world().random().range(0, static_cast<int>(points.size()))];
    }
    if (!mob->isMoveToWords) {
      if (platform::NavigationAgent* agent = mob->MyAgent.get()) {
        if (const MyLevelInfo* entry = levels ? speed_entry(*levels, GameManager::level_no) : nullptr)
          agent->speed = entry->MyEnemySpeed;
        agent->set_enabled(true);
      }
    }
  }
  play_pooled_sound(*pool, transform().position(), transform().rotation(), MySpawnClip);
}

void EnemySpawner::reflect(platform::Fields& f) {
  f("SpawnPose", SpawnPose);
  f("SpawnRate", SpawnRate, platform::FieldRange{0, 1e4});
  f("NextSpawn", NextSpawn);
  f("MySpawnClip", MySpawnClip);
  f("player", player);
}

DM_STATICS(EnemySpawner)
