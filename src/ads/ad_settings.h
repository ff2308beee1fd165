#pragma once
// Settings of the ads object that are not scene data: the ad network's game
// id and the promotion site (assets/ads.json, read once at start; the
// command line may point the site elsewhere).
#include <string>
#include <string_view>

struct AdSettings {
  std::string game_id;        // the ad network's id of this game
  std::string promo_site;     // base address of our promotion site, ending in "/"
  std::string local_server;   // base addresses of the two promotion servers,
  std::string global_server;  // used only for the link-page address in the log
};

const AdSettings& ad_settings();
void set_ad_settings(AdSettings settings);

// Reads "game_id" and the "promotion" object {"site", "local_server",
// "global_server"} of the file. An empty or missing site means the site
// shipped beside the file: file://ASSETS/promo/. A missing or broken file, or
// an entry that is not text, is logged and leaves that value at its default.
AdSettings load_ad_settings(const std::string& path, const std::string& assets_dir);

// "file://" + the absolute form of a directory, ending in "/".
std::string file_address_of_directory(const std::string& dir);
