#pragma once
// A spawner along the path: quiet until the character is within 25 units,
// then releases a pooled enemy every SpawnRate seconds of game time, and
// switches itself off for good once the character is within 10 units.
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/core/world.h"

class EnemySpawner : public platform::Component {
  DM_COMPONENT(EnemySpawner)

  // Releases happen while the character is strictly between these distances.
  static constexpr float kOffDistance = 10;
  static constexpr float kWakeDistance = 25;

  platform::Ref<platform::GameObject> SpawnPose;
  float SpawnRate = 0;  // at 0 a spawner in range releases every frame
  float NextSpawn = 0;
  std::shared_ptr<platform::AudioClip> MySpawnClip;
  platform::Ref<platform::GameObject> player;

  void on_enable() override;
  void update() override;
  static void reset_statics();

  void reflect(platform::Fields& f) override;

 private:
  void release();
  // Where the spawner stands, read again only when its chain of transforms changed.
  platform::Vec3 place_{};
  uint64_t place_mark_ = 0;
  bool place_known_ = false;
  platform::Vec3 place();
  // Where the character stands, shared by the spawners of a frame and read
  // again only when its chain of transforms changed.
  static platform::Vec3 player_position(const platform::GameObject& p);
};
