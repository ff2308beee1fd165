/*
 * Prepares the first launch and loads scene "1" in the background. awake picks the starting coins,
 * start deals with consent, fills in missing preferences and begins the load, and now_start lets
 * the loaded scene take over. Consent and loading run independently: answering the dialog sets up
 * ads and shows the loading panel, but does not release the scene.
 */
#include "menus/preloadingscene.h"

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/services/ad_network.h"
#include "platform/services/application.h"
#include "platform/services/services.h"
#include "state/ad_forward.h"
#include "state/by_name.h"
#include "state/camera_sound.h"
#include "state/game_manager1.h"
#include "state/prefs.h"

namespace {

constexpr const char* kFirstScene = "1";

// Writing only missing keys lets the defaults run on every launch without resetting the player's
// progress.
void int_if_missing(const char* key, int value) {
  if (!prefs().has_key(key)) prefs().set_int(key, value);
}
void float_if_missing(const char* key, float value) {
  if (!prefs().has_key(key)) prefs().set_float(key, value);
}
void string_if_missing(const char* key, std::string_view value) {
  if (!prefs().has_key(key)) prefs().set_string(key, value);
}

}  // namespace

// Runs ahead of start, which needs default_coins for "total_coins". A development build gives
// 999999, or 20 with doNotIncreaseCoins set; otherwise, or without an application service, it is
// 10. An existing balance is not changed.
void preloadingscene::awake() {
  const platform::Application* app = platform::services().app;
  if (app && app->is_development_build()) {
    can_ignour_country = true;
    default_coins = doNotIncreaseCoins ? 20 : 999999;
  } else {
    can_ignour_country = false;
    default_coins = 10;
  }
}

void preloadingscene::start() {
  // Tests that an answer exists, not what it was, so a saved refusal of 0 also skips the dialog.
  if (prefs().has_key("PlayerConsent")) {
    if (platform::GameObject* d = dialog.get()) d->set_active(false);
    consent_taken();
  } else if (platform::GameObject* d = dialog.get()) {
    // The player answers whenever they like; nothing waits for it.
    d->set_active(true);
  }
  ignore_country = can_ignour_country;
  set_player_prefs();

  asyncOperation = world().load_scene_async(kFirstScene);
  // Holds the scene back until now_start. The flag is used instead of a plain false so that a
  // release asked for before the load began still counts.
  asyncOperation->allow_activation = release_requested_;
}

// The answer is passed to the ad network before consent_taken asks for ads to be initialized; that
// order has to stay.
void preloadingscene::yes_consent(bool temp) {
  platform::AdMetaData gdpr("gdpr");
  gdpr.set("consent", temp ? "true" : "false");
  if (platform::AdNetwork* network = platform::services().ads) network->set_metadata(gdpr);
  prefs().set_int("PlayerConsent", temp ? 1 : 0);

  if (platform::GameObject* d = dialog.get()) d->set_active(false);
  consent_taken();
  play_camera_sound("Click");
}

void preloadingscene::consent_taken() {
  call_ad_manager(ads_obj.get(), "InitializeAds");
  start_loading();
}

void preloadingscene::start_loading() {
  if (platform::GameObject* panel = loading_panel.get()) panel->set_active(true);
}

// The order is the one the first launch has always written; each value is
// created only when missing, except the first weapon, owned on every start.
void preloadingscene::set_player_prefs() {
  for (int level = 1; level <= 5; ++level)
    int_if_missing(("level_no_" + std::to_string(level) + "_fail_count").c_str(), 1);
  // 61 zeros give positions 0 to 60 in each of the three strings.
  const std::string no_stars(61, '0');
  string_if_missing("stars_value1", no_stars);
  string_if_missing("stars_value2", no_stars);
  string_if_missing("stars_value3", no_stars);
  int_if_missing("tutorial", 0);
  prefs().set_int("weapons_unlocked_1", 1);
  int_if_missing("Admob_ad_count", 1);
  int_if_missing("Ostrel_ad_count", 1);
  int_if_missing("Home_ad_count", 1);
  int_if_missing("Reward_ad_count", 1);
  int_if_missing("level_start_count", 1);
  int_if_missing("consent", -1);
  string_if_missing("which_country", "");
  float_if_missing("fake_loading_time_factor", 6.0f);
  int_if_missing("total_coins", default_coins);
  float_if_missing("level_end_total_fps", 60.0f);
  int_if_missing("air_strike_count", 2);
  int_if_missing("medic_pack_count", 3);
  // The menu's exit asks its rating question on -1 and goes straight to the rating panel on 1.
  int_if_missing("yes_no_rate_us", can_show_direct_rate_us ? 1 : -1);
  // A new default also goes into GameManager1, so it applies at once; a volume that was already
  // saved is not copied here.
  if (!prefs().has_key("sound_value")) {
    prefs().set_float("sound_value", 0.5f);
    GameManager1::sound_volume = 0.5f;
    platform::log_info("dddd");
  }
  if (!prefs().has_key("music_value")) {
    prefs().set_float("music_value", 0.5f);
    GameManager1::music_volume = 0.5f;
  }
  int_if_missing("grenade_count", 2);
  int_if_missing("tut", 0);
  int_if_missing("rate_us_pressed", 0);
  float_if_missing("sen_value", 0.5f);

  // Redrawn after all the defaults are written, so labels such as coins do not show a missing
  // value.
  std::vector<platform::Component*> labels;
  components_by_type("show_values", labels);
  for (platform::Component* label : labels) world().call_method(label, "show");
}

// Works on either side of start: the flag covers a call made before the load exists, the second
// line one already under way.
void preloadingscene::now_start() {
  release_requested_ = true;
  if (asyncOperation) asyncOperation->allow_activation = true;
}

void preloadingscene::reflect(platform::Fields& f) {
  f("can_show_direct_rate_us", can_show_direct_rate_us);
  f("can_ignour_country", can_ignour_country);
  f("doNotIncreaseCoins", doNotIncreaseCoins);
  f("ads_obj", ads_obj);
  f("loading_panel", loading_panel);
  f("dialog", dialog);
  f("default_coins", default_coins);
}

void preloadingscene::bind(platform::Methods& m) {
  m("yes_consent", &preloadingscene::yes_consent);
  m("consent_taken", &preloadingscene::consent_taken);
  m("start_loading", &preloadingscene::start_loading);
  m("set_player_prefs", &preloadingscene::set_player_prefs);
  m("now_start", &preloadingscene::now_start);
}

DM_STATICS(preloadingscene)
