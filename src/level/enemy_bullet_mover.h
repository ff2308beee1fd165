#pragma once
// The player's projectile: flies straight along its own forward axis and
// goes back to pool 0 on any trigger contact or when its lifetime is up.
#include "platform/core/world.h"

class enemy_bullet_mover : public platform::Component {
  DM_COMPONENT(enemy_bullet_mover)

  float damage = 200;  // one hit kills; kept for the scene data
  float speed = 10;
  float Removaltime = 2;

  void on_enable() override;
  void update() override;
  void on_trigger_enter(platform::GameObject& other) override;

  void reflect(platform::Fields& f) override {
    f("damage", damage);
    f("speed", speed, platform::FieldRange{0, 1e4});
    f("Removaltime", Removaltime, platform::FieldRange{0, 1e4});
  }

 private:
  float deadline_ = 0;  // game time
  void recycle();
};
