#pragma once
// Our publisher's addresses: store pages, the developer listing, the privacy
// pages. They are settings (assets/links.json), read once at start, so a
// store or domain change needs no new build.
#include <string>
#include <string_view>

struct StoreLinkSettings {
  std::string store_app_page_prefix;   // + package id: a game's store page; ends in "details?id="
  std::string developer_page;          // the store page listing our games
  std::string amazon_app_page_prefix;  // + package id: the Amazon app store page
  std::string ios_app_page_prefix;     // + numeric app id; ends in "app/id"
  std::string ios_rate_app;            // this game's iOS app id
  std::string ios_more_app;            // the iOS app id of our listing
  std::string privacy_page;            // our privacy policy
  std::string ad_network_privacy_page; // the advertising network's privacy policy
};

// The settings in force; empty until set_store_link_settings is called.
const StoreLinkSettings& store_link_settings();
void set_store_link_settings(StoreLinkSettings settings);

// Reads the file. A missing or malformed file, or an entry that is not a
// string, is logged as a warning and leaves that address empty.
StoreLinkSettings load_store_link_settings(const std::string& path);

// The store page of a package: the app-page prefix followed by the id.
std::string store_page(std::string_view package_id);
// This game's own store page (the installed application's package identifier).
std::string own_store_page();
