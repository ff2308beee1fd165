/*
 * Holds the publisher's addresses in one process-wide object and builds store pages from them.
 * load_store_link_settings only returns what it read; nothing takes effect until the result is
 * passed to set_store_link_settings. Until then store_page yields the bare package id, since the
 * prefix is empty.
 */
#include "ads/store_links.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/application.h"
#include "platform/services/services.h"

namespace {
// Created on first use, so a call made while other statics are being initialised still finds it
// constructed.
StoreLinkSettings& current() {
  static StoreLinkSettings s;
  return s;
}
}  // namespace

// The reference is to the one shared object, so a caller holding it sees the values change when
// new settings are set.
const StoreLinkSettings& store_link_settings() { return current(); }
void set_store_link_settings(StoreLinkSettings settings) { current() = std::move(settings); }

StoreLinkSettings load_store_link_settings(const std::string& path) {
  StoreLinkSettings s;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    platform::log_warning("links: cannot read " + path + "; store and privacy buttons open nothing");
    return s;
  }
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With exceptions turned off, malformed text gives a discarded value, which the object test
  // below also rejects.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) {
    platform::log_warning("links: " + path + " does not hold a JSON object; store and privacy buttons open nothing");
    return s;
  }
  // One bad entry does not stop the others from being read.
  auto read = [&](const char* key, std::string& out) {
    auto it = doc.find(key);
    if (it != doc.end() && it->is_string()) {
      out = it->get<std::string>();
      return;
    }
    platform::log_warning(std::string("links: ") + path + " has no text \"" + key + "\"; that address stays empty");
  };
  read("store_app_page_prefix", s.store_app_page_prefix);
  read("developer_page", s.developer_page);
  read("amazon_app_page_prefix", s.amazon_app_page_prefix);
  read("ios_app_page_prefix", s.ios_app_page_prefix);
  read("ios_rate_app", s.ios_rate_app);
  read("ios_more_app", s.ios_more_app);
  read("privacy_page", s.privacy_page);
  read("ad_network_privacy_page", s.ad_network_privacy_page);
  return s;
}

std::string store_page(std::string_view package_id) {
  return store_link_settings().store_app_page_prefix + std::string(package_id);
}

// With no application service the id is empty and the result is the prefix alone.
std::string own_store_page() {
  const platform::Application* app = platform::services().app;
  return store_page(app ? app->package_identifier() : std::string());
}
