/*
 * Checks which addresses a links component puts into its statics for each store and platform, and
 * how the settings behind them are read from disk. Each links test builds a LinksScene, which puts
 * known settings in force before its world exists and restores the earlier ones at the end. The
 * settings and the statics are shared by the whole process, so the order of these steps matters.
 * The last tests load the settings from the game's own file and then from broken ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads/links.h"
#include "ads/store_links.h"
#include "ads_scene.h"

using namespace platform;

namespace {

StoreLinkSettings publisher() {
  StoreLinkSettings s;
  s.store_app_page_prefix = "https://store.test/details?id=";
  s.developer_page = "https://store.test/developer?id=us";
  s.amazon_app_page_prefix = "https://amazon.test/dl?p=";
  s.ios_app_page_prefix = "https://ios.test/app/id";
  s.ios_rate_app = "111";
  s.ios_more_app = "222";
  s.privacy_page = "https://us.test/privacy";
  s.ad_network_privacy_page = "https://ads.test/privacy";
  return s;
}

// The settings are in force before the World is made, as at start.
struct LinksScene {
  StoreLinkSettings saved = store_link_settings();
  // Members are initialised in declaration order, so this one exists only to run the call between
  // saving the old settings and building the scene. Moving it below s would build the world under
  // the old settings.
  bool set = [] {
    set_store_link_settings(publisher());
    return true;
  }();
  test::AdsScene s;
  ~LinksScene() { set_store_link_settings(saved); }

  links* add(game_for store) {
    GameObject* o = s.object("links");
    // The object is inactive while plate_form is set, so activation finds the store already
    // chosen. The tests read the addresses straight after add(), without stepping a frame.
    o->set_active(false);
    auto* l = o->add_component<links>();
    l->plate_form = store;
    o->set_active(true);
    return l;
  }
};

TEST(Links, BeforeAnyLinksComponentOnlyTheListingAndPrivacyAreKnown) {
  LinksScene l;
  EXPECT_EQ(links::rate_us_link, "");
  EXPECT_EQ(links::more_games_link, "");
  EXPECT_EQ(links::more_games_link1, "https://store.test/developer?id=us");
  EXPECT_EQ(links::privacy_link, "https://us.test/privacy");
}

TEST(Links, AndroidPointsTheButtonsAtOurStorePages) {
  LinksScene l;
  l.s.app.set_package_identifier("com.drovenmark.game");
  links* c = l.add(game_for::android);
  EXPECT_EQ(c->android_app_link, "https://store.test/details?id=com.drovenmark.game");
  EXPECT_EQ(links::rate_us_link, "https://store.test/details?id=com.drovenmark.game");
  EXPECT_EQ(links::more_games_link, "https://store.test/developer?id=us");
  EXPECT_EQ(links::more_games_link1, "https://store.test/developer?id=us");
  EXPECT_EQ(links::privacy_link, "https://us.test/privacy");
}

TEST(Links, AmazonUsesTheAmazonPagesAndLeavesTheSecondListingAlone) {
  LinksScene l;
  l.s.app.set_package_identifier("com.drovenmark.game");
  links* c = l.add(game_for::amazon);
  EXPECT_EQ(links::rate_us_link, "https://amazon.test/dl?p=com.drovenmark.game");
  EXPECT_EQ(links::more_games_link, "https://amazon.test/dl?p=com.drovenmark.game&showAll=1");
  EXPECT_EQ(c->amazon_more_games, links::more_games_link);
  EXPECT_EQ(links::more_games_link1, "https://store.test/developer?id=us") << "from process start";
}

TEST(Links, OnIosTheAppIdsWin) {
  LinksScene l;
  // The platform outranks plate_form: the component below asks for android and still gets the iOS
  // pages.
  l.s.app.set_platform(RuntimePlatform::IPhone);
  l.add(game_for::android);
  EXPECT_EQ(links::rate_us_link, "https://ios.test/app/id111");
  EXPECT_EQ(links::more_games_link, "https://ios.test/app/id222");
  EXPECT_EQ(links::more_games_link1, "https://ios.test/app/id222");
}

TEST(Links, ASceneSetAddressWinsAndTheStaticsOutliveTheComponent) {
  LinksScene l;
  GameObject* o = l.s.object("links");
  o->set_active(false);
  auto* c = o->add_component<links>();
  // An address filled in before activation is kept instead of being built from the prefix and the
  // package identifier.
  c->android_app_link = "https://store.test/details?id=other.build";
  o->set_active(true);
  l.s.world.destroy(o);
  l.s.frames(1);
  EXPECT_EQ(links::rate_us_link, "https://store.test/details?id=other.build");
}

TEST(StoreLinkSettings, OurFileGivesAnOpenableAddressForEveryButton) {
  test::GameFixture f;
  const StoreLinkSettings s = load_store_link_settings(DROVENMARK_SOURCE_DIR "/assets/links.json");
  EXPECT_EQ(f.warnings_and_errors(), 0);
  for (const std::string* a : {&s.developer_page, &s.privacy_page, &s.ad_network_privacy_page}) {
    SCOPED_TRACE(*a);
    EXPECT_EQ(open_address_error(*a), "");
  }
  // A prefix is no complete address, so it is checked with an id appended.
  EXPECT_EQ(open_address_error(s.store_app_page_prefix + "com.drovenmark.game"), "");
  EXPECT_TRUE(s.store_app_page_prefix.ends_with("details?id="));
  EXPECT_TRUE(s.ios_app_page_prefix.ends_with("app/id"));
  EXPECT_EQ(open_address_error(s.amazon_app_page_prefix + "com.drovenmark.game"), "");
}

TEST(StoreLinkSettings, ABrokenFileIsLoggedAndLeavesAddressesEmpty) {
  const std::string path = (std::filesystem::temp_directory_path() / "drovenmark_links_test.json").string();
  struct Case {
    const char* text;  // nullptr: no file
    const char* warning;
    bool privacy_read;
  };
  // In the last case the number 3 is the wrong type for an address: that field stays empty and is
  // named in the log, while its valid neighbour is still read.
  const Case cases[] = {
      {nullptr, "cannot read", false},
      {"{\"privacy_page\": ", "JSON object", false},
      {R"({"privacy_page": "https://us.test/privacy", "developer_page": 3})", "developer_page", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    test::GameFixture f;
    // Clears what the previous case or an interrupted run left, so the case without a file really
    // finds none.
    std::filesystem::remove(path);
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is loaded.
    if (c.text) std::ofstream(path) << c.text;
    const StoreLinkSettings s = load_store_link_settings(path);
    EXPECT_TRUE(f.log_has(c.warning));
    EXPECT_GE(f.warnings_and_errors(), 1);
    EXPECT_EQ(s.developer_page, "");
    EXPECT_EQ(s.privacy_page, c.privacy_read ? "https://us.test/privacy" : "");
  }
  std::filesystem::remove(path);
}

}  // namespace
