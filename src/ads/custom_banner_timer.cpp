/*
 * Runs the house banner strip as a routine that draws a game, shows it and waits. Activation fills
 * the game arrays and subscribes to the ad manager's show and hide events, which start and stop
 * the rotation. Called and rotation_ together keep a single rotation going, and shown_ remembers
 * which slot the player really sees, so that a tap opens that game.
 */
#include "ads/custom_banner_timer.h"

#include "ads/ad_checks.h"
#include "ads/ad_manager.h"
#include "ads/campaign_list.h"
#include "ads/get_data_from_server.h"
#include "ads/store_links.h"
#include "platform/core/log.h"

namespace {
constexpr float kRotation = 6.0f;  // seconds of game time per game
}

void custom_banner_timer::awake() {
  game_object().set_tag("custom_banner_timer");
  ads_obj = world().find_with_tag("ads_obj");
}

void custom_banner_timer::on_enable() {
  cut_house_icons(MyIcons, game_images);
  platform::log_info("====MyText =======  " + display_safe_text(MyTextFile ? MyTextFile->text : std::string()));
  // The built-in pictures, names and links have to be in place before copy_downloaded_games runs
  // below, because the downloaded games are laid over them. In the reverse order the built-in list
  // would overwrite the downloads.
  parse_house_list(MyTextFile.get(), game_names, games_links);
  Get_Data_From_Server* client = Get_Data_From_Server::find();
  server_script = client;
  AdManager::On_Hide_Custom_Banner.connect<&custom_banner_timer::close_btn_banner>(this);
  AdManager::On_Show_Custom_Banner.connect<&custom_banner_timer::on_btn_banner>(this);
  if (client) copy_downloaded_games(*client, game_images, games_links, game_names);
  platform::log_info("OnEnable");
  if (CanShowCustomBanner) on_btn_banner();
}

void custom_banner_timer::start() {
  // Hides the strip offline even when on_enable left it alone because CanShowCustomBanner was
  // false.
  if (!internet_reachable()) {
    Called = false;
    stop_rotation();
    disable_all();
  }
}

void custom_banner_timer::on_disable() {
  // Cleared so that the next activation can start a rotation; otherwise on_btn_banner would return
  // early as if one were still running.
  Called = false;
  AdManager::On_Hide_Custom_Banner.disconnect<&custom_banner_timer::close_btn_banner>(this);
  AdManager::On_Show_Custom_Banner.disconnect<&custom_banner_timer::on_btn_banner>(this);
}

void custom_banner_timer::stop_rotation() {
  if (rotation_) stop_routine(rotation_);
  rotation_ = {};
}

void custom_banner_timer::on_btn_banner() {
  if (internet_reachable() && !ads_removed() && CanShowCustomBanner) {
    // A repeated show event leaves the running rotation and its current game alone instead of
    // restarting the six seconds.
    if (Called) return;
    Called = true;
    platform::log_info("CallingDisabling   1");
    stop_rotation();
    rand = world().ads_random().range(1, kHouseSlots);
    if (is_active_and_enabled()) rotation_ = start_routine(assign_random_game());
    return;
  }
  Called = false;
  stop_rotation();
  disable_all();
}

void custom_banner_timer::close_btn_banner() {
  Called = false;
  stop_rotation();
  disable_all();
}

void custom_banner_timer::disable_all() {
  platform::log_info("CallingDisabling   ");
  if (platform::GameObject* strip = banner_obj.get())
    strip->set_active(false);
  else if (debug_build())
    platform::log_error("Banner obj not assigned");
}

// The game on the strip, not the last draw: after a draw that found nothing
// to show the strip still shows the game before.
void custom_banner_timer::open_link() {
  // Slot 0 means no game has been shown yet, so a tap then does nothing.
  if (shown_ > 0) open_address(games_links[static_cast<size_t>(shown_)]);
}

platform::Routine custom_banner_timer::assign_random_game() {
  const std::string own = own_store_page();
  for (;;) {
    if (platform::GameObject* strip = banner_obj.get()) {
      strip->set_active(true);
      // Every game being this one ends the draw with nothing new to show.
      const int drawn = draw_other_game(world().ads_random(), 1, kHouseSlots, games_links, own);
      // A draw of 0 leaves the icon, the name and shown_ as they were, and the strip keeps its
      // earlier game until the next round.
      if (drawn > 0) {
        rand = drawn;
        if (const auto& picture = game_images[static_cast<size_t>(rand)]) {
          if (platform::Image* i = icon.get()) i->sprite = picture;
          if (platform::Text* t = game_name.get())
            assign_display_safe_text(t->text, game_names[static_cast<size_t>(rand)]);
          // Set only once the slot is known to have a picture. A slot without one changes nothing
          // on the strip, so open_link must not follow rand, which has already moved on.
          shown_ = rand;
        }
      }
    } else if (debug_build()) {
      platform::log_error("Banner obj not assigned");
    }
    // Reached on every pass, also when the strip is unset or the draw found nothing; without this
    // wait the endless loop would never give control back.
    co_await platform::wait_seconds(kRotation);
  }
}

void custom_banner_timer::reflect(platform::Fields& f) {
  f("MyTextFile", MyTextFile);
  f("MyIcons", MyIcons);
  f("CanShowCustomBanner", CanShowCustomBanner);
  f("banner_obj", banner_obj);
  f("icon", icon);
  f("game_name", game_name);
  f("game_images", game_images);
  f("game_names", game_names);
  f("games_links", games_links);
  f("rand", rand);
  f("server_script", server_script);
  f("ads_obj", ads_obj);
  f("Called", Called);
}

void custom_banner_timer::bind(platform::Methods& m) {
  m("on_btn_banner", &custom_banner_timer::on_btn_banner);
  m("close_btn_banner", &custom_banner_timer::close_btn_banner);
  m("disable_all", &custom_banner_timer::disable_all);
  m("open_link", &custom_banner_timer::open_link);
}
