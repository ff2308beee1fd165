/*
 * Maps a kind to a preference key and an event suffix, sends the stored count under the account's
 * name, then stores the next one.
 */
#include "ads/ads_count_analytics.h"

#include "ads/analytics_event.h"
#include "state/prefs.h"

void Ads_Count_Analytics::start() {
  if (Get_Data_From_Server* client = Get_Data_From_Server::find()) server_script = client;
}

void Ads_Count_Analytics::Push_Ad_Data(const std::string& kind) {
  if (!server_script) start();
  const std::string* code = account_code(server_script.get());
  const char* key = nullptr;
  const char* suffix = nullptr;
  if (kind == "admob") {
    key = "Admob_ad_count", suffix = "_For_Admob";
  } else if (kind == "ostrel") {
    key = "Ostrel_ad_count", suffix = "_For_Ostrel";
  } else if (kind == "home") {
    key = "Home_ad_count", suffix = "_For_Home";
  } else if (kind == "reward") {
    key = "Reward_ad_count", suffix = "_For_Reward";
  }
  // Without a client the count stays put, so numbers are used up only by events passed on.
  if (!key || !code) return;
  // The first "home" impression sends 1 and stores 2.
  const int c = prefs().get_int(key, 1);
  send_analytics_event(*code + suffix, "_Ad_count", c);
  prefs().set_int(key, saturating_add(c, 1));
}
