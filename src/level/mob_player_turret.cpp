/*
 * Fires at a steady pace once the game has started. Each shot takes a projectile and a muzzle
 * flash from the pool at the muzzle's pose, then plays the fire sound at the turret's own pose.
 */
#include "level/mob_player_turret.h"

#include "level/game_starter.h"
#include "level/pooled_sound.h"
#include "level/quarn_object_pool.h"

// Replaces whatever ShootPose held, so a different muzzle has to be assigned after enabling.
void MobPlayerTurret::on_enable() { ShootPose = &game_object(); }

void MobPlayerTurret::update() {
  if (!game_starter::CanStartGame) return;
  const float now = static_cast<float>(world().time().time);
  if (now > NextFire) {
    // Counted from now, not from the missed time, so a slow frame causes no burst: a shot at 1.05
    // s with RateFire 0.2 allows the next after 1.25 s.
    NextFire = now + RateFire;
    fire();
  }
}

void MobPlayerTurret::fire() {
  QuarnObjectPool* pool = QuarnObjectPool::instance.get();
  if (!pool) return;
  platform::GameObject* muzzle = ShootPose.get();
  if (!muzzle) muzzle = &game_object();
  const platform::Vec3 pos = muzzle->transform().position();
  const platform::Quat rot = muzzle->transform().rotation();
  // The muzzle is the turret itself unless the scene says otherwise: its
  // pose is read once, unless a hand-out moved it.
  const uint64_t mark = transform().chain_changes();
  Bullet = pool->SpawnPooledObj(kPoolProjectile, pos, rot);
  MuzzlePartiical = pool->SpawnPooledObj(kPoolMuzzleFlash, pos, rot);
  const bool same = muzzle == &game_object() && transform().chain_changes() == mark;
  play_pooled_sound(*pool, same ? pos : transform().position(), same ? rot : transform().rotation(), MyFireClip);
}

void MobPlayerTurret::reflect(platform::Fields& f) {
  f("ShootPose", ShootPose);
  f("RateFire", RateFire, platform::FieldRange{0, 1e4});
  f("NextFire", NextFire);
  f("Bullet", Bullet);
  f("MuzzlePartiical", MuzzlePartiical);
  f("MyFireClip", MyFireClip);
}
