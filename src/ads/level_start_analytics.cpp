/*
 * Reports a level's start only when its number equals the stored count, then moves the count on by
 * one.
 */
#include "ads/level_start_analytics.h"

#include "ads/analytics_event.h"
#include "state/game_manager.h"
#include "state/prefs.h"

void level_Start_analytics::start() {
  if (Get_Data_From_Server* client = Get_Data_From_Server::find()) server_script = client;
  int n = GameManager::level_no;
  const int s = prefs().get_int("level_start_count", 1);
  // Level 0 becomes 1 for the whole game, even if nothing is sent below.
  if (n <= 0) {
    n += 1;
    GameManager::level_no = n;
  }
  const std::string* code = account_code(server_script.get());
  if (n != s || !code) return;
  send_analytics_event(*code + "_Level_Start", "level_number", s);
  prefs().set_int("level_start_count", saturating_add(s, 1));
}
