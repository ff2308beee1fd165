#pragma once
// Every short-lived object of a level (projectiles, enemies, effects, sound
// emitters) is made here once, before the first frame, and handed out in
// turn. The pool never grows: past its size it takes the oldest object again.
#include <vector>

#include "platform/core/world.h"

// Fixed kinds, by registry index.
enum PoolKind : int {
  kPoolProjectile = 0,
  kPoolEnemy = 1,
  kPoolDeathEffect = 2,
  kPoolMuzzleFlash = 3,
  kPoolSoundEmitter = 4,
};

struct MultiDimensionalPool {
  platform::Ref<platform::GameObject> template_;  // "template" in the scene data
  std::vector<platform::Ref<platform::GameObject>> template2;
  int poolSize = 0;
  int nextActive = 0;
  std::vector<platform::Ref<platform::GameObject>> pooledObjs;
  bool reported_empty = false;  // a hand-out from an empty kind is logged once

  void reflect(platform::Fields& f) {
    f("template", template_);
    f("template2", template2);
    f("poolSize", poolSize, platform::FieldRange{0, 10000});
    f("nextActive", nextActive);
    f("pooledObjs", pooledObjs);
  }
};

class QuarnObjectPool : public platform::Component {
  DM_COMPONENT(QuarnObjectPool)

  static inline platform::Ref<QuarnObjectPool> instance;
  static void reset_statics() { instance.reset(); }

  platform::Ref<platform::GameObject> myTransform;
  std::vector<MultiDimensionalPool> objRegistry;

  void awake() override;
  void start() override;

  // The next object of the kind, active and placed; nullptr for an unknown or empty kind.
  platform::GameObject* SpawnPooledObj(int objRegIndex, platform::Vec3 spawnPosition, platform::Quat spawnRotation);
  // Parks obj under the pool, inactive; nullptr when obj is not of that kind.
  platform::GameObject* RecyclePooledObj(int objRegIndex, platform::GameObject* obj);

  void reflect(platform::Fields& f) override {
    f("myTransform", myTransform);
    f("objRegistry", objRegistry);
  }

 private:
  // Where each pooled object sits in objRegistry, by its handle's slot, so
  // a return finds it without a walk over its kind; checked against the
  // list on every use (the list is scene data and may be edited), a miss
  // walks the list as before.
  struct Seat {
    int kind = -1;
    int index = -1;
  };
  std::vector<Seat> seats_;
  void seat(int kind, int index);
};
