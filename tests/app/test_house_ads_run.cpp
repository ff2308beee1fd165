// House ads through the built game, headless: a local promotion site's games
// reach the house banner, the addresses opened are store pages only, and with
// the network's fill at 0 a house interstitial follows a level and the bot
// closes it by its close button once the countdown allows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game_process.h"
#include "platform/services/http_fixture_server.h"

namespace {

using nlohmann::json;

constexpr const char* kStore = "https://play.google.com/store/apps/details?id=";

std::vector<std::string> lines_with(const std::string& text, const std::string& needle) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(needle) != std::string::npos) found.push_back(line);
  return found;
}

// Sixteen icon games, this game itself among them and one id with a hostile
// tail, then the five interstitial games (the list's last five entries).
std::string site_list() {
  std::string list;
  for (int i = 1; i <= 16; ++i) {
    std::string id = "com.sitetest.game" + std::to_string(i);
    if (i == 4) id = "com.drovenmark.game";
    if (i == 9) id = "com.sitetest.odd\"><script>x</script>";
    list += id + ",Site Game " + std::to_string(i) + ",";
  }
  for (int k = 1; k <= 5; ++k) list += "com.sitetest.inst" + std::to_string(k) + ",";
  return list;
}

const json* object_at(const json& dump, const std::string& path) {
  for (const json& o : dump["objects"])
    if (o.value("path", "") == path) return &o;
  return nullptr;
}

const json* component(const json& object, const std::string& type) {
  for (const json& c : object["components"])
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

TEST(HouseAdsRun, ALocalSiteFillsTheHouseBannerAndOnlyStorePagesAreOpened) {
  test::HttpFixtureServer server;
  const std::string list = site_list();
  const std::string promo = std::string(DROVENMARK_SOURCE_DIR) + "/assets/promo/";
  const std::string atlas = app_test::read_file(promo + "com.drovenmark.game/ads.jpg");
  const std::string picture = app_test::read_file(promo + "inst1/1.jpg");
  ASSERT_FALSE(atlas.empty());
  ASSERT_FALSE(picture.empty());
  server.on("/site/com.drovenmark.game/compaign.html", [&](const auto&, auto& res) { res.set_content(list, "text/html"); });
  server.on("/site/com.drovenmark.game/ads.jpg", [&](const auto&, auto& res) { res.set_content(atlas, "image/jpeg"); });
  server.on(R"(/site/inst1/\d\.jpg)", [&](const auto&, auto& res) { res.set_content(picture, "image/jpeg"); });

  app_test::TempDir dir;
  app_test::Run run = app_test::run_game({"--headless", "--autoplay", "--levels", "2", "--seed", "2", "--save-dir",
                                          dir / "save", "--promo-site", server.url("/site/"), "--dump-scene",
                                          dir / "scene.json", "--verbose"},
                                         dir / "home");
  ASSERT_EQ(run.exit_code, 0) << run.describe();

  // The second level's scene started after the site answered: its house
  // banner holds the site's games, this game's own slot included (the draw skips it).
  json dump = json::parse(app_test::read_file(dir / "scene.json"), nullptr, false);
  ASSERT_TRUE(dump.is_object());
  const json* banner = object_at(dump, "Canvas/HouseBanner");
  ASSERT_TRUE(banner) << "no house banner in the dump";
  EXPECT_EQ((*banner)["tag"], "custom_banner_timer");
  const json* timer = component(*banner, "custom_banner_timer");
  ASSERT_TRUE(timer);
  const json& names = (*timer)["fields"]["game_names"];
  const json& links = (*timer)["fields"]["games_links"];
  ASSERT_EQ(names.size(), 17u) << timer->dump();
  for (int i = 1; i <= 16; ++i) {
    EXPECT_EQ(names[i], "Site Game " + std::to_string(i)) << i;
    EXPECT_EQ(links[i].get<std::string>().rfind(kStore, 0), 0u) << links[i];
  }

  // The bot tapped the house icon in the menu (and the house banner, which is
  // up only while the network's banner has not loaded); headless, every
  // address is only logged, and each one is a store page.
  const std::vector<std::string> opened = lines_with(run.out, "address opened: ");
  ASSERT_GE(opened.size(), 1u) << run.out;
  static const std::regex store_page(R"(^\[ *[0-9.]+\] address opened: https://play\.google\.com/store/apps/details\?id=[A-Za-z0-9._%-]+ \(no browser: logged only\)$)");
  for (const std::string& line : opened) EXPECT_TRUE(std::regex_match(line, store_page)) << line;
  EXPECT_TRUE(lines_with(run.out, "address opened: " + std::string(kStore) + "com.drovenmark.game ").empty())
      << "this game's own page is never promoted:\n" << run.out;
  EXPECT_TRUE(lines_with(run.out, "address refused").empty()) << run.out;
  // The game's own log line for each, the address as it was handed over.
  const std::vector<std::string> logged = lines_with(run.out, "Opening address: ");
  EXPECT_EQ(logged.size(), opened.size()) << run.out;
  for (const std::string& line : logged) EXPECT_EQ(line.rfind(std::string("Opening address: ") + kStore, 0), 0u) << line;
}

TEST(HouseAdsRun, WithoutNetworkFillAHouseInterstitialFollowsALevelAndIsClosedAfterItsCountdown) {
  app_test::TempDir dir;
  app_test::Run run = app_test::run_game(
      {"--headless", "--autoplay", "--levels", "2", "--seed", "2", "--ads-fill", "0", "--save-dir", dir / "save"},
      dir / "home");
  ASSERT_EQ(run.exit_code, 0) << run.describe();
  static const std::regex stamp(R"(^\[ *([0-9.]+)\] (.*)$)");
  struct Line {
    double t;
    std::string what;
  };
  std::vector<Line> seen;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, m, stamp)) seen.push_back({std::stod(m[1]), m[2]});
  }
  // No network video at all; after each level's result a house interstitial,
  // shown with one of our games and closed before the next scene.
  for (const Line& l : seen) EXPECT_EQ(l.what.rfind("ad shown", 0), std::string::npos) << l.what;
  int results = 0;
  for (size_t i = 0; i < seen.size(); ++i) {
    if (seen[i].what.find(" won: ") == std::string::npos && seen[i].what.find(" lost: ") == std::string::npos) continue;
    ++results;
    size_t shown = i, closed = i;
    while (shown < seen.size() && seen[shown].what.rfind("house interstitial shown: ", 0) != 0) ++shown;
    ASSERT_LT(shown, seen.size()) << "no house interstitial after " << seen[i].what << "\n" << run.out;
    for (size_t j = i; j < shown; ++j)
      EXPECT_EQ(seen[j].what.rfind("scene:", 0), std::string::npos) << "left the level first:\n" << run.out;
    EXPECT_EQ(seen[shown].what.rfind(std::string("house interstitial shown: ") + kStore + "com.drovenmark.", 0), 0u)
        << seen[shown].what;
    while (closed < seen.size() && seen[closed].what != "house interstitial closed") ++closed;
    ASSERT_LT(closed, seen.size()) << run.out;
    EXPECT_GT(closed, shown);
    for (size_t j = shown; j < closed; ++j) EXPECT_EQ(seen[j].what.rfind("scene:", 0), std::string::npos) << run.out;
  }
  EXPECT_EQ(results, 2) << run.out;
}

}  // namespace
