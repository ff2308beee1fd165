#pragma once
// A turret on the character: while the level runs, fires straight ahead
// every RateFire seconds of game time, taking a projectile, a muzzle flash
// and a sound emitter from the level's pool.
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/core/world.h"

class MobPlayerTurret : public platform::Component {
  DM_COMPONENT(MobPlayerTurret)

  platform::Ref<platform::GameObject> ShootPose;
  float RateFire = 0.2f;
  float NextFire = 0;
  platform::Ref<platform::GameObject> Bullet;
  platform::Ref<platform::GameObject> MuzzlePartiical;
  std::shared_ptr<platform::AudioClip> MyFireClip;

  void on_enable() override;
  void update() override;

  void reflect(platform::Fields& f) override;

 private:
  void fire();
};
