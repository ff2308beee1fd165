#include "ads/native_icon_ad.h"

#include "ads/ad_checks.h"
#include "ads/campaign_list.h"
#include "ads/get_data_from_server.h"
#include "ads/store_links.h"
#include "platform/core/log.h"

namespace {
constexpr float kRotation = 2.0f;  // seconds of game time per game
}

void native_icon_ad::on_enable() {
  if (!internet_reachable()) {
    game_object().set_active(false);
    return;
  }
  cut_house_icons(MyIcons, game_images);
  parse_house_list(MyTextFile.get(), game_names, games_links);
  Get_Data_From_Server* client = Get_Data_From_Server::find();
  server_script = client;
  if (client && !server_games_off) copy_downloaded_games(*client, game_images, games_links, game_names);
  shown_ = 0;
  start_routine(assign_random_game());
}

void native_icon_ad::start() { server_script = Get_Data_From_Server::find(); }

platform::Routine native_icon_ad::assign_random_game() {
  const std::string own = own_store_page();
  for (;;) {
    rand = world().ads_random().range(1, kHouseSlots);
    // A slot without a picture stops the icon until the next activation.
    if (!game_images[static_cast<size_t>(rand)]) co_return;
    if (platform::Image* i = icon.get()) {
      // For this game itself the game before stays on screen.
      if (games_links[static_cast<size_t>(rand)] != own) {
        i->sprite = game_images[static_cast<size_t>(rand)];
        if (platform::Text* t = game_name.get()) assign_display_safe_text(t->text, game_names[static_cast<size_t>(rand)]);
        shown_ = rand;
      }
    } else if (debug_build()) {
      platform::log_error("Icon or game name " + game_object().name() + " is not assigned");
    }
    co_await platform::wait_seconds(kRotation);
  }
}

// The game on screen: after a draw that hit this game the icon still shows
// the one before, and that is what the player tapped.
void native_icon_ad::open_link() {
  if (shown_ > 0) open_address(games_links[static_cast<size_t>(shown_)]);
}

void native_icon_ad::open_sponsored_link() { open_address(store_link_settings().ad_network_privacy_page); }

void native_icon_ad::reflect(platform::Fields& f) {
  f("MyTextFile", MyTextFile);
  f("MyIcons", MyIcons);
  f("server_games_off", server_games_off);
  f("icon", icon);
  f("game_name", game_name);
  f("game_images", game_images);
  f("game_names", game_names);
  f("games_links", games_links);
  f("server_script", server_script);
  f("rand", rand);
}

void native_icon_ad::bind(platform::Methods& m) {
  m("open_link", &native_icon_ad::open_link);
  m("open_sponsored_link", &native_icon_ad::open_sponsored_link);
}
