#include "state/game_manager.h"

#include "state/by_name.h"
#include "platform/core/statics.h"

void GameManager::reset_statics() {
  EnemiesTdm = 40;
  SoldiersKilledByPlayerTDM = 0;
  ModeNum = 0;
  weapon_upgrade_no = 0;
  level_no = 1;
  ChapterNum = 1;
  humvee_destroyed = 0;
  heli_destroyed = 0;
  soldier_killed = 0;
  player_killed = 0;
  waves_completed = false;
  head_shot_count = 0;
  game_end_bool = false;
  MapSelected = 0;
  SensitivityNew = 2.0f;
  PlayerSpeed = 19.0f;
}

void GameManager::awake() { game_end_bool = false; }

void GameManager::on_enable() {
  soldier_killed = 0;
  player_killed = 0;
}

void GameManager::start() {
  humvee_destroyed = 0;
  heli_destroyed = 0;
  soldier_killed = 0;
  head_shot_count = 0;
  waves_completed = false;
}

// Once an end has been processed the outcome stands: a later end call must
// not rewrite the status that the pending report will send.
void GameManager::game_won_called() {
  game_end_bool = true;
  if (!game_end_called) is_game_status = true;
  call_game_end();
}

void GameManager::game_lost_called() {
  if (!game_end_called) is_game_status = false;
  game_end_bool = true;
  call_game_end();
}

// A death of the player is a loss but not a recorded game end.
void GameManager::player_dead() {
  if (!game_end_called) is_game_status = false;
  call_game_end();
}

void GameManager::CallGameWon() {
  if (platform::Component* gui = component_by_type(game_object(), "InGameGUI"))
    world().call_method(gui, "game_is_ended", true);
}

void GameManager::call_game_end() {
  if (game_end_called) return;
  game_end_called = true;
  invoke("send_msg_for_game_end", 0.4f);
  // The game-end sound object is optional, and so is an answer from it.
  if (platform::GameObject* snd = world().find_with_tag("interactive_sound"))
    world().send_message(snd, is_game_status ? "play_mission_accomplished" : "play_generic_mission_fail", {}, false);
}

void GameManager::send_msg_for_game_end() { world().send_message(&game_object(), "game_is_ended", is_game_status); }

void GameManager::reflect(platform::Fields& f) {
  f("game_end_called", game_end_called);
  f("is_game_status", is_game_status);
}

void GameManager::bind(platform::Methods& m) {
  m("game_won_called", &GameManager::game_won_called);
  m("game_lost_called", &GameManager::game_lost_called);
  m("player_dead", &GameManager::player_dead);
  m("CallGameWon", &GameManager::CallGameWon);
  m("call_game_end", &GameManager::call_game_end);
  m("send_msg_for_game_end", &GameManager::send_msg_for_game_end);
}

DM_STATICS(GameManager)
