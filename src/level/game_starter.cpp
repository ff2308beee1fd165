/*
 * Takes a level from its start panel to play. awake() sets up the panels, on_enable() resets the
 * shared flags and the time scale, and start() publishes the level number and asks for the path.
 * Nothing gated by CanStartGame runs until start_the_game() has chosen a character and raised the
 * flag.
 */
#include "level/game_starter.h"

#include <string>

#include "ads/banner_handler_script.h"
#include "level/levels_info.h"
#include "level/mob_enemy_controller.h"
#include "level/move_in_forward_with_player.h"
#include "platform/core/log.h"
#include "state/ad_forward.h"
#include "state/game_data.h"
#include "state/game_manager.h"
#include "state/prefs.h"
#include "platform/core/statics.h"

namespace {

// Gives a save without progress level 1 and leaves an existing value alone.
void ensure_levels_unlocked() {
  if (!prefs().has_key("levels_unlocked")) prefs().set_int("levels_unlocked", 1);
}

}  // namespace

void game_starter::awake() {
  ads_obj = world().find_with_tag("ads_obj");
  if (platform::GameObject* p = start_panel.get(); p && !p->active_in_hierarchy()) p->set_active(true);
  if (platform::GameObject* p = IngamePanel.get()) p->set_active(false);
}

void game_starter::on_enable() {
  // This level's loss interstitial may fire once again.
  MobEnemyController::Called = false;
  ensure_levels_unlocked();
  // The flag is static and outlives the scene, so a value raised by the previous level has to be
  // lowered here.
  CanStartGame = false;
  world().set_time_scale(1);
}

void game_starter::start() {
  ensure_levels_unlocked();
  // Read without a default, which is why the key is ensured just above. level_no is set before
  // CreatePath() and also picks the enemy speed in EnemySpawner.
  GameManager::level_no = prefs().get_int("levels_unlocked");
  if (LevelsInfo* info = MyLevelInfoScript.get()) info->CreatePath();
}

void game_starter::start_the_game() {
  // Later calls do nothing, so a second tap cannot restart the sequence or switch characters.
  if (once_called) return;
  // The level takes the start panel's banner over: its poll stops.
  if (platform::GameObject* p = start_panel.get())
    if (auto* banner = p->get_component<BannerHandlerScript>()) banner->CanDoCHeck = false;

  once_called = true;
  if (platform::GameObject* p = start_panel.get()) p->set_active(false);
  world().set_time_scale(1);
  if (platform::GameObject* p = IngamePanel.get()) p->set_active(true);

  // All characters go off first, so that only the equipped one is on afterwards, whatever the
  // scene had active.
  for (auto& character : Player)
    if (character) character->set_active(false);

  int weapon = game_data::Instance()->ist_weapon_no();
  const int count = static_cast<int>(Player.size());
  if (weapon < 0 || weapon >= count || !Player[weapon]) {
    // A saved weapon number this level has no character for: play the first weapon.
    platform::log_error("No character for weapon " + std::to_string(weapon) + "; playing weapon 1");
    // With three characters, a saved 5 becomes index 1. The range is tested again below because a
    // level with fewer than two characters has no index 1; then none is switched on.
    weapon = 1;
  }
  if (weapon < count && Player[weapon]) {
    if (MoveInForwardWithPlayer* follow = MoveInForwardScript.get()) follow->target = Player[weapon];
    Player[weapon]->set_active(true);
  }
  // Raised last, once the character and the follower's target are in place, since movement and
  // spawners act as soon as they see it.
  CanStartGame = true;
}

// Differs from the variant below only in the last argument, which is true here.
void game_starter::show_ad_with_date_checker(int Pr_InitType) {
  request_interstitial(ads_obj.get(), Pr_InitType, true);
}

void game_starter::show_ad_without_date_checker(int Pr_InitType) {
  request_interstitial(ads_obj.get(), Pr_InitType, false);
}

// Does nothing, but stays bound by name below, as does Hide_Banner().
void game_starter::Show_Banner(int) {}
void game_starter::Hide_Banner() {}

void game_starter::reflect(platform::Fields& f) {
  f("Player", Player);
  f("once_called", once_called);
  f("ads_obj", ads_obj);
  f("IngamePanel", IngamePanel);
  f("start_panel", start_panel);
  f("MyLevelInfoScript", MyLevelInfoScript);
  f("MoveInForwardScript", MoveInForwardScript);
}

void game_starter::bind(platform::Methods& m) {
  m("start_the_game", &game_starter::start_the_game);
  m("show_ad_with_date_checker", &game_starter::show_ad_with_date_checker);
  m("show_ad_without_date_checker", &game_starter::show_ad_without_date_checker);
  m("Show_Banner", &game_starter::Show_Banner);
  m("Hide_Banner", &game_starter::Hide_Banner);
}

DM_STATICS(game_starter)
