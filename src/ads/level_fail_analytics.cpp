/*
 * Sends one failure event per start of the component, numbered from a stored count kept separately
 * for each level.
 */
#include "ads/level_fail_analytics.h"

#include <string>

#include "ads/analytics_event.h"
#include "state/game_manager.h"
#include "state/prefs.h"

void Level_Fail_Analytics::start() {
  const int n = GameManager::level_no;
  if (n > 5) return;
  if (Get_Data_From_Server* client = Get_Data_From_Server::find()) server_script = client;
  const std::string* code = account_code(server_script.get());
  if (!code) return;
  const std::string key = "level_no_" + std::to_string(n) + "_fail_count";
  // The stored value is the number to send next: the first failure sends 1 and stores 2.
  const int f = prefs().get_int(key, 1);
  send_analytics_event(*code + "_Level_no_" + std::to_string(n), "_Fail_count_is", f);
  prefs().set_int(key, saturating_add(f, 1));
}
