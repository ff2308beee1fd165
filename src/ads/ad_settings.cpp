/*
 * Holds one process-wide AdSettings and builds such a value from a JSON file. Loading starts from
 * defaults, overwrites the entries that are text and fills in the promotion site last; it does not
 * store the result, which the caller passes to set_ad_settings.
 */
#include "ads/ad_settings.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace {
AdSettings& current() {
  static AdSettings s;
  return s;
}

// A missing key keeps the default silently; only a value of the wrong kind is logged.
void read_text(const nlohmann::json& obj, const char* key, std::string& out, const std::string& path) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  if (it->is_string()) {
    out = it->get<std::string>();
    return;
  }
  platform::log_warning("ads: \"" + std::string(key) + "\" in " + path + " is not text; keeping \"" + out + "\"");
}
}  // namespace

const AdSettings& ad_settings() { return current(); }
void set_ad_settings(AdSettings settings) { current() = std::move(settings); }

std::string file_address_of_directory(const std::string& dir) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(dir, ec);
  if (ec) p = dir;
  std::string s = p.lexically_normal().generic_string();
  if (s.empty() || s.back() != '/') s += '/';
  return "file://" + s;
}

AdSettings load_ad_settings(const std::string& path, const std::string& assets_dir) {
  AdSettings s;
  s.local_server = "https://promo.drovenmark.games/local/";
  s.global_server = "https://promo.drovenmark.games/global/";
  std::ifstream in(path, std::ios::binary);
  const std::string text = in ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())
                              : std::string();
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  // Reading through buffer iterators leaves the stream state alone, so this still tells whether
  // the file opened. Broken JSON does not throw: it parses to a discarded value, which fails the
  // object test below.
  if (!in) {
    platform::log_warning("ads: cannot read " + path + "; the ad network has no game id");
  } else if (!doc.is_object()) {
    platform::log_warning("ads: " + path + " does not hold a JSON object; the ad network has no game id");
  } else {
    read_text(doc, "game_id", s.game_id, path);
    if (auto promo = doc.find("promotion"); promo != doc.end() && promo->is_object()) {
      read_text(*promo, "site", s.promo_site, path);
      read_text(*promo, "local_server", s.local_server, path);
      read_text(*promo, "global_server", s.global_server, path);
    }
  }
  if (s.promo_site.empty()) s.promo_site = file_address_of_directory(assets_dir + "/promo");
  return s;
}
