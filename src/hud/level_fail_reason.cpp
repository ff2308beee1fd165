/*
 * Each update either records how far the player has come along z or, once the failure panel is
 * active in the hierarchy, turns that record into a term for the hint. A non-empty reason_ stops
 * all later work.
 */
#include "hud/level_fail_reason.h"

#include "level/game_starter.h"
#include "level/mob_player_movement.h"

void LevelFailReason::update() {
  if (!reason_.empty()) return;
  MobPlayerMovement* player = player_.get();
  // Clearing tracking_ makes the next follow start from the new player's own z, not the old best.
  if (!player || !player->game_object().active_in_hierarchy()) {
    player_ = {};
    tracking_ = false;
    if (platform::GameObject* tagged = world().find_with_tag("Player"))
      if (auto* m = tagged->get_component<MobPlayerMovement>()) player_ = m;
    player = player_.get();
  }
  platform::GameObject* panel = fail_panel.get();
  if (panel && panel->active_in_hierarchy()) {
    decide(player);
    return;
  }
  if (player) follow(*player);
}

void LevelFailReason::follow(MobPlayerMovement& player) {
  if (!game_starter::CanStartGame) return;
  const float z = player.transform().position().z;
  // With a step of 0.5 and a best of 10.0, z 10.4 keeps the timer running and 10.5 resets it.
  if (!tracking_ || z >= best_z_ + progress_step) {
    tracking_ = true;
    best_z_ = z;
    still_for_ = 0;
    return;
  }
  still_for_ += world().time().delta_time;  // game time: a pause is not standing still
}

void LevelFailReason::decide(const MobPlayerMovement* player) {
  // Standing still outranks having no upgrade when both hold.
  if (tracking_ && still_for_ >= stuck_seconds)
    reason_ = kStuck;
  else if (player && player->UpgradeNumber == 0)
    reason_ = kNoUpgrade;
  else
    reason_ = kCaught;
  if (platform::LocalizedText* label = hint.get()) label->set_term(reason_);
}

void LevelFailReason::reflect(platform::Fields& f) {
  f("fail_panel", fail_panel);
  f("hint", hint);
  f("stuck_seconds", stuck_seconds, platform::FieldRange{0, 60});
  f("progress_step", progress_step, platform::FieldRange{0, 100});
}
