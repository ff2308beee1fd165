/*
 * Handles a button that leads to a random promoted game. start finds the promotion client, and
 * open_top_new_game asks it for a link at the moment of the press, falling back to a fixed link
 * when there is no client or no address.
 */
#include "ads/top_new_games.h"

#include "ads/ad_checks.h"
#include "ads/get_data_from_server.h"
#include "ads/house_games.h"
#include "ads/links.h"
#include "ads/store_links.h"

void Top_new_games::start() {
  if (!internet_reachable()) {
    game_object().set_active(false);
    return;
  }
  server_script = Get_Data_From_Server::find();
}

void Top_new_games::open_top_new_game() {
  if (Get_Data_From_Server* client = server_script.get()) {
    const std::string address = client->get_me_random_inst_link();
    if (!address.empty()) {
      // A random pick can be this very game; the player is then sent to the more-games link
      // instead of the page of what is already installed.
      open_address(address == own_store_page() ? links::more_games_link : address);
      return;
    }
  }
  open_address(links::more_games_link1);
}

void Top_new_games::reflect(platform::Fields& f) { f("server_script", server_script); }

void Top_new_games::bind(platform::Methods& m) { m("open_top_new_game", &Top_new_games::open_top_new_game); }
