/*
 * Each activation sets a new deadline, so a reused projectile gets its full lifetime again;
 * timeout and contact both end in recycle().
 */
#include "level/enemy_bullet_mover.h"

#include "level/mob_enemy_controller.h"
#include "level/quarn_object_pool.h"

void enemy_bullet_mover::on_enable() { deadline_ = static_cast<float>(world().time().time) + Removaltime; }

void enemy_bullet_mover::update() {
  const platform::Time& time = world().time();
  transform().translate(platform::Vec3{0, 0, speed * time.delta_time}, platform::Space::Self);
  if (static_cast<float>(time.time) > deadline_) recycle();
}

// Whatever is touched uses the projectile up; an object with a MobEnemyController gets OffMe()
// first.
void enemy_bullet_mover::on_trigger_enter(platform::GameObject& other) {
  if (auto* enemy = other.get_component<MobEnemyController>()) enemy->OffMe();
  recycle();
}

void enemy_bullet_mover::recycle() {
  if (QuarnObjectPool* pool = QuarnObjectPool::instance.get()) pool->RecyclePooledObj(kPoolProjectile, &game_object());
}
