/*
 * Builds each store's addresses in the constructor and copies those of the chosen store into the
 * statics the buttons read. The copy runs on awake and again on start, so among several components
 * the last to run decides.
 */
#include "ads/links.h"

#include "ads/store_links.h"
#include "platform/core/statics.h"
#include "platform/services/application.h"
#include "platform/services/services.h"

void links::reset_statics() {
  rate_us_link.clear();
  more_games_link.clear();
  more_games_link1 = store_link_settings().developer_page;
  privacy_link = store_link_settings().privacy_page;
}

links::links() {
  const StoreLinkSettings& s = store_link_settings();
  const platform::Application* app = platform::services().app;
  const std::string package = app ? app->package_identifier() : std::string();
  android_app_link = store_page(package);
  android_more_games = s.developer_page;
  ios_rate_app = s.ios_rate_app;
  ios_more_app = s.ios_more_app;
  // With a prefix ending in "?p=" and package "a.b", the listing ends in "?p=a.b&showAll=1"; a
  // prefix without a query gets "?showAll=1" instead.
  amazon_app_link = s.amazon_app_page_prefix + package;
  // The prefix already carries a query ("?p="), so the listing is one more parameter.
  amazon_more_games = amazon_app_link + (amazon_app_link.find('?') == std::string::npos ? "?" : "&") + "showAll=1";
}

void links::awake() { fill(true); }

void links::fill(bool at_creation) {
  if (plate_form == game_for::android) {
    rate_us_link = android_app_link;
    more_games_link = android_more_games;
    // Only the awake pass sets this one, so the start pass keeps a value assigned in between. The
    // amazon branch leaves it alone.
    if (at_creation) more_games_link1 = android_more_games;
  } else if (plate_form == game_for::amazon) {
    rate_us_link = amazon_app_link;
    more_games_link = amazon_more_games;
  }
  const platform::Application* app = platform::services().app;
  // Comes after the store branches because an iPhone overrides whatever `plate_form` chose, on
  // both passes.
  if (app && app->platform() == platform::RuntimePlatform::IPhone) {
    const std::string& prefix = store_link_settings().ios_app_page_prefix;
    rate_us_link = prefix + ios_rate_app;
    more_games_link = prefix + ios_more_app;
    more_games_link1 = more_games_link;
  }
}

void links::reflect(platform::Fields& f) {
  f("plate_form", plate_form);
  f("android_app_link", android_app_link);
  f("android_more_games", android_more_games);
  f("ios_rate_app", ios_rate_app);
  f("ios_more_app", ios_more_app);
  f("amazon_app_link", amazon_app_link);
  f("amazon_more_games", amazon_more_games);
}

DM_STATICS(links)
