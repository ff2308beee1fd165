/*
 * Moves an enemy toward its target point each frame and handles the two ways its run can end.
 * Coming within reach stops game time, opens the fail panel found through the character, and asks
 * for an ad. Being killed goes through OffMe, which takes a sound and an effect from the pool and
 * then gives the enemy back to it. The flag guarding the ad request is shared by the whole class,
 * not held per enemy.
 */
#include "level/mob_enemy_controller.h"

#include "level/mob_player_movement.h"
#include "level/pooled_sound.h"
#include "level/quarn_object_pool.h"
#include "platform/navigation/navigation_agent.h"
#include "state/ad_forward.h"
#include "platform/core/statics.h"

using platform::GameObject;

namespace {
constexpr int kLevelEndInterstitial = 4;  // INTERSTITIALTYPE LevelEndInterstitial
}  // namespace

// Straight movers skip the agent lookup. When no object has the ads tag, the reference already
// held is kept.
void MobEnemyController::on_enable() {
  if (!isMoveToWords) MyAgent = game_object().get_component<platform::NavigationAgent>();
  if (GameObject* ads = world().find_with_tag("ads_obj")) ads_obj = ads;
}

void MobEnemyController::update() {
  GameObject* target = MovementTarget.get();
  if (!target) return;  // idle: never released
  const platform::Vec3 goal = target->transform().position();

  if (isMoveToWords) {
    // Speed times frame time: at Speed 10 and a frame of 0.02 s the step is 0.2 units.
    const float step = Speed * world().time().delta_time;
    transform().set_position(platform::move_towards(transform().position(), goal, step));
  } else if (platform::NavigationAgent* agent = MyAgent.get();
             agent && agent->enabled() && game_object().active_in_hierarchy()) {
    // Every frame, so the enemy follows a target that moves with the character.
    agent->set_destination(goal);
  }

  // Frame updates go on at time scale 0, so an enemy standing at its point
  // keeps the game stopped and the fail panel open.
  if (platform::distance(goal, transform().position()) < kReachDistance) reached_target();
}

// Runs again on each frame the enemy stays within reach, so what happens here must bear repeating;
// only the ad request needs a guard.
void MobEnemyController::reached_target() {
  world().set_time_scale(0);
  if (GameObject* player = TargetPlayer.get())
    if (auto* movement = player->get_component<MobPlayerMovement>())
      if (GameObject* panel = movement->LevelfailPanel.get()) panel->set_active(true);
  // Static, so when several enemies arrive the first one asks and the rest do not.
  if (!Called) {
    Called = true;
    show_ad_without_date_checker(kLevelEndInterstitial);
  }
}

// The pose is copied before anything is spawned, and recycling comes last because it gives away
// the object this code runs on. Without a pool nothing happens and the enemy stays in play.
void MobEnemyController::OffMe() {
  QuarnObjectPool* pool = QuarnObjectPool::instance.get();
  if (!pool) return;
  const platform::Vec3 pos = transform().position();
  const platform::Quat rot = transform().rotation();
  // An empty list has no valid index to draw; three clips give picks 0 to 2.
  if (!MyDeathClip.empty()) {
    const int pick = world().random().range(0, static_cast<int>(MyDeathClip.size()));
    play_pooled_sound(*pool, pos, rot, MyDeathClip[pick]);
  }
  pool->SpawnPooledObj(kPoolDeathEffect, pos, rot);
  pool->RecyclePooledObj(kPoolEnemy, &game_object());
}

void MobEnemyController::show_ad_without_date_checker(int Pr_InitType) {
  request_interstitial(ads_obj.get(), Pr_InitType, false);
}

void MobEnemyController::reflect(platform::Fields& f) {
  f("isMoveToWords", isMoveToWords);
  f("MyAgent", MyAgent);
  f("MovementTarget", MovementTarget);
  f("TargetPlayer", TargetPlayer);
  f("ads_obj", ads_obj);
  f("Speed", Speed, platform::FieldRange{0, 1000});
  f("MyDeathClip", MyDeathClip);
}

void MobEnemyController::bind(platform::Methods& m) {
  m("OffMe", &MobEnemyController::OffMe);
  m("show_ad_without_date_checker", &MobEnemyController::show_ad_without_date_checker);
}

DM_STATICS(MobEnemyController)
