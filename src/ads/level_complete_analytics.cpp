/*
 * Reports a level's completion when the scene starts or when the bound method is called, with both
 * paths sharing one stored count.
 */
#include "ads/level_complete_analytics.h"

#include "ads/analytics_event.h"
#include "state/game_manager.h"
#include "state/prefs.h"

namespace {
constexpr const char* kNextCompletion = "level_complete_count";
}

// A level is completed once "levels_unlocked" has passed it.
void level_complete_analytics::start() {
  if (Get_Data_From_Server* client = Get_Data_From_Server::find()) server_script = client;
  if (!server_script) return;
  const int n = GameManager::level_no;
  if (prefs().get_int("levels_unlocked", 1) > n) push_level_complete_data(n);
}

void level_complete_analytics::push_level_complete_data(int level_no) {
  if (!server_script)
    if (Get_Data_From_Server* client = Get_Data_From_Server::find()) server_script = client;
  const std::string* code = account_code(server_script.get());
  // Without an account code the count stays put, so the level can still be reported later.
  // Reporting level 5 stores 6, which also rules out levels 1 to 4.
  if (!code || level_no < prefs().get_int(kNextCompletion, 1)) return;
  send_analytics_event(*code + "_Level_Complete", "level_number", level_no);
  prefs().set_int(kNextCompletion, saturating_add(level_no, 1));
}
