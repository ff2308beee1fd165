#pragma once
// An enemy released by a spawner: runs to one of the level's target points,
// over the navigation mesh or straight at it. Reaching the point loses the
// level; one projectile hit kills it and sends it back to the pool.
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/world.h"

namespace platform {
class NavigationAgent;
}

class MobEnemyController : public platform::Component {
  DM_COMPONENT(MobEnemyController)

  // Within this distance of its target point the enemy has caught the character.
  static constexpr float kReachDistance = 0.2f;

  bool isMoveToWords = false;  // straight at the target instead of over the mesh
  platform::Ref<platform::NavigationAgent> MyAgent;
  platform::Ref<platform::GameObject> MovementTarget;
  platform::Ref<platform::GameObject> TargetPlayer;
  platform::Ref<platform::GameObject> ads_obj;
  float Speed = 10;  // units per second, straight movers only
  std::vector<std::shared_ptr<platform::AudioClip>> MyDeathClip;

  // The loss interstitial has been asked for in this level; the level start clears it.
  static inline bool Called = false;
  static void reset_statics() { Called = false; }

  void on_enable() override;
  void update() override;

  void OffMe();
  // Virtual so a test double can count the requests.
  virtual void show_ad_without_date_checker(int Pr_InitType);

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  void reached_target();
};
